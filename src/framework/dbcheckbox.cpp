/*
 * Binds a check box to one field through a FieldLink, which is handed showField as its callback. A
 * click writes ValueChecked or ValueUnchecked through the link inside ActionGuard::run. If that
 * write throws, the box is redrawn from the row and the exception goes on.
 */
#include "framework/dbcheckbox.h"

#include "framework/core/actionguard.h"
#include "framework/fieldlink.h"

#include "db/field.h"

namespace korva::framework {

DbCheckBox::DbCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , m_link(new FieldLink(this, [this] { showField(); }))
{
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        ActionGuard::run(this, [this, checked] { store(checked); });
    });
}

void DbCheckBox::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
}

QString DbCheckBox::dataField() const
{
    return m_link->fieldName();
}

void DbCheckBox::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

void DbCheckBox::showField()
{
    const db::Field *field = m_link->fieldOfRow();
    // A null field, a null value or any text other than ValueChecked shows unchecked, so with the
    // defaults "0", "2" and "S" all leave the box clear.
    setChecked(field && !field->IsNull() && field->AsString() == ValueChecked);
}

void DbCheckBox::store(bool checked)
{
    try {
        m_link->write([&](db::Field &field) {
            field.setAsString(checked ? ValueChecked : ValueUnchecked);
        });
    } catch (...) {
        showField(); // the box shows what the row really holds
        throw;
    }
}

} // namespace korva::framework
