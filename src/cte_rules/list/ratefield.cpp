#include "cte_rules/list/ratefield.h"

#include "db/field.h"

#include <QLineEdit>
#include <QPalette>

namespace korva::cte_rules {

namespace {

// Classic window and inactive-border colours: the users know a greyed
// rate as one the tax situation does not let them type.
const QColor kOpenColour(Qt::white);
const QColor kClosedColour(0xD4, 0xD0, 0xC8);

void paint(QLineEdit &edit, const QColor &colour)
{
    QPalette colours = edit.palette();
    colours.setColor(QPalette::Base, colour);
    edit.setPalette(colours);
}

} // namespace

void RateField::open(QLineEdit &edit)
{
    edit.setReadOnly(false);
    paint(edit, kOpenColour);
}

void RateField::close(QLineEdit &edit, db::Field &field)
{
    edit.setReadOnly(true);
    paint(edit, kClosedColour);
    field.setAsFloat(0);
}

} // namespace korva::cte_rules
