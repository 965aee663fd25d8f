/*
 * Shows one field of the current row in a label, redrawn by the callback handed to its FieldLink;
 * a null field shows an empty label.
 */
#include "framework/dbtext.h"

#include "framework/fieldlink.h"

#include "db/field.h"

namespace korva::framework {

DbText::DbText(QWidget *parent)
    : QLabel(parent)
    , m_link(new FieldLink(this, [this] { showField(); }))
{
    // Plain text, so a value containing markup is shown literally.
    setTextFormat(Qt::PlainText);
}

void DbText::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
}

QString DbText::dataField() const
{
    return m_link->fieldName();
}

void DbText::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

void DbText::showField()
{
    const db::Field *field = m_link->fieldOfRow();
    setText(field ? field->DisplayText() : QString());
}

} // namespace korva::framework
