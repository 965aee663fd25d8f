/*
 * Performs the boleto Pix operations against the PSP. Each operation routine builds its own
 * PixSession from the settings and returns an empty result, or false, when the bank is not the
 * supported one. It then works through the PSP's cob, cobv or loc endpoint and turns the answer
 * into a TDadosQrCode or payment record. A refused request yields an empty result carrying the
 * PSP's Problema and a log line. The txid and location identifiers go back to the caller, who
 * passes them in TCobranca's QR_ fields to rebuild a QR code, consult or cancel.
 */
#include "pix/boletopixroutines.h"

#include "pix/pixexception.h"
#include "pix/pixtext.h"
#include "pix/tpixcdloc.h"
#include "pix/tpixcdpspitau.h"
#include "pix/tpixendpointcobranca.h"
#include "pix/tpixendpointloc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korva::pix {

namespace {

// The only bank code ConfigurarPixItau accepts.
const double kItau = 341;

// The host and PSP one routine works with, configured from the settings.
struct PixSession
{
    // pixCD and psp are declared before ok, so they are already constructed when ok's initializer
    // configures them.
    explicit PixSession(const TConfiguracaoPix &configuracao)
        : ok(ConfigurarPixItau(configuracao, pixCD, psp))
    {}

    TPixCDLoc pixCD;
    TPixCDPSPItau psp;
    bool ok;
};

// Any value other than 1 or 2, for example 0 or 5, selects the test environment.
TPixCDAmbienteLoc ambienteFrom(int value)
{
    switch (value) {
    case 1:
        return TPixCDAmbienteLoc::ambProducao;
    case 2:
        return TPixCDAmbienteLoc::ambPreProducao;
    default:
        return TPixCDAmbienteLoc::ambTeste;
    }
}

// Every amount in a request body takes this one path, so original value, fines, interest and
// discounts are formatted alike.
QString amount(double value)
{
    return text::moneyText(text::toMoney(value));
}

// The debtor, when a payer's name is given; an empty object otherwise.
QJsonObject devedor(const TCobranca &cobranca)
{
    const QString nome = cobranca.CompradorNome.trimmed();
    if (nome.isEmpty())
        return {};
    // Only the digits count, so punctuation in a formatted document does not matter.
    const QString documento = text::digitsOnly(cobranca.CompradorDocumento);
    // The exception is not caught by CriarCobrancaVencimento or CriarCobrancaImediata, so it
    // reaches their callers.
    if (documento.isEmpty()) {
        throw EPixException(QStringLiteral(
                "Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ"));
    }
    // "123.456.789-09" leaves 11 digits and is sent as cpf; 12 digits or more, such as a 14-digit
    // number, go as cnpj.
    return {{QStringLiteral("nome"), nome},
            {documento.size() < 12 ? QStringLiteral("cpf") : QStringLiteral("cnpj"), documento}};
}

QJsonObject modalidade(int modalidadeValue, double valorPerc)
{
    return {{QStringLiteral("modalidade"), modalidadeValue},
            {QStringLiteral("valorPerc"), amount(valorPerc)}};
}

QJsonObject desconto(const TCobranca &cobranca)
{
    // Fixed value and percentage until a date carry one dated discount on the due date.
    const int modalidadeValue = cobranca.DescontoModaliade;
    // Modalities other than 1 and 2, for example 3, send a plain modalidade and valorPerc pair.
    if (modalidadeValue != 1 && modalidadeValue != 2)
        return modalidade(modalidadeValue, cobranca.DescontoValorPerc);
    // The one dated entry uses the due date as its limit.
    const QJsonObject dated{{QStringLiteral("data"), cobranca.Vencimento.toString(Qt::ISODate)},
                            {QStringLiteral("valorPerc"), amount(cobranca.DescontoValorPerc)}};
    return {{QStringLiteral("modalidade"), modalidadeValue},
            {QStringLiteral("descontoDataFixa"), QJsonArray{dated}}};
}

// An empty result that keeps why the PSP refused, written to the log as well.
TDadosQrCode refused(TPixCDLoc &pixCD,
                     const TPixEndPoint &endPoint,
                     const QString &operation,
                     const QString &argument)
{
    // Only Problema is filled, so callers tell a refusal from an unsupported bank by Problema, not
    // by the empty QR code.
    TDadosQrCode result;
    result.Problema = endPoint.Problema();
    // Logs the operation, its txid or location id, and the PSP's status, title and detail.
    pixCD.RegistrarLog(QStringLiteral("Falha em %1( %2 ): %3, %4, %5")
                               .arg(operation, argument)
                               .arg(result.Problema.status)
                               .arg(result.Problema.title, result.Problema.detail));
    return result;
}

TDadosQrCode resultOfCharge(TPixCDLoc &pixCD, const TCobCompleta &cob, const QString &txid)
{
    TDadosQrCode result;
    // Prefers the PSP's copy-and-paste text and builds a dynamic QR code from the location only
    // when that text is empty.
    result.QrCode = cob.pixCopiaECola.trimmed();
    if (result.QrCode.isEmpty())
        result.QrCode = pixCD.GerarQRCodeDinamico(cob.location);
    // A location id of zero or less leaves idLocation empty.
    result.idLocation = cob.locId > 0 ? QString::number(cob.locId) : QString();
    result.Location = cob.location;
    result.IdTX = txid;
    return result;
}

} // namespace

