#pragma once

#include "pix/boletopixrecords.h"
#include "pix/boletopixresults.h"

#include <memory>

namespace korva::pix {

// The Pix side of a boleto title: its QR-code settings and the charge or payload
// location behind the QR code. The generating operations let errors through;
// the consulting ones swallow them and return what they have.
class TBoletoTitulo
{
public:
    TEmissaoQrCode EmissaoQrCode;
    TQrCodePIX QrCodePIX;
    // Why the PSP refused the last creation or consultation; empty after a success.
    TProblema Problema;

    TQrCodePIX &GerarCobrancaPix();
    TQrCodePIX &GerarCobrancaImediataPix();
    TQrCodePIX &GerarLocationPix();
    TQrCodePIX &ConsultarLocation();
    std::unique_ptr<TConsultaImediata> ConsultarCobrancaImediataTXId();

private:
    bool usesPix() const { return EmissaoQrCode.Gerar == 1; }
    TConfiguracaoPix configuracao() const;
    TCobranca cobranca() const;
    void copyResult(const TDadosQrCode &dados);
    // False, consulting nothing, when the stored location id is no number above 0.
    bool consultLocation();
};

} // namespace korva::pix
