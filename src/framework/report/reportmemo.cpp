#include "framework/report/reportmemo.h"

#include "framework/report/rendercontext.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace korva::framework::report {

double ReportMemo::layOut(const RenderContext &context, QTextLayout &layout, int width) const
{
    QString text = context.fieldText(fieldName());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(text);
    layout.setFont(context.deviceFont(font()));
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    // A long word without blanks (a key, a path) still wraps instead of being cut.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int ReportMemo::neededHeight(const RenderContext &context, int bandWidth) const
{
    const QRect rect = placedRect(bandWidth);
    QTextLayout layout(QString(), QFont(), context.painter().device());
    const int textHeight = int(std::ceil(layOut(context, layout, rect.width())));
    return rect.top() + std::max(rect.height(), textHeight);
}

void ReportMemo::paint(RenderContext &context, const QRect &rect) const
{
    paintBackground(context, rect);
    QPainter &painter = context.painter();
    QTextLayout layout(QString(), QFont(), painter.device());
    layOut(context, layout, rect.width());
    painter.save();
    painter.setPen(textColor());
    layout.draw(&painter, rect.topLeft());
    painter.restore();
}

} // namespace korva::framework::report
