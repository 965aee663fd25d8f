#pragma once

#include "framework/report/reportdatafield.h"

class QTextLayout;

namespace korva::framework::report {

// A data field printed in full: its text wraps inside the item's width and
// the band grows until the whole text is shown.
class ReportMemo : public ReportDataField
{
    Q_OBJECT
public:
    using ReportDataField::ReportDataField;

    int neededHeight(const RenderContext &context, int bandWidth) const override;
    void paint(RenderContext &context, const QRect &rect) const override;

private:
    // Lays the row's text out in lines of the item's width; returns the height used.
    double layOut(const RenderContext &context, QTextLayout &layout, int width) const;
};

} // namespace korva::framework::report
