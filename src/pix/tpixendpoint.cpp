/*
 * Sends one request that a subclass has already prepared on the PSP, and turns the reply into
 * either a JSON object or a filled problem document. `call` reads the result code and body back
 * from `AcessarEndPoint`. A code other than the expected one goes to the PSP's error handling. A
 * reply body that is not a JSON object becomes a problem built here.
 */
#include "pix/tpixendpoint.h"

#include "pix/tpixcdloc.h"
#include "pix/tpixcdpsp.h"

#include <QJsonDocument>

namespace korva::pix {

TPixEndPoint::TPixEndPoint(TPixCDPSP &psp, const QString &endPoint)
    : m_psp(psp)
    , m_endPoint(endPoint)
{}

void TPixEndPoint::Clear()
{
    m_problema.clear();
}

void TPixEndPoint::RegistrarLog(const QString &line, int level)
{
    // Lines are logged only through the PSP's attached host; without a host they are dropped.
    if (m_psp.PixCD())
        m_psp.PixCD()->RegistrarLog(line, level);
}

bool TPixEndPoint::call(const QString &method, int expectedCode, QJsonObject &answer)
{
    int resultCode = 0;
    QByteArray respostaHttp;
    m_psp.AcessarEndPoint(method, m_endPoint, resultCode, respostaHttp);
    if (resultCode != expectedCode) {
        m_psp.TratarRetornoComErro(resultCode, respostaHttp, m_problema);
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(respostaHttp);
    if (!document.isObject()) {
        // A success the client cannot read is no success.
        m_problema.clear();
        m_problema.status = resultCode;
        m_problema.title = QStringLiteral("Resposta inválida do PSP");
        m_problema.detail = QStringLiteral("A resposta do PSP não é um objeto JSON");
        RegistrarLog(QStringLiteral("  %1: %2").arg(m_problema.title, m_problema.detail), 2);
        return false;
    }
    answer = document.object();
    return true;
}

} // namespace korva::pix
