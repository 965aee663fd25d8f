#pragma once

#include "framework/report/reportitem.h"

#include <QImage>

namespace korva::framework::report {

// A picture stretched to its box; prints nothing while it has no picture.
class ReportImage : public ReportItem
{
    Q_OBJECT
public:
    using ReportItem::ReportItem;

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture) { m_picture = picture; }

    void paint(RenderContext &context, const QRect &rect) const override;

private:
    QImage m_picture;
};

} // namespace korva::framework::report
