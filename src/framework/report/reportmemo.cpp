/*
 * Lays out a data field's text as wrapped lines over a given width, for two uses. neededHeight
 * measures the lines to size the band, and paint draws them. Both call layOut with the width of
 * their box, so the reserved height matches the drawn lines. The layout is built again on each
 * call and not kept.
 */
#include "framework/report/reportmemo.h"

#include "framework/report/rendercontext.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace korva::framework::report {

std::unique_ptr<QTextLayout> ReportMemo::layOut(const RenderContext &context,
                                                int width,
                                                double *height) const
{
    QString text = context.fieldText(fieldName());
    // "\r\n" must be replaced before "\n", or its "\r" would stay in the text before the break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A Unicode line separator forces a break inside one paragraph, so the lines stack with no
    // paragraph spacing.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // The font is measured against the device it is drawn on.
    auto layout = std::make_unique<QTextLayout>(text,
                                                context.deviceFont(font()),
                                                context.painter().device());
    // Only the horizontal part of the alignment applies. The text always starts at the top of the
    // box.
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    // A long word without blanks (a key, a path) still wraps instead of being cut.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);

    double y = 0;
    layout->beginLayout();
    // Each line gets the full width and is placed under the one before it. Heights add into y, so
    // three lines of 14.2 give 42.6.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    *height = y;
    return layout;
}

int ReportMemo::neededHeight(const RenderContext &context, int bandWidth) const
{
    const QRect rect = placedRect(bandWidth);
    double height = 0;
    layOut(context, rect.width(), &height);
    // Rounded up so the last line is never cut: 42.6 becomes 43. The item never asks for less than
    // its own geometry height.
    const int textHeight = int(std::ceil(height));
    return rect.top() + std::max(rect.height(), textHeight);
}

void ReportMemo::paint(RenderContext &context, const QRect &rect) const
{
    paintBackground(context, rect);
    QPainter &painter = context.painter();
    double height = 0;
    const auto layout = layOut(context, rect.width(), &height);
    painter.save();
    painter.setPen(textColor());
    layout->draw(&painter, rect.topLeft());
    painter.restore();
}

} // namespace korva::framework::report
