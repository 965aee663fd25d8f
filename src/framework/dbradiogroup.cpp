/*
 * Binds a group box of radio buttons to one field through a FieldLink. setItems rebuilds the
 * buttons with ids 0..n-1, matching positions in m_values. arrange lays them out column by column
 * in a grid layout. showField checks the button whose value equals the field's text. A click
 * stores that item's value inside ActionGuard::run and redraws from the row if the write throws.
 */
#include "framework/dbradiogroup.h"

#include "framework/core/actionguard.h"
#include "framework/fieldlink.h"

#include "db/field.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QGridLayout>

namespace korva::framework {

DbRadioGroup::DbRadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_link(new FieldLink(this, [this] { showField(); }))
    , m_buttons(new QButtonGroup(this))
{
    new QGridLayout(this);
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int index) {
        ActionGuard::run(this, [this, index] { store(index); });
    });
}

void DbRadioGroup::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
}

QString DbRadioGroup::dataField() const
{
    return m_link->fieldName();
}

void DbRadioGroup::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

void DbRadioGroup::setItems(const QStringList &captions, const QStringList &values)
{
    for (QAbstractButton *button : m_buttons->buttons())
        delete button;
    // If values has fewer entries than captions, store writes an empty string for the extra items,
    // since QStringList::value returns one out of range.
    m_values = values.isEmpty() ? captions : values;
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i], this);
        button->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
        m_buttons->addButton(button, i);
    }
    arrange();
    showField();
}

void DbRadioGroup::setColumns(int columns)
{
    m_columns = std::max(columns, 1);
    arrange();
}

void DbRadioGroup::arrange()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    const QList<QAbstractButton *> buttons = m_buttons->buttons();
    for (QAbstractButton *button : buttons)
        grid->removeWidget(button);
    // Stretches left from an earlier, wider arrangement are cleared, so only the current columns
    // share the width.
    for (int column = 0; column < grid->columnCount(); ++column)
        grid->setColumnStretch(column, 0);
    const int count = int(buttons.size());
    // Rows per column is the ceiling of count / m_columns: 7 items in 3 columns gives 3 rows,
    // placing items 0-2, 3-5 and 6 in columns 0, 1 and 2.
    const int perColumn = std::max((count + m_columns - 1) / m_columns, 1);
    for (int i = 0; i < count; ++i)
        grid->addWidget(m_buttons->button(i), i % perColumn, i / perColumn);
    for (int column = 0; column < m_columns; ++column)
        grid->setColumnStretch(column, 1);
}

int DbRadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void DbRadioGroup::showField()
{
    const db::Field *field = m_link->fieldOfRow();
    const int index = field && !field->IsNull() ? int(m_values.indexOf(field->AsString())) : -1;
    // An exclusive group cannot show "none checked" otherwise.
    m_buttons->setExclusive(false);
    for (QAbstractButton *button : m_buttons->buttons())
        button->setChecked(m_buttons->id(button) == index);
    m_buttons->setExclusive(true);
}

void DbRadioGroup::store(int index)
{
    try {
        m_link->write([&](db::Field &field) { field.setAsString(m_values.value(index)); });
    } catch (...) {
        showField();
        throw;
    }
}

} // namespace korva::framework
