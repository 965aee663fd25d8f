#pragma once

#include "framework/report/reportitem.h"

#include <QColor>
#include <QString>

namespace korva::framework::report {

// An item that prints one line of text, clipped to its box (a column never
// spills into its neighbour). Transparent unless given a background.
class ReportText : public ReportItem
{
    Q_OBJECT
public:
    using ReportItem::ReportItem;

    void setBackground(const QColor &color) { m_background = color; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    const QColor &textColor() const { return m_textColor; }

    virtual QString text(const RenderContext &context) const = 0;
    void paint(RenderContext &context, const QRect &rect) const override;

protected:
    void paintBackground(RenderContext &context, const QRect &rect) const;

private:
    QColor m_background; // invalid: transparent
    QColor m_textColor = Qt::black;
};

} // namespace korva::framework::report
