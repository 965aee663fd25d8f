/*
 * Binds a line edit to one field through a FieldLink. Showing the field first resets the length
 * limit and the validator for the field's type, then fills in the text: the display form without
 * focus, the plain value with it. Each typed edit is noted on the link. When the focus moves to
 * another control of the form, the text is committed through the link. OnExit runs inside
 * ActionGuard::run only when that commit returns true. A change of read-only state recolours the
 * background.
 */
#include "framework/dbedit.h"

#include "framework/core/actionguard.h"
#include "framework/fieldinput.h"
#include "framework/fieldlink.h"

#include "db/field.h"

#include <QFocusEvent>
#include <QValidator>

namespace korva::framework {

bool leavesControl(Qt::FocusReason reason)
{
    // Focus taken by a popup or by another window does not count as leaving, so no commit runs
    // then.
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

DbEdit::DbEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(new FieldLink(this, [this] { showField(); }))
{
    connect(this, &QLineEdit::textEdited, m_link, &FieldLink::noteTyped);
    showReadOnly();
}

void DbEdit::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
}

db::DataSource *DbEdit::dataSource() const
{
    return m_link->dataSource();
}

QString DbEdit::dataField() const
{
    return m_link->fieldName();
}

void DbEdit::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

void DbEdit::setUpperCase(bool upper)
{
    m_upperCase = upper;
    m_validatedType.reset();
    applyInputRules();
}

void DbEdit::setAcceptsSign(bool accepts)
{
    m_acceptsSign = accepts;
    m_validatedType.reset();
    applyInputRules();
}

void DbEdit::applyInputRules()
{
    const db::Field *definition = m_link->field();
    const int maximum = definition ? maximumLength(*definition) : 0;
    // 32767 is QLineEdit's own default maximum, used whenever the field sets no limit.
    setMaxLength(maximum > 0 ? maximum : 32767);
    // Until the dataset opens, a text field is assumed.
    const db::FieldType type = definition ? definition->DataType() : db::FieldType::String;
    // The validator is rebuilt only when the type changes; setUpperCase and setAcceptsSign reset
    // m_validatedType to force a rebuild with their new setting.
    if (m_validatedType == type)
        return;
    m_validatedType = type;
    // The previous validator, parented to this edit, is deleted before its replacement is set;
    // deleting null does nothing.
    delete validator();
    setValidator(inputValidator(type, m_upperCase, m_acceptsSign, this));
}

void DbEdit::showField()
{
    applyInputRules();
    setText(fieldText());
    // Puts the cursor at the start, so a long value shows its beginning.
    setCursorPosition(0);
}

QString DbEdit::fieldText() const
{
    const db::Field *field = m_link->fieldOfRow();
    return !field ? QString() : hasFocus() ? field->AsString() : field->DisplayText();
}

void DbEdit::followFocus()
{
    // Text the field refused stays as typed for the user to correct; an
    // unchanged text keeps its selection.
    if (!m_link->typed() && text() != fieldText())
        showField();
}

void DbEdit::commitText()
{
    m_link->commitTyped(text());
}

void DbEdit::focusInEvent(QFocusEvent *event)
{
    followFocus();
    QLineEdit::focusInEvent(event);
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!leavesControl(event->reason()))
        return;
    followFocus();
    // OnExit runs only when commitLeaving returns true.
    if (!m_link->commitLeaving(text()))
        return;
    ActionGuard::run(this, [this] {
        if (OnExit)
            OnExit(this);
    });
}

void DbEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange)
        showReadOnly();
}

void DbEdit::showReadOnly()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, isReadOnly() ? QColor(0xEC, 0xEC, 0xEC) : QColor(Qt::white));
    setPalette(colours);
}

} // namespace korva::framework
