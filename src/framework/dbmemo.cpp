#include "framework/dbmemo.h"

#include "framework/core/actionguard.h"
#include "framework/dbedit.h"
#include "framework/fieldlink.h"

#include "db/field.h"

#include <QFocusEvent>

namespace korva::framework {

DbMemo::DbMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_link(new FieldLink(this, [this] { showField(); }))
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_typed = true;
    });
}

void DbMemo::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
}

QString DbMemo::dataField() const
{
    return m_link->fieldName();
}

void DbMemo::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

void DbMemo::showField()
{
    const db::Field *field = m_link->fieldOfRow();
    m_showing = true;
    setPlainText(field ? field->AsString() : QString());
    m_showing = false;
    m_typed = false;
}

void DbMemo::commitText()
{
    if (!m_typed)
        return;
    const QString typed = toPlainText();
    m_link->write([&typed](db::Field &field) {
        if (typed.isEmpty())
            field.Clear();
        else
            field.setAsString(typed);
    });
    m_typed = false;
}

void DbMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (leavesControl(event->reason()))
        ActionGuard::run(this, [this] { commitText(); });
}

} // namespace korva::framework
