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
    // Certificate authorities trusted besides the system's (PEM file).
    QString caFile;
    // Log of every Pix host made without one of its own (the boleto routines).
    QString logFile;
    int logLevel = 1;
    // For test servers only: plain http to a loopback address. Anything else
    // must be https, so that secrets never leave TLS.
    bool allowPlainHttpLoopback = false;

    static PixSettings load();
};

} // namespace korva::pix
