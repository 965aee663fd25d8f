#include "pix/tpixendpoint.h"

#include "pix/tpixcdloc.h"
#include "pix/tpixcdpsp.h"

namespace korva::pix {

TPixEndPoint::TPixEndPoint(TPixCDPSP &psp, const QString &endPoint)
    : m_psp(psp)
    , m_endPoint(endPoint)
{
}

void TPixEndPoint::Clear()
{
    m_problema.clear();
}

void TPixEndPoint::RegistrarLog(const QString &line, int level)
{
    if (m_psp.PixCD())
        m_psp.PixCD()->RegistrarLog(line, level);
}

bool TPixEndPoint::call(const QString &method, int expectedCode, QByteArray &respostaHttp)
{
    int resultCode = 0;
    m_psp.AcessarEndPoint(method, m_endPoint, resultCode, respostaHttp);
    if (resultCode == expectedCode)
        return true;
    m_psp.TratarRetornoComErro(resultCode, respostaHttp, m_problema);
    return false;
}

} // namespace korva::pix
