#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

namespace korva::framework::report {

// Paper, orientation and margins of a report. The page is measured in
// millimetres; everything inside a band in pixels at 96 per inch.
struct PageSettings
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};

    QPageLayout pageLayout() const;
    // Printable area in band pixels (718 × 1047 for A4 portrait with 10 mm margins).
    int bandWidth() const;
    int printableHeight() const;
};

constexpr double bandPixelsPerInch = 96.0;
int millimetresToPixels(double millimetres);

} // namespace korva::framework::report
