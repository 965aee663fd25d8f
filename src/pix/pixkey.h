#pragma once

#include <QString>

namespace korva::pix {

enum class TPixTipoChave { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

// The kind of a Pix key in the central bank's directory format, tchNenhuma when
// the text is no valid key (CPF and CNPJ as digits with valid check digits,
// phone as +55 and the number, random key as a lower-case UUID).
TPixTipoChave detectKeyType(const QString &key);

// Whether the text is one of the 27 Brazilian state codes.
bool isBrazilianState(const QString &uf);

} // namespace korva::pix
