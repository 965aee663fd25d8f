/*
 * Runs the Pix side of a boleto title. It copies the title's QR-code settings into configuration
 * and charge records, calls the boleto Pix routines, and copies back the QR code, location, txid
 * and problem into QrCodePIX and Problema. Each public operation first checks that the title
 * generates Pix (Gerar == 1). The Gerar operations cancel or reuse earlier state and let
 * exceptions out. The Consultar operations go through consultLocation, which needs a numeric
 * location id, and they catch any std::exception.
 */
#include "pix/tboletotitulo.h"

#include "pix/boletopixroutines.h"

#include <exception>

namespace korva::pix {

TConfiguracaoPix TBoletoTitulo::configuracao() const
{
    const TEmissaoQrCode &e = EmissaoQrCode;
    // Aggregate initialisation is positional, so this order must follow TConfiguracaoPix's
    // members.
    return {e.ChavePIX,
            e.RecebedorNome,
            e.RecebedorCEP,
            e.RecebedorCidade,
            e.RecebedorUF,
            e.Ambiente,
            e.TimeOut,
            e.CodigoBanco,
            e.ClientID,
            e.ClientSecret,
            e.ArqChavePrivada,
            e.ArqCertificado};
}

TCobranca TBoletoTitulo::cobranca() const
{
    const TEmissaoQrCode &e = EmissaoQrCode;
    // Built from EmissaoQrCode as it stands at the call, including its current IdTX and location.
    return {e.CompradorDocumento,
            e.CompradorNome,
            e.Vencimento,
            e.DiasPagarAposVenc,
            e.ValorOriginal,
            e.MultaModaliade,
            e.MultaValorPerc,
            e.JurosModaliade,
            e.JurosValorPerc,
            e.DescontoModaliade,
            e.DescontoValorPerc,
            e.TempoExpiracao,
            e.AlterarValor,
            e.IdTX,
            e.idLocation,
            e.Location};
}

void TBoletoTitulo::copyResult(const TDadosQrCode &dados)
{
    // EmissaoQrCode is left alone; each caller decides whether to take the new txid into it.
    QrCodePIX.QrCode = dados.QrCode;
    QrCodePIX.idLocation = dados.idLocation;
    QrCodePIX.Location = dados.Location;
    QrCodePIX.IdTX = dados.IdTX;
    // Problema follows the latest result, whatever that result holds.
    Problema = dados.Problema;
}

TQrCodePIX &TBoletoTitulo::GerarCobrancaPix()
{
    if (!usesPix()) {
        // A title without Pix returns an empty QR record rather than a stale one.
        QrCodePIX.clear();
        return QrCodePIX;
    }
    const TConfiguracaoPix config = configuracao();
    const TCobranca charge = cobranca();
    // A stored txid means a due-date charge was made before, so it is cancelled first.
    if (!EmissaoQrCode.IdTX.isEmpty()) {
        try {
            CancelarCobrancaVencimento(config, charge);
        } catch (const std::exception &) {
            // The old charge may already be paid or gone; a new one is made anyway.
        }
    }
    // charge was built before this step and still carries the old txid. The title's own IdTX stays
    // empty after the call; the new txid ends up only in QrCodePIX.IdTX.
    EmissaoQrCode.IdTX.clear();
    copyResult(CriarCobrancaVencimento(config, charge));
    return QrCodePIX;
}

TQrCodePIX &TBoletoTitulo::GerarCobrancaImediataPix()
{
    if (!usesPix()) {
        QrCodePIX.clear();
        return QrCodePIX;
    }
    const TConfiguracaoPix config = configuracao();
    const TCobranca charge = cobranca(); // keeps the stored txid, so an active charge is reused
    // The old QR code is dropped first, so a creation that throws does not leave it in place.
    QrCodePIX.QrCode.clear();
    EmissaoQrCode.IdTX.clear();
    copyResult(CriarCobrancaImediata(config, charge));
    return QrCodePIX;
}

TQrCodePIX &TBoletoTitulo::GerarLocationPix()
{
    if (!usesPix()) {
        QrCodePIX.clear();
        return QrCodePIX;
    }
    const TConfiguracaoPix config = configuracao();
    const TCobranca charge = cobranca();
    // Starts from the stored txid so that it is still reported when the routine returns none.
    QrCodePIX.IdTX = EmissaoQrCode.IdTX;
    TDadosQrCode dados;
    // A known location is reused and its QR code rebuilt; any txid it reports replaces the stored
    // one in both records.
    if (!EmissaoQrCode.idLocation.isEmpty()) {
        dados = MontarQrCodeLocalizacao(config, charge);
        if (!dados.IdTX.isEmpty()) {
            EmissaoQrCode.IdTX = dados.IdTX;
            QrCodePIX.IdTX = dados.IdTX;
        }
    } else {
        // A new location starts with no txid, and the routine's txid is taken as is, even when
        // empty.
        EmissaoQrCode.IdTX.clear();
        dados = CriarLocalizacao(config, charge);
        QrCodePIX.IdTX = dados.IdTX;
    }
    QrCodePIX.QrCode = dados.QrCode;
    QrCodePIX.idLocation = dados.idLocation;
    QrCodePIX.Location = dados.Location;
    Problema = dados.Problema;
    return QrCodePIX;
}

bool TBoletoTitulo::consultLocation()
{
    // Cleared before validation, so even a refused consultation leaves no old QR code behind.
    QrCodePIX.QrCode.clear();
    bool isNumber = false;
    // Trimmed text is parsed: " 42 " gives 42, while "", "abc" and "0" stop here.
    const qint64 id = EmissaoQrCode.idLocation.trimmed().toLongLong(&isNumber);
    if (!isNumber || id <= 0)
        return false;
    // Cleared before cobranca() runs below, so the charge passed to the routine carries an empty
    // IdTX.
    EmissaoQrCode.IdTX.clear();
    copyResult(ConsultarLocalizacao(configuracao(), cobranca()));
    return true;
}

TQrCodePIX &TBoletoTitulo::ConsultarLocation()
{
    // Unlike the Gerar operations, a title without Pix keeps its QrCodePIX untouched.
    if (!usesPix())
        return QrCodePIX;
    try {
        consultLocation();
    } catch (const std::exception &) {
        // A consultation reports what it has; the title stays usable.
    }
    return QrCodePIX;
}

std::unique_ptr<TConsultaImediata> TBoletoTitulo::ConsultarCobrancaImediataTXId()
{
    // The result is always allocated, so callers get an empty record, never null, on every early
    // return or caught error.
    auto result = std::make_unique<TConsultaImediata>();
    if (!usesPix())
        return result;
    try {
        // Without a location read, a txid left from before must not be consulted.
        if (!consultLocation())
            return result;
        result->QrCodePIX = QrCodePIX;
        result->ConsultaJson = QrCodePIX.IdTX;
        if (!QrCodePIX.IdTX.isEmpty()) {
            // Stored so that the cobranca() built below passes the txid the location reported.
            EmissaoQrCode.IdTX = QrCodePIX.IdTX;
            TDadosPagamento dados;
            TCobCompleta cob;
            // Payment fields are filled only when the routine returns true; otherwise just the QR
            // data and txid come back.
            if (ConsultarPagamentoImediata(configuracao(), cobranca(), dados, cob)) {
                result->CobCompleta = cob;
                result->RetornoJson = dados.Retorno;
                result->DadosPagamento = {dados.endToEndId,
                                          dados.Valor,
                                          dados.DataHora,
                                          dados.Status,
                                          dados.Retorno};
            }
        }
    } catch (const std::exception &) {
        // Returned as far as filled.
    }
    return result;
}

} // namespace korva::pix
