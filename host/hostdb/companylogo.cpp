/*
 * Draws a fixed 160 by 96 picture with QPainter into an in-memory image and returns it encoded as
 * PNG bytes. Every call repaints from scratch, so the result depends on no state and no input. The
 * shapes are painted back to front: the framed gradient background, the sun, the far range, the
 * near range, then the road. The road is stroked twice to give it a centre line.
 */
#include "hostdb/companylogo.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korva::host {

QByteArray CompanyLogo::png()
{
    // Premultiplied ARGB filled with transparency, so the pixels outside the rounded frame's
    // corners stay see-through in the PNG.
    QImage image(160, 96, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 96);
    sky.setColorAt(0, QColor(0xE8, 0xF1, 0xFA));
    sky.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
    painter.setPen(QPen(QColor(0x0A, 0x24, 0x6A), 2));
    painter.setBrush(sky);
    // The frame is inset by 1 pixel on each side, so the 2-pixel pen still falls inside the 160 by
    // 96 image.
    painter.drawRoundedRect(QRectF(1, 1, 158, 94), 12, 12);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF2, 0xA9, 0x00));
    painter.drawEllipse(QPointF(118, 30), 12, 12);

    // The far range is drawn before the near one, so the darker near range covers its lower part.
    QPainterPath farRange;
    farRange.moveTo(8, 80);
    farRange.lineTo(52, 34);
    farRange.lineTo(78, 58);
    farRange.lineTo(100, 40);
    farRange.lineTo(152, 80);
    farRange.closeSubpath();
    painter.setBrush(QColor(0x3A, 0x6E, 0xA5));
    painter.drawPath(farRange);

    QPainterPath nearRange;
    nearRange.moveTo(8, 84);
    nearRange.lineTo(44, 52);
    nearRange.lineTo(70, 72);
    nearRange.lineTo(96, 56);
    nearRange.lineTo(152, 84);
    nearRange.closeSubpath();
    painter.setBrush(QColor(0x0A, 0x24, 0x6A));
    painter.drawPath(nearRange);

    QPainterPath road;
    road.moveTo(40, 88);
    road.cubicTo(70, 80, 60, 70, 92, 62);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xF2, 0xA9, 0x00), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(road);
    // A thin white dashed pen over the 5-pixel orange stroke of the same path gives the road its
    // centre line.
    painter.setPen(QPen(Qt::white, 1.2, Qt::DashLine, Qt::RoundCap));
    painter.drawPath(road);
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace korva::host
