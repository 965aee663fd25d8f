#pragma once

#include <QString>

namespace korva::pix {

// Deployment settings of the Pix client. Read from the INI file named by
// KORVA_PIX_SETTINGS (group [pix]) and then from single environment variables,
// which win. Host addresses are scheme, host and optional port.
struct PixSettings
{
    QString itauApiProduction = QStringLiteral("https://secure.api.itau");
    QString itauApiSandbox = QStringLiteral("https://devportal.itau.com.br");
    QString itauAuthProduction = QStringLiteral("https://sts.itau.com.br");
    QString itauAuthSandbox = QStringLiteral("https://devportal.itau.com.br");
    // Extra certificate authorities to trust (PEM file); empty = the system's.
    QString caFile;

    static PixSettings load();
};

} // namespace korva::pix
