#pragma once

#include <QByteArray>

namespace korva::host {

// The demonstration company's logo, drawn rather than shipped: a PNG of a
// road climbing a blue mountain. Needs no font, so no GUI application.
class CompanyLogo
{
public:
    static QByteArray png();
};

} // namespace korva::host