TStatusCobranca statusFromText(const QString &status)
{
    // The comparisons are exact and case-sensitive: "ativa" gives stcNENHUM.
    if (status == QLatin1String("ATIVA"))
        return TStatusCobranca::stcATIVA;
    if (status == QLatin1String("CONCLUIDA"))
        return TStatusCobranca::stcCONCLUIDA;
    if (status == QLatin1String("REMOVIDA_PELO_USUARIO_RECEBEDOR"))
        return TStatusCobranca::stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    if (status == QLatin1String("REMOVIDA_PELO_PSP"))
        return TStatusCobranca::stcREMOVIDA_PELO_PSP;
    return TStatusCobranca::stcNENHUM;
}

bool ConfigurarPixItau(const TConfiguracaoPix &configuracao, TPixCDLoc &pixCD, TPixCDPSPItau &psp)
{
    // Receiver, environment and timeout are set before the bank check, so pixCD holds them even
    // when the function returns false.
    pixCD.Recebedor.setNome(configuracao.RecebedorNome);
    pixCD.Recebedor.setCEP(configuracao.RecebedorCEP);
    pixCD.Recebedor.setCidade(configuracao.RecebedorCidade);
    pixCD.Recebedor.setUF(configuracao.RecebedorUF);
    pixCD.Ambiente = ambienteFrom(configuracao.Ambiente);
    pixCD.TimeOut = configuracao.TimeOut;
    // Exact comparison on a double; on mismatch psp is left unconfigured and unattached.
    if (configuracao.CodigoBanco != kItau)
        return false;
    pixCD.setPSP(&psp);
    psp.setChavePIX(configuracao.ChavePIX);
    psp.setClientID(configuracao.ClientID);
    psp.setClientSecret(configuracao.ClientSecret);
    psp.setArquivoChavePrivada(configuracao.ArqChavePrivada);
    psp.setArquivoCertificado(configuracao.ArqCertificado);
    return true;
}

TDadosQrCode CriarCobrancaVencimento(const TConfiguracaoPix &configuracao, const TCobranca &cobranca)
{
    PixSession session(configuracao);
    if (!session.ok)
        return {};
    QJsonObject valor{{QStringLiteral("original"), amount(cobranca.ValorOriginal)}};
    // Each optional block is added only for a modality above zero.
    if (cobranca.MultaModaliade > 0)
        valor.insert(QStringLiteral("multa"),
                     modalidade(cobranca.MultaModaliade, cobranca.MultaValorPerc));
    if (cobranca.JurosModaliade > 0)
        valor.insert(QStringLiteral("juros"),
                     modalidade(cobranca.JurosModaliade, cobranca.JurosValorPerc));
    if (cobranca.DescontoModaliade > 0)
        valor.insert(QStringLiteral("desconto"), desconto(cobranca));

    QJsonObject body{{QStringLiteral("calendario"),
                      QJsonObject{{QStringLiteral("dataDeVencimento"),
                                   cobranca.Vencimento.toString(Qt::ISODate)},
                                  {QStringLiteral("validadeAposVencimento"),
                                   cobranca.DiasPagarAposVenc}}},
                     {QStringLiteral("valor"), valor},
                     {QStringLiteral("chave"), session.psp.ChavePIX()}};
    const QJsonObject debtor = devedor(cobranca);
    if (!debtor.isEmpty())
        body.insert(QStringLiteral("devedor"), debtor);

    // The txid is returned in IdTX, so the caller can store it as QR_TXID for later consults and
    // cancels.
    const QString txid = text::newTxid();
    TPixEndPointCobranca &cobv = session.psp.epCobV();
    cobv.CobSolicitada = body;
    if (!cobv.CriarCobranca(txid))
        return refused(session.pixCD, cobv, QStringLiteral("CriarCobrancaVencimento"), txid);
    return resultOfCharge(session.pixCD, cobv.CobCompleta(), txid);
}

