#pragma once

#include <QList>
#include <QString>

namespace korva::db {

struct SqlToken
{
    enum class Kind {
        Space,
        LineComment,
        BlockComment,
        String,           // '...' with '' inside, kept verbatim
        QuotedIdentifier, // "..." with "" inside, `...` with `` inside, or [...]; kept verbatim
        Identifier,
        Number,
        Parameter, // :name, :1 or ?
        Symbol
    };

    Kind kind;
    QString text;

    bool isSignificant() const
    {
        return kind != Kind::Space && kind != Kind::LineComment && kind != Kind::BlockComment;
    }
    bool isLiteral() const { return kind == Kind::String || kind == Kind::QuotedIdentifier; }
    bool isWord(QLatin1StringView word) const
    {
        return kind == Kind::Identifier && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QLatin1StringView symbol) const { return kind == Kind::Symbol && text == symbol; }
};

using SqlTokens = QList<SqlToken>;

// Splits SQL text into tokens whose texts, joined, give back the input
// exactly. Unterminated literals and comments run to the end of the text.
class SqlTokenizer
{
public:
    static SqlTokens tokenize(const QString &sql);
    static QString join(const SqlTokens &tokens);
};

} // namespace korva::db
