#include "db/dialect/sqlrewriter.h"

#include "db/dialect/routinecatalog.h"

#include <QHash>
#include <QSet>

namespace korva::db {

namespace {

using Kind = SqlToken::Kind;

const QSet<QString> &hostSchemas()
{
    static const QSet<QString> schemas{QStringLiteral("KORVA"), QStringLiteral("KORVA_FIS"),
                                       QStringLiteral("KORVA_MAT"), QStringLiteral("KORVA_FIN")};
    return schemas;
}

// Oracle built-ins that SQLite lacks or reads differently, by the name of
// the function that stands in for them.
const QHash<QString, QString> &functionNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("NVL"), QStringLiteral("IFNULL")},
        {QStringLiteral("DECODE"), QStringLiteral("KORVA_DECODE")},
        {QStringLiteral("RPAD"), QStringLiteral("KORVA_RPAD")},
        {QStringLiteral("TO_DATE"), QStringLiteral("KORVA_TO_DATE")},
        {QStringLiteral("SUBSTR"), QStringLiteral("KORVA_SUBSTR")},
        {QStringLiteral("UPPER"), QStringLiteral("KORVA_UPPER")},
        {QStringLiteral("LOWER"), QStringLiteral("KORVA_LOWER")},
    };
    return names;
}

const QString defaultSysdate = QStringLiteral("DATETIME('now', 'localtime')");

qsizetype nextSignificant(const SqlTokens &tokens, qsizetype from)
{
    for (qsizetype i = from; i < tokens.size(); ++i) {
        if (tokens.at(i).isSignificant())
            return i;
    }
    return -1;
}

QList<qsizetype> significantIndexes(const SqlTokens &tokens)
{
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).isSignificant())
            indexes.append(i);
    }
    return indexes;
}

// Last token of a dotted name a.b.c that starts at `start` (no blanks inside).
qsizetype chainEnd(const SqlTokens &tokens, qsizetype start)
{
    qsizetype end = start;
    while (end + 2 < tokens.size() && tokens.at(end + 1).isSymbol(QLatin1StringView("."))
           && tokens.at(end + 2).kind == Kind::Identifier)
        end += 2;
    return end;
}

QStringList chainParts(const SqlTokens &tokens, qsizetype start, qsizetype end)
{
    QStringList parts;
    for (qsizetype i = start; i <= end; i += 2)
        parts.append(tokens.at(i).text.toUpper());
    return parts;
}

// Index of the bracket that closes the one at `open`, or -1.
qsizetype matchingParenthesis(const SqlTokens &tokens, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens.at(i).isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (tokens.at(i).isSymbol(QLatin1StringView(")")) && --depth == 0)
            return i;
    }
    return -1;
}

bool isAnyWord(const SqlToken &token, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (token.isWord(QLatin1StringView(word)))
            return true;
    }
    return false;
}

// The whole text is removed: FROM DUAL adds nothing to a SELECT in SQLite.
bool endsFromDual(const SqlTokens &tokens, qsizetype dual)
{
    const qsizetype after = nextSignificant(tokens, dual + 1);
    if (after < 0)
        return true;
    const SqlToken &token = tokens.at(after);
    return token.isSymbol(QLatin1StringView(";")) || token.isSymbol(QLatin1StringView(")"))
           || isAnyWord(token, {"WHERE", "UNION", "ORDER", "GROUP", "MINUS", "INTERSECT",
                                "EXCEPT", "HAVING"});
}

QString quotedText(const QString &text)
{
    QString quoted = text;
    return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QLatin1StringView("''"))
           + QLatin1Char('\'');
}

// Splits the inside of a block at its own semicolons; nested blocks, CASE
// expressions and brackets keep theirs.
QList<SqlTokens> blockSteps(const SqlTokens &tokens)
{
    QList<SqlTokens> steps(1);
    int brackets = 0;
    int blocks = 0;
    for (const SqlToken &token : tokens) {
        if (token.isSymbol(QLatin1StringView("(")))
            ++brackets;
        else if (token.isSymbol(QLatin1StringView(")")))
            --brackets;
        else if (isAnyWord(token, {"BEGIN", "CASE"}))
            ++blocks;
        else if (token.isWord(QLatin1StringView("END")))
            --blocks;
        if (token.isSymbol(QLatin1StringView(";")) && brackets <= 0 && blocks <= 0) {
            steps.append(SqlTokens());
            continue;
        }
        steps.last().append(token);
    }
    return steps;
}

} // namespace

SqlRewriter::SqlRewriter(const RoutineCatalog &routines) : m_routines(routines) {}

QStringList SqlRewriter::statements(const QString &oracleSql)
{
    return statementsOf(SqlTokenizer::tokenize(oracleSql));
}

