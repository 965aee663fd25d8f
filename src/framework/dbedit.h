#pragma once

#include <QLineEdit>

#include <functional>
#include <optional>

#include "db/fielddef.h"

namespace korva::db {
class DataSource;
}

namespace korva::framework {

class FieldLink;

// Single-line data-aware edit. Shows the field as the field displays it
// ("7,60%") and, while it holds the focus, the plain value to edit ("7,6");
// takes only what its field can hold (a text field's size, a number's
// digits and decimal comma), can force upper case, and writes the typed
// text into the row when the focus moves to another control of the form;
// its exit handler then runs, once. A text the row refuses keeps the focus.
// A read-only edit is greyed.
class DbEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool upperCase READ upperCase WRITE setUpperCase)

public:
    using ExitHandler = std::function<void(QObject *sender)>;

    explicit DbEdit(QWidget *parent = nullptr);

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const;
    QString dataField() const;
    void setDataField(const QString &name);
    bool upperCase() const { return m_upperCase; }
    void setUpperCase(bool upper);
    // Whether a number may be typed with a minus sign.
    void setAcceptsSign(bool accepts);

    // The field-exit check; ExecutaOnExit detaches it for a moment.
    ExitHandler OnExit;

    // Writes text typed since the field was last shown; a text the field
    // refuses is named in a warning and ends the action (SilentAbort), the
    // text staying for the user to correct.
    void commitText();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showField();
    QString fieldText() const;
    void followFocus();
    void showReadOnly();
    void applyInputRules();

    FieldLink *m_link;
    bool m_upperCase = false;
    bool m_acceptsSign = false;
    // The field type the validator was made for; none before the first.
    std::optional<db::FieldType> m_validatedType;
};

// Whether losing the focus for this reason means the user left the control
// for another one of the same form (not a popup menu or another window).
bool leavesControl(Qt::FocusReason reason);

} // namespace korva::framework
