#pragma once

#include "pix/httpclient.h"
#include "pix/pixsettings.h"
#include "pix/pixtypes.h"
#include "pix/tpixrecebedor.h"

#include <QString>
#include <functional>

namespace korva::pix {

class EPixException;
class TPixCDPSP;

// The Pix host: receiver, environment, connection and log settings, the link to
// one PSP, and the BR Code payloads.
class TPixCDLoc
{
public:
    using QuandoGravarLogHandler = std::function<void(const QString &line, bool &handled)>;

    TPixCDLoc();
    ~TPixCDLoc();
    TPixCDLoc(const TPixCDLoc &) = delete;
    TPixCDLoc &operator=(const TPixCDLoc &) = delete;

    TPixRecebedor Recebedor;
    TPixDadosAutomacao DadosAutomacao;
    THttpProxy Proxy;
    int TimeOut = kDefaultTimeOutMs; // milliseconds; zero or less also means the default
    TPixCDAmbienteLoc Ambiente = TPixCDAmbienteLoc::ambTeste;
    PixSettings Settings; // host addresses, trusted authorities, default log
    QString ArqLOG;
    QuandoGravarLogHandler QuandoGravarLog;

    int NivelLog() const { return m_nivelLog; }
    void setNivelLog(int value);

    TPixCDPSP *PSP() const { return m_psp; }
    void setPSP(TPixCDPSP *psp);

    // Every line is scrubbed of the PSP's secrets and cut to a bounded length.
    void RegistrarLog(const QString &line, int level = 1);
    void logError(const EPixException &error);

    // Amounts are currency values; 0 leaves the amount to the payer.
    QString GerarQRCodeEstatico(double valor,
                                const QString &infoAdicional = {},
                                const QString &txId = {});
    QString GerarQRCodeEstatico(const QString &chave,
                                double valor,
                                const QString &infoAdicional = {},
                                const QString &txId = {});
    QString GerarQRCodeDinamico(const QString &location, const QString &txId = {}, double valor = 0);

private:
    friend class TPixCDPSP;
    void writeLogFile(const QString &line);
    [[noreturn]] void raise(const QString &message);

    int m_nivelLog = 1;
    TPixCDPSP *m_psp = nullptr;
};

} // namespace korva::pix
