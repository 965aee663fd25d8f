/*
 * Declares the fixed-caption text item, whose caption can be replaced after construction and
 * starts empty by default.
 */
#pragma once

#include "framework/report/reporttext.h"

namespace korva::framework::report {

// A fixed caption.
class ReportLabel : public ReportText
{
    Q_OBJECT
public:
    ReportLabel(ReportBand *band, const QString &caption = {});

    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

    // Returns the stored caption whatever the row.
    QString text(const RenderContext &context) const override;

private:
    QString m_caption;
};

} // namespace korva::framework::report
