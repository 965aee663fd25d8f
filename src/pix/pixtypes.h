/*
 * Plain data shared by the Pix classes: the environment choice, the calling application's identity
 * and the HTTP proxy details, all held as text.
 */
#pragma once

#include <QString>

namespace korva::pix {

enum class TPixCDAmbienteLoc { ambTeste, ambProducao, ambPreProducao };

// Data of the calling application.
struct TPixDadosAutomacao
{
    QString NomeSoftwareHouse;
    QString CNPJSoftwareHouse;
    QString NomeAplicacao;
    QString VersaoAplicacao;
};

struct THttpProxy
{
    QString Host;
    QString Port;
    QString User;
    QString Pass;
};

} // namespace korva::pix
