/*
 * Holds the input rules the data-aware text controls share. inputValidator filters keystrokes.
 * refusalOf judges a whole text and names, in the active language, why the field would not take
 * it. storedForm gives what the field stores of an accepted text. Both of the latter read numbers
 * with readTypedNumber.
 */
#include "framework/fieldinput.h"

#include "framework/core/languagedispatcher.h"
#include "framework/typednumber.h"

#include "db/displayformat.h"
#include "db/field.h"

#include <QRegularExpression>
#include <QValidator>

#include <array>

namespace korva::framework {

namespace {

using Texts = std::array<const char *, 3>; // Portuguese, Spanish, English

QString inActiveLanguage(const Texts &texts)
{
    const int language = LanguageDispatcher::currentLanguage();
    // Languages are numbered from 1 in the array's order: 1 picks the first text, 3 the third.
    return QString::fromUtf8(texts[std::size_t(language - 1)]);
}

class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Every edit is upper-cased in place and always accepted, so typed lower case appears in
        // capitals.
        input = input.toUpper();
        return Acceptable;
    }
};

// Only a minus sign is kept out as it is typed, where the field takes none
// or after the first character. Anything else stays as typed, so that the
// commit reads the whole text or refuses it in words: a key dropped here
// would turn "1e18" into 118.
class NumberValidator : public QValidator
{
public:
    NumberValidator(bool acceptsSign, QObject *parent)
        : QValidator(parent)
        , m_acceptsSign(acceptsSign)
    {}

    State validate(QString &input, int &) const override
    {
        const qsizetype minus = input.lastIndexOf(u'-');
        // Uses the last minus. With signs accepted, "-5" passes but "-5-" and "5-" do not; without
        // them, any minus is Invalid.
        return minus < 0 || (m_acceptsSign && minus == 0) ? Acceptable : Invalid;
    }

private:
    bool m_acceptsSign;
};

} // namespace

int maximumLength(const db::Field &field)
{
    // A negative Size counts as no limit, as does any type other than text.
    return field.DataType() == db::FieldType::String ? std::max(field.Size(), 0) : 0;
}

QValidator *inputValidator(db::FieldType type, bool upperCase, bool acceptsSign, QObject *parent)
{
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return new NumberValidator(acceptsSign, parent);
    case db::FieldType::String:
        return upperCase ? new UpperCaseValidator(parent) : nullptr;
    // Dates get no keystroke rules; refusalOf judges their whole text.
    case db::FieldType::DateTime:
    case db::FieldType::Blob:
        break;
    }
    return nullptr;
}

QString refusalOf(const db::Field &field, const QString &text)
{
    // A blank or spaces-only text is never refused, whatever the type.
    if (text.trimmed().isEmpty())
        return {};
    switch (field.DataType()) {
    case db::FieldType::String: {
        const int maximum = maximumLength(field);
        // The text is measured untrimmed: a size-5 field refuses "ab cd " at 6 characters.
        if (maximum > 0 && text.size() > maximum)
            return inActiveLanguage(
                           {"O texto informado tem %1 caracteres; este campo aceita no máximo %2.",
                            "El texto informado tiene %1 caracteres; este campo acepta como máximo "
                            "%2.",
                            "The text entered has %1 characters; this field takes at most %2."})
                    .arg(text.size())
                    .arg(maximum);
        return {};
    }
    case db::FieldType::Integer:
    case db::FieldType::Float: {
        const std::optional<TypedNumber> number = readTypedNumber(text);
        if (!number)
            return inActiveLanguage({"\"%1\" não é um número válido.",
                                     "\"%1\" no es un número válido.",
                                     "\"%1\" is not a valid number."})
                    .arg(text.trimmed());
        static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
        // Only a fraction containing a digit 1-9 makes an integer field refuse; a fraction of
        // zeros alone is taken.
        if (field.DataType() == db::FieldType::Integer && number->fraction.contains(nonZero))
            return inActiveLanguage({"\"%1\" não é um número inteiro.",
                                     "\"%1\" no es un número entero.",
                                     "\"%1\" is not a whole number."})
                    .arg(text.trimmed());
        return {};
    }
    case db::FieldType::DateTime:
        if (!db::DisplayFormat::parseDateTime(text).isValid())
            return inActiveLanguage({"\"%1\" não é uma data válida (dd/mm/aaaa).",
                                     "\"%1\" no es una fecha válida (dd/mm/aaaa).",
                                     "\"%1\" is not a valid date (dd/mm/yyyy)."})
                    .arg(text.trimmed());
        return {};
    // Blob fields never refuse a text.
    case db::FieldType::Blob:
        break;
    }
    return {};
}

QString storedForm(const db::Field &field, const QString &text)
{
    const bool number = field.DataType() == db::FieldType::Integer
                        || field.DataType() == db::FieldType::Float;
    const std::optional<TypedNumber> read = number ? readTypedNumber(text) : std::nullopt;
    // A number that cannot be read, and every type other than a number, keeps the text as typed.
    return read ? read->text() : text;
}

} // namespace korva::framework
