#pragma once

class QHeaderView;

namespace korva::framework {

// Sizes a grid's row-number column to the widest number of `rows` rows,
// from the digit count alone, so a long result costs no work per row.
void fitRowNumberColumn(QHeaderView *header, int rows);

} // namespace korva::framework
