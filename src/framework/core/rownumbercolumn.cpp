/*
 * Fixes a row header's width from the digit count of the largest row number.
 */
#include "framework/core/rownumbercolumn.h"

#include <QHeaderView>
#include <QStyle>

#include <algorithm>

namespace korva::framework {

void fitRowNumberColumn(QHeaderView *header, int rows)
{
    // An empty result still gets room for one digit; 250 rows gives three nines plus margins.
    const int digits = int(QString::number(std::max(rows, 1)).size());
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    header->setFixedWidth(header->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('9')))
                          + 2 * margin + 2);
}

} // namespace korva::framework
