/*
 * Keeps the receiver data, the attached PSP and the log, and builds static and dynamic BR Code
 * payloads. TPixCDLoc and its PSP point at each other: setPSP links and unlinks both sides, and
 * the destructor clears the PSP's back pointer. Every log line passes through RegistrarLog, which
 * masks the PSP's secret values and limits the line before the QuandoGravarLog hook or the log
 * file sees it. Validation errors are logged and thrown as EPixException, and builder errors are
 * logged and rethrown.
 */
#include "pix/tpixcdloc.h"

#include "pix/brcode.h"
#include "pix/logmask.h"
#include "pix/pixexception.h"
#include "pix/pixkey.h"
#include "pix/pixtext.h"
#include "pix/tpixcdpsp.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

namespace korva::pix {

namespace {

QString amountArgument(double valor)
{
    // Rounded to cents for the log, so 12.3456 appears as "12.35".
    return text::moneyText(text::toMoney(valor));
}

} // namespace

TPixCDLoc::TPixCDLoc()
    : Settings(PixSettings::load())
    , ArqLOG(Settings.logFile)
{
    // The log level and log file start from the deployment settings.
    setNivelLog(Settings.logLevel);
}

TPixCDLoc::~TPixCDLoc()
{
    // Clears the PSP's back pointer so it is not left pointing at a destroyed object.
    if (m_psp)
        m_psp->m_pixCD = nullptr;
}

void TPixCDLoc::setNivelLog(int value)
{
    // Out-of-range levels are clamped, not refused: 0 becomes 1 and 9 becomes 4.
    m_nivelLog = qBound(1, value, 4);
}

void TPixCDLoc::setPSP(TPixCDPSP *psp)
{
    if (m_psp == psp)
        return;
    if (m_psp) {
        // Logged while the old PSP is still attached, so its secrets are masked in this line.
        RegistrarLog(
                QStringLiteral("Removendo PSP: %1, Nome: %2").arg(m_psp->className(), m_psp->Nome));
        m_psp->m_pixCD = nullptr;
        m_psp = nullptr;
    }
    if (!psp) {
        RegistrarLog(QStringLiteral("Atribuindo PSP: Nil"));
        return;
    }
    // A PSP already attached to another TPixCDLoc is detached from it first, which keeps each link
    // one-to-one.
    if (psp->m_pixCD)
        psp->m_pixCD->setPSP(nullptr);
    m_psp = psp;
    // Both sides are linked before logging, so the new PSP's secrets are already masked in the
    // message.
    psp->m_pixCD = this;
    RegistrarLog(QStringLiteral("Atribuindo PSP: %1, Nome: %2").arg(psp->className(), psp->Nome));
}

void TPixCDLoc::RegistrarLog(const QString &line, int level)
{
    // Whatever a caller passes, values the PSP holds as secrets never leave.
    const QString safeLine = logmask::limited(m_psp ? logmask::scrub(line, m_psp->secretValues())
                                                    : line);
    bool handled = false;
    // The hook sees every line, whatever its level, and may set handled to keep the line out of
    // the file.
    if (QuandoGravarLog)
        QuandoGravarLog(safeLine, handled);
    // Lines above the chosen level, or with no log file named, are not written.
    if (handled || level > m_nivelLog || ArqLOG.isEmpty())
        return;
    writeLogFile(safeLine);
}

void TPixCDLoc::writeLogFile(const QString &line)
{
    // The file is opened and closed for each line, so it is never held open between calls.
    QFile file(ArqLOG);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return; // a log that cannot be written must not stop a payment
    const QString stamp = QDateTime::currentDateTime().toString(
            QStringLiteral("dd/MM/yy hh:mm:ss:zzz"));
    file.write((stamp + QStringLiteral(" - ") + line + QLatin1Char('\n')).toUtf8());
}

void TPixCDLoc::logError(const EPixException &error)
{
    RegistrarLog(error.className() + QStringLiteral(": ") + error.message());
}

void TPixCDLoc::raise(const QString &message)
{
    EPixException error(message);
    logError(error);
    // Thrown as the base class, so its className is "EPixException".
    throw error;
}

QString TPixCDLoc::GerarQRCodeEstatico(double valor,
                                       const QString &infoAdicional,
                                       const QString &txId)
{
    // Without a PSP the key is empty, and the overload below raises "Chave Pix não informada".
    return GerarQRCodeEstatico(m_psp ? m_psp->ChavePIX() : QString(), valor, infoAdicional, txId);
}

QString TPixCDLoc::GerarQRCodeEstatico(const QString &chave,
                                       double valor,
                                       const QString &infoAdicional,
                                       const QString &txId)
{
    RegistrarLog(QStringLiteral("GerarQRCodeEstatico( %1, %2, %3, %4 )")
                         .arg(chave, amountArgument(valor), infoAdicional, txId));
    // All problems are collected first, so one exception names every missing item, one per line.
    QStringList problems;
    if (Recebedor.Nome().isEmpty())
        problems << QStringLiteral("Nome do Recebedor não informado");
    if (Recebedor.Cidade().isEmpty())
        problems << QStringLiteral("Cidade do Recebedor não informada");
    const QString key = chave.trimmed();
    if (key.isEmpty())
        problems << QStringLiteral("Chave Pix não informada");
    else if (detectKeyType(key) == TPixTipoChave::tchNenhuma)
        problems << QStringLiteral("Chave Pix inválida");
    if (!problems.isEmpty())
        raise(problems.join(QLatin1Char('\n')));

    QString payload;
    try {
        payload = brcode::buildStatic({Recebedor.Nome(), Recebedor.Cidade(), Recebedor.CEP()},
                                      key,
                                      text::toMoney(valor),
                                      infoAdicional,
                                      txId);
    } catch (const EPixException &error) {
        logError(error);
        // Rethrown as caught, which keeps the builder's exception type.
        throw;
    }
    // The payload is logged indented under the line with the call's arguments.
    RegistrarLog(QStringLiteral("   ") + payload);
    return payload;
}

QString TPixCDLoc::GerarQRCodeDinamico(const QString &location, const QString &txId, double valor)
{
    RegistrarLog(QStringLiteral("GerarQRCodeDinamico( %1, %2, %3 )")
                         .arg(location, txId, amountArgument(valor)));
    // Only the receiver data is checked here; location and txId go to the builder as given.
    QStringList problems;
    if (Recebedor.Nome().isEmpty())
        problems << QStringLiteral("Nome do Recebedor não informado");
    if (Recebedor.Cidade().isEmpty())
        problems << QStringLiteral("Cidade do Recebedor não informada");
    if (!problems.isEmpty())
        raise(problems.join(QLatin1Char('\n')));

    QString payload;
    try {
        payload = brcode::buildDynamic({Recebedor.Nome(), Recebedor.Cidade(), Recebedor.CEP()},
                                       location,
                                       text::toMoney(valor),
                                       txId);
    } catch (const EPixException &error) {
        logError(error);
        throw;
    }
    RegistrarLog(QStringLiteral("   ") + payload);
    return payload;
}

} // namespace korva::pix
