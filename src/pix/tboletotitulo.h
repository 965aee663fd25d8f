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
    void consultLocation();
};

} // namespace korva::pix