// Rebuilds the QR code of an existing charge from its stored identifiers. Those identifiers are
// returned even when building the code throws, with QrCode left empty.
TDadosQrCode MontarQrCodeCobrancaAtiva(const TConfiguracaoPix &configuracao,
                                       const TCobranca &cobranca)
{
    // Both the txid and the location are needed to build the code.
    if (cobranca.QR_TXID.isEmpty() || cobranca.QR_LOCATION.isEmpty())
        return {};
    PixSession session(configuracao);
    if (!session.ok)
        return {};
    TDadosQrCode result;
    result.Location = cobranca.QR_LOCATION;
    result.idLocation = cobranca.QR_IDLOCATION;
    result.IdTX = cobranca.QR_TXID;
    try {
        result.QrCode = session.pixCD.GerarQRCodeDinamico(cobranca.QR_LOCATION, cobranca.QR_TXID);
    } catch (const EPixException &) {
        // An empty QrCode tells CriarCobrancaImediata to create a new charge instead of reusing
        // this one.
        result.QrCode.clear();
    }
    return result;
}

TDadosQrCode CriarCobrancaImediata(const TConfiguracaoPix &configuracao, const TCobranca &cobranca)
{
    PixSession session(configuracao);
    if (!session.ok)
        return {};
    TPixEndPointCobranca &cob = session.psp.epCob();
    // The txid is consulted only when one is stored; only a charge the PSP reports as exactly
    // ATIVA is reused.
    if (!cobranca.QR_TXID.isEmpty() && cob.ConsultarCobranca(cobranca.QR_TXID)
        && cob.CobCompleta().status == QLatin1String("ATIVA")) {
        // This reuse path builds a second PixSession inside MontarQrCodeCobrancaAtiva.
        const TDadosQrCode reused = MontarQrCodeCobrancaAtiva(configuracao, cobranca);
        if (!reused.QrCode.isEmpty())
            return reused;
    }

    // solicitacaoPagador is always sent, as an empty string.
    QJsonObject body{{QStringLiteral("calendario"),
                      QJsonObject{{QStringLiteral("expiracao"), cobranca.TempoExpiracao}}},
                     {QStringLiteral("valor"),
                      QJsonObject{{QStringLiteral("original"), amount(cobranca.ValorOriginal)},
                                  {QStringLiteral("modalidadeAlteracao"),
                                   cobranca.AlterarValor ? 1 : 0}}},
                     {QStringLiteral("chave"), session.psp.ChavePIX()},
                     {QStringLiteral("solicitacaoPagador"), QString()}};
    const QJsonObject debtor = devedor(cobranca);
    if (!debtor.isEmpty())
        body.insert(QStringLiteral("devedor"), debtor);

    const QString txid = text::newTxid();
    cob.CobSolicitada = body;
    if (!cob.CriarCobranca(txid))
        return refused(session.pixCD, cob, QStringLiteral("CriarCobrancaImediata"), txid);
    return resultOfCharge(session.pixCD, cob.CobCompleta(), txid);
}

// Returns true with no request when no charge was ever created; returns false when the bank is not
// supported.
bool CancelarCobrancaVencimento(const TConfiguracaoPix &configuracao, const TCobranca &cobranca)
{
    if (cobranca.QR_TXID.isEmpty())
        return true;
    PixSession session(configuracao);
    if (!session.ok)
        return false;
    TPixEndPointCobranca &cobv = session.psp.epCobV();
    // The revision changes only the status.
    cobv.CobRevisada = {
            {QStringLiteral("status"), QStringLiteral("REMOVIDA_PELO_USUARIO_RECEBEDOR")}};
    return cobv.RevisarCobranca(cobranca.QR_TXID);
}

