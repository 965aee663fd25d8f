#pragma once

#include "pix/boletopixrecords.h"
#include "pix/pixschemas.h"

#include <QString>

// Result objects a boleto title owns or hands to its caller.
namespace korva::pix {

struct TQrCodePIX
{
    QString idLocation;
    QString Location;
    QString QrCode;
    QString IdTX;

    void clear() { *this = TQrCodePIX(); }
};

struct TPagamentoPix
{
    QString endToEndId;
    double Valor = 0;
    QDateTime DataHora;
    TStatusCobranca Status = TStatusCobranca::stcNENHUM;
    QString Retorno;
};

struct TConsultaImediata
{
    TQrCodePIX QrCodePIX;
    TCobCompleta CobCompleta;
    TPagamentoPix DadosPagamento;
    QString ConsultaJson;
    QString RetornoJson;
};

} // namespace korva::pix
