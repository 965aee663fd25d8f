/*
 * Paints the error window's pictures with `QPainter` at whatever size is asked for. The background
 * has a vertical blue gradient band 140 pixels wide on the left with faint white rings. A light
 * strip 46 pixels high runs along the bottom of the rest, and a one-pixel grey frame surrounds it
 * all. The icon is a red gradient disc with a soft shadow and a white exclamation mark, sized from
 * the smaller side.
 */
#include "plugin/errorartwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korva::plugin {

namespace {
const QColor kAccentTop(0x1F, 0x3A, 0x68);
const QColor kAccentBottom(0x2E, 0x5C, 0x9E);
constexpr int kBandWidth = 140;
} // namespace

QPixmap ErrorArtwork::background(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient band(0, 0, 0, size.height());
    band.setColorAt(0, kAccentTop);
    band.setColorAt(1, kAccentBottom);
    painter.fillRect(QRect(0, 0, kBandWidth, size.height()), band);

    // Soft concentric rings give the band some depth without drawing the eye.
    painter.setPen(QPen(QColor(255, 255, 255, 28), 10));
    // The rings centre at x 63 (0.45 × 140) and 55% down, with radii 30, 60, 90, 120 and 150. Past
    // the band the faint white pen lies on white and does not show.
    const QPointF centre(kBandWidth * 0.45, size.height() * 0.55);
    for (int radius = 30; radius <= 150; radius += 30)
        painter.drawEllipse(centre, radius, radius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF4, 0xF6, 0xFA));
    painter.drawRect(QRect(kBandWidth, size.height() - 46, size.width() - kBandWidth, 46));
    painter.setPen(QPen(QColor(0xDD, 0xE2, 0xEA), 1));
    painter.drawLine(kBandWidth, size.height() - 46, size.width(), size.height() - 46);

    painter.setPen(QPen(QColor(0xC5, 0xCD, 0xDA), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the one-pixel frame on pixel centres, so antialiasing keeps it
    // sharp.
    painter.drawRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0));
    return pixmap;
}

QPixmap ErrorArtwork::icon(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // Six pixels are left free so the shadow, drawn 2 pixels lower, stays inside; for 48×48 the
    // side is 42.
    const qreal side = qMin(size.width(), size.height()) - 6.0;
    const QRectF circle((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 30));
    painter.drawEllipse(circle.translated(0, 2));
    QLinearGradient fill(circle.topLeft(), circle.bottomLeft());
    fill.setColorAt(0, QColor(0xF2, 0x6B, 0x5B));
    fill.setColorAt(1, QColor(0xC6, 0x2E, 0x2E));
    painter.setBrush(fill);
    painter.drawEllipse(circle);

    // The exclamation mark: a rounded bar over a dot.
    painter.setBrush(Qt::white);
    const qreal barWidth = side * 0.14;
    const QRectF bar(circle.center().x() - barWidth / 2,
                     circle.top() + side * 0.2,
                     barWidth,
                     side * 0.4);
    painter.drawRoundedRect(bar, barWidth / 2, barWidth / 2);
    const qreal dot = side * 0.15;
    painter.drawEllipse(QRectF(circle.center().x() - dot / 2, circle.top() + side * 0.68, dot, dot));
    return pixmap;
}

} // namespace korva::plugin