// Both outputs are written only after a successful consult; on every false return they keep what
// the caller passed.
bool ConsultarPagamentoImediata(const TConfiguracaoPix &configuracao,
                                const TCobranca &cobranca,
                                TDadosPagamento &dadosPagamento,
                                TCobCompleta &cobCompleta)
{
    if (cobranca.QR_TXID.isEmpty())
        return false;
    PixSession session(configuracao);
    if (!session.ok)
        return false;
    TPixEndPointCobranca &cob = session.psp.epCob();
    if (!cob.ConsultarCobranca(cobranca.QR_TXID))
        return false;
    cobCompleta = cob.CobCompleta();
    // Resetting first means a charge that is not concluded leaves Valor at zero and endToEndId and
    // DataHora empty.
    dadosPagamento = TDadosPagamento();
    dadosPagamento.Status = statusFromText(cobCompleta.status);
    // Retorno keeps the whole consult answer as compact JSON.
    dadosPagamento.Retorno = QString::fromUtf8(
            QJsonDocument(cobCompleta.json).toJson(QJsonDocument::Compact));
    if (dadosPagamento.Status == TStatusCobranca::stcCONCLUIDA && !cobCompleta.pix.isEmpty()) {
        // Only the first received payment is read, even when the charge lists several.
        const TPixRecebido &first = cobCompleta.pix.first();
        dadosPagamento.Valor = first.valor.toDouble();
        dadosPagamento.endToEndId = first.endToEndId;
        // A time that does not parse as ISO with milliseconds leaves DataHora invalid.
        dadosPagamento.DataHora = QDateTime::fromString(first.horario, Qt::ISODateWithMs);
    }
    return true;
}

TDadosQrCode CriarLocalizacao(const TConfiguracaoPix &configuracao, const TCobranca &)
{
    PixSession session(configuracao);
    if (!session.ok)
        return {};
    const QString txid = text::newTxid();
    TPixEndPointLoc &loc = session.psp.epLoc();
    // Creates a location under a txid generated here.
    if (!loc.CriarLocation(txid))
        return refused(session.pixCD, loc, QStringLiteral("CriarLocalizacao"), txid);
    TDadosQrCode result;
    result.QrCode = loc.CopiaECola().trimmed();
    if (result.QrCode.isEmpty())
        result.QrCode = session.pixCD.GerarQRCodeDinamico(loc.LocCompleta().location, txid);
    // Unlike resultOfCharge, the id is written as a number even when it is zero.
    result.idLocation = QString::number(loc.LocCompleta().id);
    result.Location = loc.LocCompleta().location;
    // Falls back to the generated txid when the PSP's location carries none.
    result.IdTX = loc.LocCompleta().txid.isEmpty() ? txid : loc.LocCompleta().txid;
    return result;
}

TDadosQrCode ConsultarLocalizacao(const TConfiguracaoPix &configuracao, const TCobranca &cobranca)
{
    // A blank or whitespace-only location id returns an empty result without building a session.
    if (cobranca.QR_IDLOCATION.trimmed().isEmpty())
        return {};
    PixSession session(configuracao);
    if (!session.ok)
        return {};
    TPixEndPointLoc &loc = session.psp.epLoc();
    if (!loc.ConsultarLocation(cobranca.QR_IDLOCATION)) {
        return refused(session.pixCD,
                       loc,
                       QStringLiteral("ConsultarLocalizacao"),
                       cobranca.QR_IDLOCATION);
    }
    TDadosQrCode result;
    // The QR code is always rebuilt here from the location and txid the PSP returns.
    result.QrCode = session.pixCD.GerarQRCodeDinamico(loc.LocCompleta().location,
                                                      loc.LocCompleta().txid);
    result.idLocation = QString::number(loc.LocCompleta().id);
    result.Location = loc.LocCompleta().location;
    result.IdTX = loc.LocCompleta().txid;
    return result;
}

// Rebuilds a location's QR code from the stored identifiers without a create or consult request.
// QR_TXID is passed on unchecked and may be empty.
TDadosQrCode MontarQrCodeLocalizacao(const TConfiguracaoPix &configuracao, const TCobranca &cobranca)
{
    if (cobranca.QR_IDLOCATION.isEmpty() || cobranca.QR_LOCATION.isEmpty())
        return {};
    PixSession session(configuracao);
    if (!session.ok)
        return {};
    TDadosQrCode result;
    // Not wrapped in a try block, unlike MontarQrCodeCobrancaAtiva, so an exception thrown here
    // reaches the caller.
    result.QrCode = session.pixCD.GerarQRCodeDinamico(cobranca.QR_LOCATION, cobranca.QR_TXID);
    result.Location = cobranca.QR_LOCATION;
    result.idLocation = cobranca.QR_IDLOCATION;
    result.IdTX = cobranca.QR_TXID;
    return result;
}

} // namespace korva::pix
