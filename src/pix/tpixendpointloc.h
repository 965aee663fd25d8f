/*
 * Declares the "/loc" endpoint. It holds the request sent on creation, the last location read, and
 * the copy-and-paste text that only creation builds.
 */
#pragma once

#include "pix/tpixendpoint.h"

namespace korva::pix {

// Payload locations ("/loc").
class TPixEndPointLoc : public TPixEndPoint
{
public:
    explicit TPixEndPointLoc(TPixCDPSP &psp);

    TLocSolicitada LocSolicitada;
    const TLocCompleta &LocCompleta() const { return m_locCompleta; }
    QString CopiaECola() const { return m_copiaECola; }

    bool CriarLocation(const QString &txId);
    bool ConsultarLocation(const QString &idLocation);
    void Clear() override;

private:
    TLocCompleta m_locCompleta;
    QString m_copiaECola;
};

} // namespace korva::pix
