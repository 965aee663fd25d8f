#pragma once

#include "cte_rules/userfeedback.h"
#include "db/dataset.h"
#include "db/field.h"
#include "framework/core/actionguard.h"
#include "routines/rotinas.h"

#include <QLineEdit>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace korva::cte_rules {

// The steps of the list's check of a rule before it is written: the row's
// values, and what a failed step does with its message and with the focus
// on the detail screen before it ends the save with SilentAbort. A field the
// rule's query lacks or a control the screen lacks is a bug: std::logic_error.
class BeforePostSteps
{
public:
    BeforePostSteps(db::DataSet &row, QWidget &detail) : m_row(row), m_detail(detail) {}

    db::DataSet &row() const { return m_row; }

    db::Field &field(const char *name) const
    {
        db::Field *found = m_row.FindField(QLatin1String(name));
        if (!found)
            throw std::logic_error(std::string("The rule has no field ") + name);
        return *found;
    }
    QString code(const char *name) const { return field(name).AsString().trimmed(); }
    bool isBlank(const char *name) const { return code(name).isEmpty(); }
    bool isZero(const char *name) const { return field(name).AsFloat() == 0; }
    bool outOfRange(const char *name) const
    {
        const db::Field &rate = field(name);
        return !rate.IsNull() && (rate.AsFloat() < 0 || rate.AsFloat() > 100);
    }
    bool unregistered(const char *table, const char *keyColumn, const char *filter,
                      const char *codeField) const
    {
        return routines::BuscaCampo(QLatin1String(table), QStringLiteral("DESCRICAO"),
                                  QLatin1String(keyColumn), QLatin1String(filter),
                                  field(codeField).Value())
            .isNull();
    }

    QWidget *control(const char *name) const
    {
        auto *found = m_detail.findChild<QWidget *>(QLatin1String(name));
        if (!found)
            throw std::logic_error(std::string("The rule screen has no control ") + name);
        return found;
    }

    // F1: focus first, then always tell.
    [[noreturn]] void failFocusing(const QString &message, const char *controlName) const
    {
        QWidget *target = control(controlName);
        if (!UserFeedback::holdsFocus(target))
            UserFeedback::focusIfPossible(target);
        UserFeedback::warning(&m_detail, message);
        throw framework::SilentAbort();
    }
    // F2: an edit holding the focus has just told the user through its own
    // exit check.
    [[noreturn]] void failUnlessFocused(const QString &message, const char *controlName) const
    {
        QWidget *target = control(controlName);
        if (!UserFeedback::holdsFocus(target)) {
            UserFeedback::warning(&m_detail, message);
            UserFeedback::focusIfPossible(target);
        }
        throw framework::SilentAbort();
    }
    // F3: a read-only rate is one the tax situation keeps at 0.
    void failUnlessReadOnly(const QString &message, const char *controlName) const
    {
        auto *target = qobject_cast<QLineEdit *>(control(controlName));
        if (target && target->isReadOnly())
            return;
        UserFeedback::warning(&m_detail, message);
        UserFeedback::focusIfPossible(target);
        throw framework::SilentAbort();
    }
    // F4, with an information box.
    [[noreturn]] void failInRange(const QString &message, const char *controlName) const
    {
        UserFeedback::information(&m_detail, message);
        UserFeedback::focusIfPossible(control(controlName));
        throw framework::SilentAbort();
    }
    [[noreturn]] void failHere(const QString &message) const
    {
        UserFeedback::warning(&m_detail, message);
        throw framework::SilentAbort();
    }
    // A Yes/No question; No takes the user to the control, on its page.
    void unlessConfirmed(const QString &question, const char *controlName) const
    {
        if (UserFeedback::confirm(&m_detail, question))
            return;
        QWidget *target = control(controlName);
        UserFeedback::bringForward(target);
        UserFeedback::focusIfPossible(target);
        throw framework::SilentAbort();
    }

private:
    db::DataSet &m_row;
    QWidget &m_detail;
};

} // namespace korva::cte_rules
