#pragma once

#include "pix/boletopixrecords.h"
#include "pix/pixschemas.h"

// Pix charges and payload locations behind the QR code of a boleto, at the Itaú
// PSP (bank 341). Every routine builds its own host and PSP from the settings;
// an unsupported bank gives an empty result, never an error.
namespace korva::pix {

class TPixCDLoc;
class TPixCDPSPItau;

bool ConfigurarPixItau(const TConfiguracaoPix &configuracao, TPixCDLoc &pixCD, TPixCDPSPItau &psp);

TDadosQrCode CriarCobrancaVencimento(const TConfiguracaoPix &configuracao,
                                     const TCobranca &cobranca);
TDadosQrCode CriarCobrancaImediata(const TConfiguracaoPix &configuracao, const TCobranca &cobranca);
TDadosQrCode MontarQrCodeCobrancaAtiva(const TConfiguracaoPix &configuracao,
                                       const TCobranca &cobranca);
bool CancelarCobrancaVencimento(const TConfiguracaoPix &configuracao, const TCobranca &cobranca);
bool ConsultarPagamentoImediata(const TConfiguracaoPix &configuracao,
                                const TCobranca &cobranca,
                                TDadosPagamento &dadosPagamento,
                                TCobCompleta &cobCompleta);
TDadosQrCode CriarLocalizacao(const TConfiguracaoPix &configuracao, const TCobranca &cobranca);
TDadosQrCode ConsultarLocalizacao(const TConfiguracaoPix &configuracao, const TCobranca &cobranca);
TDadosQrCode MontarQrCodeLocalizacao(const TConfiguracaoPix &configuracao,
                                     const TCobranca &cobranca);

} // namespace korva::pix
