/*
 * Holds the plain value records passed into and out of the boleto Pix routines. TConfiguracaoPix
 * carries the receiver and PSP settings, and TCobranca the charge to create or the identifiers of
 * one already made. TDadosQrCode returns a created or rebuilt QR code along with the PSP's
 * refusal, and TDadosPagamento a queried payment and its status. TEmissaoQrCode gathers a title's
 * settings and charge fields in one record, and statusFromText maps the PSP's status text onto
 * TStatusCobranca.
 */
#pragma once

#include "pix/pixschemas.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Records of the Pix charges of boletos.
namespace korva::pix {

// Settings of a title's Pix QR code.
struct TEmissaoQrCode
{
    int Gerar = 0; // 1 = the title uses a Pix QR code
    QString ChavePIX;
    QString RecebedorNome;
    QString RecebedorCEP;
    QString RecebedorCidade;
    QString RecebedorUF;
    int Ambiente = 0; // 0 test, 1 production, 2 pre-production
    int TimeOut = 0;
    // Compared exactly with 341 by ConfigurarPixItau; any other value leaves every routine without
    // a PSP.
    double CodigoBanco = 0;
    QString ClientID;
    QString ClientSecret;
    QString ArqChavePrivada;
    QString ArqCertificado;
    QString CompradorDocumento;
    QString CompradorNome;
    QDate Vencimento;
    int DiasPagarAposVenc = 0;
    double ValorOriginal = 0;
    double ValorAbatimento = 0; // not sent
    int MultaModaliade = 0;
    double MultaValorPerc = 0;
    int JurosModaliade = 0;
    double JurosValorPerc = 0;
    int DescontoModaliade = 0;
    double DescontoValorPerc = 0;
    int TempoExpiracao = 0;
    bool AlterarValor = false;
    QString QrCode;
    QString idLocation;
    QString Location;
    QString IdTX;
};

// The settings each routine's PixSession is configured from.
struct TConfiguracaoPix
{
    QString ChavePIX;
    QString RecebedorNome;
    QString RecebedorCEP;
    QString RecebedorCidade;
    QString RecebedorUF;
    int Ambiente = 0;
    int TimeOut = 0;
    double CodigoBanco = 0;
    QString ClientID;
    QString ClientSecret;
    QString ArqChavePrivada;
    QString ArqCertificado;
};

// The charge sent to the PSP, plus the QR_ identifiers of a charge created earlier.
struct TCobranca
{
    QString CompradorDocumento;
    QString CompradorNome;
    QDate Vencimento;
    // Sent as calendario.validadeAposVencimento for a charge with a due date.
    int DiasPagarAposVenc = 0;
    double ValorOriginal = 0;
    // Zero or less leaves multa out of a due-date charge; the same holds for the Juros and
    // Desconto pairs.
    int MultaModaliade = 0;
    double MultaValorPerc = 0;
    int JurosModaliade = 0;
    double JurosValorPerc = 0;
    int DescontoModaliade = 0;
    double DescontoValorPerc = 0;
    // Sent as calendario.expiracao for an immediate charge only.
    int TempoExpiracao = 0;
    // Sent as modalidadeAlteracao, 1 when true and 0 when false.
    bool AlterarValor = false;
    // The txid of a charge made earlier; when empty, a cancel succeeds without a request and a
    // payment query fails.
    QString QR_TXID;
    QString QR_IDLOCATION;
    QString QR_LOCATION;
};

// Every field is empty when the bank is not supported or the identifiers are missing.
struct TDadosQrCode
{
    QString idLocation;
    QString Location;
    QString QrCode;
    QString IdTX;
    TProblema Problema; // the PSP's reason when it refused the creation or consultation
};

// stcNENHUM also stands for any status text the PSP sends that is not listed here.
enum class TStatusCobranca {
    stcNENHUM,
    stcATIVA,
    stcCONCLUIDA,
    stcREMOVIDA_PELO_USUARIO_RECEBEDOR,
    stcREMOVIDA_PELO_PSP
};

TStatusCobranca statusFromText(const QString &status);

// Valor, endToEndId and DataHora are filled only for a concluded charge that has at least one
// received payment.
struct TDadosPagamento
{
    QString endToEndId;
    double Valor = 0;
    QDateTime DataHora;
    TStatusCobranca Status = TStatusCobranca::stcNENHUM;
    QString Retorno;
};

} // namespace korva::pix
