/*
 * Creates, revises and reads one charge by txid through one shared routine. Each call clears the
 * last charge and problem, prepares the PSP's request and appends the trimmed txid as a path
 * segment. When a body is given, it attaches that JSON as the request body. On the expected code
 * it parses the reply into the full charge.
 */
#include "pix/tpixendpointcobranca.h"

#include "pix/tpixcdpsp.h"

#include <QJsonDocument>

namespace korva::pix {

TPixEndPointCobranca::TPixEndPointCobranca(TPixCDPSP &psp, const QString &endPoint)
    : TPixEndPoint(psp, endPoint)
{}

void TPixEndPointCobranca::Clear()
{
    TPixEndPoint::Clear();
    CobSolicitada = QJsonObject();
    CobRevisada = QJsonObject();
    m_cobCompleta.clear();
}

bool TPixEndPointCobranca::send(const QString &method,
                                const QString &txId,
                                const QJsonObject *body,
                                int expectedCode)
{
    const QString id = txId.trimmed();
    // A blank or whitespace-only txid sends nothing and returns false, so the previous charge and
    // problem stay as they were.
    if (id.isEmpty())
        return false;
    RegistrarLog(QStringLiteral("%1( %2, %3 )").arg(method, m_endPoint, id), 2);
    m_cobCompleta.clear();
    m_problema.clear();
    m_psp.PrepararHTTP();
    m_psp.URLPathParams().append(id);
    if (body) {
        // `ConfigurarCorpo` receives the compact JSON before it is stored as the request body.
        QByteArray content = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        m_psp.ConfigurarCorpo(method, m_endPoint, content);
        m_psp.Http().body = content;
        m_psp.Http().mimeType = QStringLiteral("application/json");
    }
    QJsonObject resposta;
    if (!call(method, expectedCode, resposta))
        return false;
    m_cobCompleta.readJson(resposta);
    return true;
}

bool TPixEndPointCobranca::CriarCobranca(const QString &txId)
{
    return send(QStringLiteral("PUT"), txId, &CobSolicitada, 201);
}

bool TPixEndPointCobranca::RevisarCobranca(const QString &txId)
{
    return send(QStringLiteral("PATCH"), txId, &CobRevisada, 200);
}

bool TPixEndPointCobranca::ConsultarCobranca(const QString &txId)
{
    return send(QStringLiteral("GET"), txId, nullptr, 200);
}

} // namespace korva::pix
