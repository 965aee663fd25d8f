#pragma once

class QLineEdit;

namespace korva::db {
class Field;
}

namespace korva::cte_rules {

// The two states of a rate edit. A closed rate cannot be typed in and
// holds 0 in the row; closing writes the 0 even when it is already there.
struct RateField
{
    static void open(QLineEdit &edit);
    static void close(QLineEdit &edit, db::Field &field);
};

} // namespace korva::cte_rules
