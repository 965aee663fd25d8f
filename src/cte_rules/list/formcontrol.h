#pragma once

#include <QString>
#include <QWidget>

#include <stdexcept>

namespace korva::cte_rules {

// The control of the rule screen `form` named `name`, of class Control. A
// control the screen lacks is a bug, not something to tell the user.
template<class Control = QWidget>
Control &formControl(const QWidget &form, const QString &name)
{
    auto *found = form.findChild<Control *>(name);
    if (!found)
        throw std::logic_error("The rule screen has no control " + name.toStdString());
    return *found;
}

} // namespace korva::cte_rules
