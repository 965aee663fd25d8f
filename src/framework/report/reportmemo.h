#pragma once

#include "framework/report/reportdatafield.h"

#include <memory>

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
    // The row's text laid out in lines of the given width; `height` gets the height used.
    std::unique_ptr<QTextLayout> layOut(const RenderContext &context,
                                        int width,
                                        double *height) const;
};

} // namespace korva::framework::report
