/*
 * Turns the page settings into a QPageLayout and converts its printable area from millimetres into
 * band pixels at 96 per inch.
 */
#include "framework/report/pagesettings.h"

#include <QRectF>

#include <cmath>

namespace korva::framework::report {

int millimetresToPixels(double millimetres)
{
    // Rounded to the nearest pixel. For A4 portrait with 10 mm margins: 190 × 96 / 25.4 = 718.1
    // gives 718, and 277 mm gives 1046.9, so 1047.
    return int(std::lround(millimetres * bandPixelsPerInch / 25.4));
}

QPageLayout PageSettings::pageLayout() const
{
    return QPageLayout(QPageSize(paper), orientation, marginsMm, QPageLayout::Millimeter);
}

int PageSettings::bandWidth() const
{
    return millimetresToPixels(pageLayout().paintRect(QPageLayout::Millimeter).width());
}

int PageSettings::printableHeight() const
{
    return millimetresToPixels(pageLayout().paintRect(QPageLayout::Millimeter).height());
}

} // namespace korva::framework::report
