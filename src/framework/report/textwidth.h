#pragma once

#include <QFont>
#include <QString>

namespace korva::framework::report {

// The width, in band pixels, that `text` takes when printed in `font`,
// whichever face stands for the font's family on this machine, so that a
// box can be made wide enough for what it holds. Measured without hinting,
// as the glyphs fall on a printer or in a PDF.
int textWidth(const QFont &font, const QString &text);

} // namespace korva::framework::report
