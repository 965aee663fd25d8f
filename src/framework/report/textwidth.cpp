#include "framework/report/textwidth.h"

#include "framework/report/pagesettings.h"

#include <QFontMetricsF>
#include <QImage>

#include <cmath>

namespace korva::framework::report {

int textWidth(const QFont &font, const QString &text)
{
    // A device of the band's own resolution: points and pixels of the
    // font come out in band pixels.
    static const QImage bandDevice = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(bandPixelsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    QFont unhinted(font);
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    return int(std::ceil(QFontMetricsF(unhinted, &bandDevice).horizontalAdvance(text)));
}

} // namespace korva::framework::report