QStringList SqlRewriter::statementsOf(const SqlTokens &input)
{
    SqlTokens tokens = input;
    // A closing semicolon is the statement's end, not part of it.
    for (qsizetype last = tokens.size() - 1; last >= 0; --last) {
        if (!tokens.at(last).isSignificant())
            continue;
        if (!tokens.at(last).isSymbol(QLatin1StringView(";")))
            break;
        tokens.remove(last, tokens.size() - last);
    }
    const QList<qsizetype> sig = significantIndexes(tokens);
    if (sig.isEmpty())
        return {};

    const SqlToken &first = tokens.at(sig.first());
    if (first.isWord(QLatin1StringView("SET")) && sig.size() > 1
        && tokens.at(sig.at(1)).isWord(QLatin1StringView("ROLE")))
        return {}; // roles do not exist here; the password goes nowhere

    if (first.isWord(QLatin1StringView("BEGIN")) && sig.size() > 1
        && tokens.at(sig.last()).isWord(QLatin1StringView("END"))) {
        QStringList result;
        const SqlTokens inside = tokens.mid(sig.first() + 1, sig.last() - sig.first() - 1);
        for (const SqlTokens &step : blockSteps(inside))
            result += statementsOf(step);
        return result;
    }

    if (sig.size() == 1 && first.isWord(QLatin1StringView("NULL")))
        return {}; // the empty step of a block

    if (const auto call = procedureCall(tokens))
        return *call;
    return {rewrite(tokens).trimmed()};
}

std::optional<QStringList> SqlRewriter::procedureCall(const SqlTokens &tokens)
{
    const QList<qsizetype> sig = significantIndexes(tokens);
    const qsizetype start = sig.first();
    if (tokens.at(start).kind != Kind::Identifier)
        return std::nullopt;
    const qsizetype end = chainEnd(tokens, start);
    const qsizetype after = nextSignificant(tokens, end + 1);
    qsizetype close = end;
    QList<SqlTokens> arguments;
    if (after >= 0) {
        if (!tokens.at(after).isSymbol(QLatin1StringView("(")))
            return std::nullopt;
        arguments = callArguments(tokens, after, &close);
        if (close < 0 || nextSignificant(tokens, close + 1) >= 0)
            return std::nullopt;
    }
    const QStringList parts = chainParts(tokens, start, end);
    const QString name = parts.join(QLatin1Char('.'));
    const auto routine = m_routines.find(name);
    if (!routine || routine->kind != Routine::Kind::Procedure) {
        if (parts.size() > 1 && hostSchemas().contains(parts.first()))
            return QStringList{QStringLiteral("SELECT KORVA_RAISE(%1)")
                                   .arg(quotedText(QStringLiteral("procedure %1 does not exist").arg(name)))};
        return std::nullopt;
    }
    QStringList result;
    for (const QString &body : routine->bodies)
        result.append(substitute(body, arguments));
    return result;
}

QList<SqlTokens> SqlRewriter::callArguments(const SqlTokens &tokens, qsizetype open,
                                            qsizetype *close) const
{
    *close = matchingParenthesis(tokens, open);
    if (*close < 0)
        return {};
    QList<SqlTokens> arguments(1);
    int depth = 0;
    for (qsizetype i = open + 1; i < *close; ++i) {
        const SqlToken &token = tokens.at(i);
        if (token.isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (token.isSymbol(QLatin1StringView(")")))
            --depth;
        if (depth == 0 && token.isSymbol(QLatin1StringView(","))) {
            arguments.append(SqlTokens());
            continue;
        }
        arguments.last().append(token);
    }
    if (arguments.size() == 1 && nextSignificant(arguments.first(), 0) < 0)
        arguments.clear();
    return arguments;
}

QString SqlRewriter::substitute(const QString &body, const QList<SqlTokens> &arguments)
{
    const SqlTokens tokens = SqlTokenizer::tokenize(body);
    QString text;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (i + 2 < tokens.size() && tokens.at(i).isSymbol(QLatin1StringView("{"))
            && tokens.at(i + 1).kind == Kind::Number && tokens.at(i + 2).isSymbol(QLatin1StringView("}"))) {
            const int index = tokens.at(i + 1).text.toInt() - 1;
            text += index >= 0 && index < arguments.size()
                        ? QLatin1Char('(') + rewrite(arguments.at(index)).trimmed() + QLatin1Char(')')
                        : QStringLiteral("NULL");
            i += 2;
            continue;
        }
        text += tokens.at(i).text;
    }
    return text;
}

