#include "framework/dbmemo.h"

#include "framework/core/actionguard.h"
#include "framework/dbedit.h"
#include "framework/fieldlink.h"

#include <QFocusEvent>

namespace korva::framework {

DbMemo::DbMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_link(new FieldLink(this, [this] { showField(); }))
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_link->noteTyped();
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
    m_showing = true;
    setPlainText(m_link->text());
    m_showing = false;
}

void DbMemo::commitText()
{
    m_link->commitTyped(toPlainText());
}

void DbMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (leavesControl(event->reason()))
        ActionGuard::run(this, [this] { commitText(); });
}

} // namespace korva::framework
