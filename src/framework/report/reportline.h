#pragma once

#include "framework/report/reportitem.h"

#include <QColor>

namespace korva::framework::report {

// A horizontal rule along the top of its box.
class ReportLine : public ReportItem
{
    Q_OBJECT
public:
    using ReportItem::ReportItem;

    void setPenWidth(double width) { m_penWidth = width; }
    void setColor(const QColor &color) { m_color = color; }

    void paint(RenderContext &context, const QRect &rect) const override;

private:
    double m_penWidth = 1;
    QColor m_color = Qt::black;
};

} // namespace korva::framework::report