QString SqlRewriter::rewrite(const SqlTokens &tokens)
{
    const QList<qsizetype> sig = significantIndexes(tokens);
    QSet<qsizetype> dropped;
    QHash<qsizetype, QString> insertBefore;
    QString insertAlias;

    // Oracle names a table's alias without AS; SQLite wants none in INSERT
    // and AS in UPDATE and DELETE.
    const auto aliasAfterTable = [&](int tablePosition) -> qsizetype {
        if (tablePosition >= sig.size() || tokens.at(sig.at(tablePosition)).kind != Kind::Identifier)
            return -1;
        const qsizetype alias = nextSignificant(tokens, chainEnd(tokens, sig.at(tablePosition)) + 1);
        return alias >= 0 && tokens.at(alias).kind == Kind::Identifier ? alias : -1;
    };
    if (!sig.isEmpty()) {
        const SqlToken &first = tokens.at(sig.first());
        if (first.isWord(QLatin1StringView("INSERT"))) {
            const qsizetype alias = aliasAfterTable(2);
            if (alias >= 0 && !isAnyWord(tokens.at(alias), {"VALUES", "SELECT", "WITH", "DEFAULT"})) {
                dropped.insert(alias);
                insertAlias = tokens.at(alias).text.toUpper();
            }
        } else if (first.isWord(QLatin1StringView("UPDATE"))) {
            const qsizetype alias = aliasAfterTable(1);
            if (alias >= 0 && !isAnyWord(tokens.at(alias), {"SET", "AS"}))
                insertBefore.insert(alias, QStringLiteral("AS "));
        } else if (first.isWord(QLatin1StringView("DELETE"))) {
            const bool from = sig.size() > 1 && tokens.at(sig.at(1)).isWord(QLatin1StringView("FROM"));
            const qsizetype alias = aliasAfterTable(from ? 2 : 1);
            if (alias >= 0 && !isAnyWord(tokens.at(alias), {"WHERE", "AS"}))
                insertBefore.insert(alias, QStringLiteral("AS "));
        }
    }

    QString out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken &token = tokens.at(i);
        if (dropped.contains(i))
            continue;
        out += insertBefore.value(i);
        if (token.kind != Kind::Identifier) {
            out += token.text;
            continue;
        }
        const qsizetype end = chainEnd(tokens, i);
        const QStringList parts = chainParts(tokens, i, end);
        const qsizetype after = nextSignificant(tokens, end + 1);
        const bool called = after >= 0 && tokens.at(after).isSymbol(QLatin1StringView("("));

        if (parts.size() > 1) {
            i = end;
            if (parts.last() == QLatin1StringView("NEXTVAL")) {
                out += QStringLiteral("KORVA_NEXTVAL('%1')").arg(parts.mid(0, parts.size() - 1).join(QLatin1Char('.')));
            } else if (!insertAlias.isEmpty() && parts.size() == 2 && parts.first() == insertAlias) {
                out += parts.last();
            } else if (const auto routine = m_routines.find(parts.join(QLatin1Char('.')));
                       routine && routine->kind == Routine::Kind::Function && !routine->bodies.isEmpty()) {
                QList<SqlTokens> arguments;
                if (called) {
                    qsizetype close = -1;
                    arguments = callArguments(tokens, after, &close);
                    if (close >= 0)
                        i = close;
                }
                out += QLatin1Char('(') + substitute(routine->bodies.first(), arguments) + QLatin1Char(')');
            } else if (hostSchemas().contains(parts.first())) {
                out += parts.first() + QLatin1StringView("__") + parts.mid(1).join(QLatin1Char('.'));
            } else {
                out += parts.join(QLatin1Char('.'));
            }
            continue;
        }

        const QString word = parts.first();
        if (word == QLatin1StringView("SYSDATE") && !called) {
            const auto routine = m_routines.find(word);
            out += QLatin1Char('(')
                   + (routine && !routine->bodies.isEmpty() ? routine->bodies.first() : defaultSysdate)
                   + QLatin1Char(')');
        } else if (called && functionNames().contains(word)) {
            out += functionNames().value(word);
        } else if (word == QLatin1StringView("MINUS")) {
            out += QStringLiteral("EXCEPT");
        } else if (word == QLatin1StringView("FROM") && after >= 0 && tokens.at(after).isWord(QLatin1StringView("DUAL"))
                   && chainEnd(tokens, after) == after && endsFromDual(tokens, after)) {
            i = after;
        } else if (word == QLatin1StringView("DELETE") && i == sig.first()
                   && (after < 0 || !tokens.at(after).isWord(QLatin1StringView("FROM")))) {
            out += QStringLiteral("DELETE FROM");
        } else {
            out += word;
        }
    }
    return out;
}

} // namespace korva::db
