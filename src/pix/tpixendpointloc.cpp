/*
 * Creates a payload location with POST and reads one back by its id with GET. After a successful
 * creation it also tries to build the copy-and-paste BR Code from the returned location URL. A
 * failure in that step still leaves the creation reported as a success.
 */
#include "pix/tpixendpointloc.h"

#include "pix/pixexception.h"
#include "pix/tpixcdloc.h"
#include "pix/tpixcdpsp.h"

#include <QJsonDocument>

namespace korva::pix {

TPixEndPointLoc::TPixEndPointLoc(TPixCDPSP &psp)
    : TPixEndPoint(psp, QStringLiteral("/loc"))
{}

void TPixEndPointLoc::Clear()
{
    TPixEndPoint::Clear();
    LocSolicitada = TLocSolicitada();
    m_locCompleta.clear();
    m_copiaECola.clear();
}

bool TPixEndPointLoc::CriarLocation(const QString &txId)
{
    RegistrarLog(QStringLiteral("CriarLocation( %1 )").arg(txId), 2);
    m_locCompleta.clear();
    m_copiaECola.clear();
    m_problema.clear();
    m_psp.PrepararHTTP();

    QJsonObject request = LocSolicitada.toJson();
    // An empty request still needs a body, so it defaults to an immediate charge:
    // {"tipoCob":"cob"}.
    if (request.isEmpty())
        request.insert(QStringLiteral("tipoCob"), QStringLiteral("cob"));
    QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    m_psp.ConfigurarCorpo(QStringLiteral("POST"), m_endPoint, body);
    m_psp.Http().body = body;
    m_psp.Http().mimeType = QStringLiteral("application/json");

    QJsonObject resposta;
    if (!call(QStringLiteral("POST"), 201, resposta))
        return false;
    m_locCompleta.readJson(resposta);

    TPixCDLoc *host = m_psp.PixCD();
    // The BR Code needs a location URL, a host and the receiver's name and city. Without any one
    // of them the copy-and-paste text stays empty.
    if (m_copiaECola.isEmpty() && !m_locCompleta.location.isEmpty() && host
        && !host->Recebedor.Nome().isEmpty() && !host->Recebedor.Cidade().isEmpty()) {
        try {
            m_copiaECola = host->GerarQRCodeDinamico(m_locCompleta.location, txId);
        } catch (const EPixException &) {
            // The location exists; a payload can still be built later from its URL.
        }
    }
    return true;
}

bool TPixEndPointLoc::ConsultarLocation(const QString &idLocation)
{
    const QString id = idLocation.trimmed();
    // A blank id sends nothing and returns false, leaving the previous location and problem
    // untouched.
    if (id.isEmpty())
        return false;
    RegistrarLog(QStringLiteral("ConsultarLocation( %1 )").arg(id), 2);
    m_locCompleta.clear();
    m_problema.clear();
    m_psp.PrepararHTTP();
    m_psp.URLPathParams().append(id);

    QJsonObject resposta;
    if (!call(QStringLiteral("GET"), 200, resposta))
        return false;
    m_locCompleta.readJson(resposta);
    return true;
}

} // namespace korva::pix
