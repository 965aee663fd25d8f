#pragma once

#include "pix/pixschemas.h"

#include <QJsonObject>
#include <QString>

namespace korva::pix {

class TPixCDPSP;

// One path of the Pix API served through a PSP; keeps the last problem document.
class TPixEndPoint
{
public:
    TPixEndPoint(TPixCDPSP &psp, const QString &endPoint);
    virtual ~TPixEndPoint() = default;
    TPixEndPoint(const TPixEndPoint &) = delete;
    TPixEndPoint &operator=(const TPixEndPoint &) = delete;

    QString EndPoint() const { return m_endPoint; }
    const TProblema &Problema() const { return m_problema; }
    virtual void Clear();

protected:
    void RegistrarLog(const QString &line, int level);
    // Sends the prepared request; on the expected result code gives the answer's
    // JSON object. Any other code, or an answer that is no JSON object, fills the
    // problem document and answers false.
    bool call(const QString &method, int expectedCode, QJsonObject &answer);

    TPixCDPSP &m_psp;
    QString m_endPoint;
    TProblema m_problema;
};

} // namespace korva::pix
