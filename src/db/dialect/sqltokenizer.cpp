/*
 * Cuts SQL text into typed tokens in one left-to-right pass. The first one or two characters of
 * each token choose its kind, and a helper or loop then finds where it ends. Each step ends
 * strictly past its start, so every character lands in exactly one token, and join rebuilds the
 * input by concatenating the token texts. Unterminated comments, literals and bracketed names
 * stretch to the end of the text.
 */
#include "db/dialect/sqltokenizer.h"

namespace korva::db {

namespace {

bool isIdentifierStart(QChar c)
{
    // A name may not start with a digit, '$' or '#'. Those characters are accepted only after the
    // first one.
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// End (exclusive) of a literal opened by `quote` at `start`; a doubled quote
// stays inside.
qsizetype literalEnd(const QString &sql, qsizetype start, QChar quote)
{
    // Skip the opening quote.
    qsizetype i = start + 1;
    while (i < sql.size()) {
        if (sql.at(i) == quote) {
            // A doubled quote is an escaped quote, so scanning goes on past the pair. For example,
            // 'it''s' ends only after the final quote.
            if (i + 1 < sql.size() && sql.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unterminated literal takes the rest of the text.
    return sql.size();
}

qsizetype numberEnd(const QString &sql, qsizetype i)
{
    const auto digits = [&](qsizetype p) {
        while (p < sql.size() && sql.at(p).isDigit())
            ++p;
        return p;
    };
    i = digits(i);
    // The fraction is optional, and "12." takes the point with no digits after it.
    if (i < sql.size() && sql.at(i) == u'.')
        i = digits(i + 1);
    // An exponent is consumed only when a digit follows 'e' and its optional sign. "1.5e3" is one
    // number, but in "2e+x" the number ends after "2" and "e" becomes an identifier.
    if (i + 1 < sql.size() && (sql.at(i) == u'e' || sql.at(i) == u'E')) {
        qsizetype p = i + 1;
        if (p < sql.size() && (sql.at(p) == u'+' || sql.at(p) == u'-'))
            ++p;
        if (p < sql.size() && sql.at(p).isDigit())
            i = digits(p);
    }
    return i;
}

} // namespace

SqlTokens SqlTokenizer::tokenize(const QString &sql)
{
    SqlTokens tokens;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        // At the end of the text, next is a null QChar, so the two-character checks below fail
        // harmlessly.
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        // By default, a token is a one-character symbol.
        SqlToken::Kind kind = SqlToken::Kind::Symbol;
        qsizetype end = i + 1;
        if (c.isSpace()) {
            kind = SqlToken::Kind::Space;
            while (end < n && sql.at(end).isSpace())
                ++end;
        } else if (c == u'-' && next == u'-') {
            kind = SqlToken::Kind::LineComment;
            // The comment stops before the newline, which then starts a Space token.
            end = sql.indexOf(u'\n', i);
            end = end < 0 ? n : end;
        } else if (c == u'/' && next == u'*') {
            kind = SqlToken::Kind::BlockComment;
            end = sql.indexOf(QLatin1StringView("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == u'\'') {
            kind = SqlToken::Kind::String;
            end = literalEnd(sql, i, c);
        } else if (c == u'"' || c == u'`') {
            kind = SqlToken::Kind::QuotedIdentifier;
            end = literalEnd(sql, i, c);
        } else if (c == u'[') {
            // SQLite's other quoting of a name; nothing escapes inside it.
            kind = SqlToken::Kind::QuotedIdentifier;
            end = sql.indexOf(u']', i + 1);
            end = end < 0 ? n : end + 1;
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            kind = SqlToken::Kind::Number;
            end = numberEnd(sql, i);
        } else if (c == u':' && !next.isNull() && isIdentifierPart(next)) {
            kind = SqlToken::Kind::Parameter;
            end = i + 1;
            while (end < n && isIdentifierPart(sql.at(end)))
                ++end;
        } else if (c == u'?') {
            kind = SqlToken::Kind::Parameter;
        } else if (isIdentifierStart(c)) {
            kind = SqlToken::Kind::Identifier;
            while (end < n && isIdentifierPart(sql.at(end)))
                ++end;
        } else {
            // Two-character operators become one symbol token. At most one pair can match a
            // position.
            static const QLatin1StringView pairs[] = {QLatin1StringView("||"),
                                                      QLatin1StringView("<="),
                                                      QLatin1StringView(">="),
                                                      QLatin1StringView("<>"),
                                                      QLatin1StringView("!="),
                                                      QLatin1StringView(":=")};
            for (const auto &pair : pairs) {
                // Near the end, mid yields a single character, which matches no pair.
                if (QStringView(sql).mid(i, 2) == pair)
                    end = i + 2;
            }
        }
        tokens.append({kind, sql.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

QString SqlTokenizer::join(const SqlTokens &tokens)
{
    QString text;
    for (const auto &token : tokens)
        text += token.text;
    return text;
}

} // namespace korva::db
