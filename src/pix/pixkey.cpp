/*
 * Classifies Pix key text by its shape and, for CPF and CNPJ, by their two mod-11 check digits; it
 * also checks state codes against a fixed list. detectKeyType tries the all-digit forms first,
 * then the phone, lower-case UUID and e-mail patterns, and returns tchNenhuma when none fits. The
 * check-digit helpers expect exactly 11 or 14 ASCII digits and are only called with those.
 */
#include "pix/pixkey.h"

#include <QRegularExpression>
#include <QStringList>

namespace korva::pix {

namespace {

int digitAt(const QString &digits, int index)
{
    return digits.at(index).digitValue();
}

bool allSameDigit(const QString &digits)
{
    // Needs at least one character; callers pass 11 or 14 digits. A run of one repeated digit,
    // such as all zeros, would satisfy the check-digit formulas, so it is rejected first.
    return digits.count(digits.at(0)) == digits.size();
}

bool isValidCpf(const QString &digits)
{
    if (allSameDigit(digits))
        return false;
    // Length 9 checks the tenth digit with weights 10 down to 2, and length 10 checks the eleventh
    // with weights 11 down to 2. A sum of 100 gives 1000 % 11 = 10, then 10 % 10 = 0.
    for (int length = 9; length <= 10; ++length) {
        int sum = 0;
        for (int i = 0; i < length; ++i)
            sum += digitAt(digits, i) * (length + 1 - i);
        const int check = (sum * 10) % 11 % 10;
        if (check != digitAt(digits, length))
            return false;
    }
    return true;
}

bool isValidCnpj(const QString &digits)
{
    if (allSameDigit(digits))
        return false;
    static const int weights[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // Weights are read from the end of the table: length 12 starts at weights[1] (5) to check the
    // thirteenth digit, and length 13 starts at weights[0] (6) to check the fourteenth.
    for (int length = 12; length <= 13; ++length) {
        int sum = 0;
        for (int i = 0; i < length; ++i)
            sum += digitAt(digits, i) * weights[i + 13 - length];
        const int rest = sum % 11;
        // Remainders 0 and 1 both give 0. A sum of 100 leaves 1 and gives 0; a sum of 101 leaves 2
        // and gives 9.
        const int check = rest < 2 ? 0 : 11 - rest;
        if (check != digitAt(digits, length))
            return false;
    }
    return true;
}

} // namespace

TPixTipoChave detectKeyType(const QString &key)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression email(
            QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}$"));
    static const QRegularExpression phone(QStringLiteral("^\\+55[1-9][0-9][0-9]{8,9}$"));
    static const QRegularExpression uuid(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

    // Empty text and text longer than 77 characters are no key of any kind.
    if (key.isEmpty() || key.size() > 77)
        return TPixTipoChave::tchNenhuma;
    // All-digit text can only be a CPF or a CNPJ; a 13-digit string, or one with a wrong check
    // digit, is rejected without trying the other patterns.
    if (digits.match(key).hasMatch()) {
        if (key.size() == 11 && isValidCpf(key))
            return TPixTipoChave::tchCPF;
        if (key.size() == 14 && isValidCnpj(key))
            return TPixTipoChave::tchCNPJ;
        return TPixTipoChave::tchNenhuma;
    }
    // "+55", a two-digit area code not starting with 0, then 8 or 9 digits: 13 or 14 characters in
    // all.
    if (phone.match(key).hasMatch())
        return TPixTipoChave::tchCelular;
    // Lower-case hex only; the same UUID in upper case matches neither this pattern nor the e-mail
    // one.
    if (uuid.match(key).hasMatch())
        return TPixTipoChave::tchAleatoria;
    if (email.match(key).hasMatch())
        return TPixTipoChave::tchEmail;
    return TPixTipoChave::tchNenhuma;
}

bool isBrazilianState(const QString &uf)
{
    static const QStringList states
            = {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"),
               QStringLiteral("AM"), QStringLiteral("BA"), QStringLiteral("CE"),
               QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"),
               QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
               QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"),
               QStringLiteral("PR"), QStringLiteral("PE"), QStringLiteral("PI"),
               QStringLiteral("RJ"), QStringLiteral("RN"), QStringLiteral("RS"),
               QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
               QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO")};
    // Exact, case-sensitive comparison: "SP" is a state, while "sp" and " SP" are not.
    return states.contains(uf);
}

} // namespace korva::pix
