#pragma once

#include "pix/tpixendpoint.h"

#include <QJsonObject>

namespace korva::pix {

// Charges under their txid: "/cob" (immediate) or "/cobv" (with due date).
class TPixEndPointCobranca : public TPixEndPoint
{
public:
    TPixEndPointCobranca(TPixCDPSP &psp, const QString &endPoint);

    QJsonObject CobSolicitada; // body of a creation
    QJsonObject CobRevisada;   // body of a revision
    const TCobCompleta &CobCompleta() const { return m_cobCompleta; }

    bool CriarCobranca(const QString &txId);     // PUT, 201
    bool RevisarCobranca(const QString &txId);   // PATCH, 200
    bool ConsultarCobranca(const QString &txId); // GET, 200
    void Clear() override;

private:
    bool send(const QString &method, const QString &txId, const QJsonObject *body, int expectedCode);

    TCobCompleta m_cobCompleta;
};

} // namespace korva::pix
