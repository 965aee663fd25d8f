#include "db/dialect/sqlrewriter.h"

#include "db/dialect/routinecatalog.h"
#include "db/dialect/sqlemitter.h"
#include "db/dialect/sqlnames.h"
#include "db/dialect/sqlquote.h"
#include "db/dialect/tokenindex.h"

#include <optional>
#include <utility>
#include <vector>

namespace korva::db {

namespace {

// A closing semicolon is the statement's end, not part of it.
TokenRange withoutClosingSemicolons(const TokenIndex &index, TokenRange range)
{
    for (qsizetype last = index.lastSignificant(range);
         last >= 0 && index.at(last).isSymbol(QLatin1StringView(";"));
         last = index.lastSignificant(range))
        range.end = last;
    return range;
}

// On the server a host procedure is a function that returns nothing: the
// statement that calls it, or nothing when the statement calls none.
std::optional<QStringList> serverProcedureCall(const TokenIndex &index,
                                               TokenRange range,
                                               qsizetype start)
{
    if (index.at(start).kind != SqlToken::Kind::Identifier)
        return std::nullopt;
    const qsizetype last = index.chainEnd(start, range.end);
    if (last == start || !sqlnames::isHostSchema(sqlnames::asciiUpper(index.at(start).text)))
        return std::nullopt;
    const qsizetype after = index.nextSignificant(last + 1, range.end);
    if (after >= 0) {
        const qsizetype close = index.closing(after);
        if (!index.at(after).isSymbol(QLatin1StringView("(")) || close < 0 || close >= range.end
            || index.nextSignificant(close + 1, range.end) >= 0)
            return std::nullopt;
    }
    const QString call = SqlEmitter(index, range).expression(range).trimmed();
    // SCHEMA.PROCEDURE alone is a name; SCHEMA.PKG.PROCEDURE came out a call.
    const bool bare = after < 0 && (last - start) / 2 + 1 == 2;
    return QStringList{QStringLiteral("SELECT ") + call + (bare ? QStringLiteral("()") : QString())};
}

// The bodies of a host procedure called by the statement, or a statement
// that fails naming a host procedure the file lacks; nothing when the
// statement calls no procedure.
std::optional<QStringList> procedureCall(const TokenIndex &index,
                                         TokenRange range,
                                         qsizetype start,
                                         const RoutineCatalog &routines)
{
    if (index.at(start).kind != SqlToken::Kind::Identifier)
        return std::nullopt;
    const qsizetype last = index.chainEnd(start, range.end);
    const qsizetype after = index.nextSignificant(last + 1, range.end);
    SqlEmitter emitter(index, range, routines);
    QList<TokenRange> arguments;
    if (after >= 0) {
        if (!index.at(after).isSymbol(QLatin1StringView("(")))
            return std::nullopt;
        const qsizetype close = index.closing(after);
        if (close < 0 || close >= range.end || index.nextSignificant(close + 1, range.end) >= 0)
            return std::nullopt;
        arguments = emitter.arguments(after, close);
    }
    QStringList parts;
    for (qsizetype p = start; p <= last; p += 2)
        parts.append(sqlnames::asciiUpper(index.at(p).text));
    const QString name = parts.join(QLatin1Char('.'));
    const auto routine = routines.find(name);
    if (!routine || routine->kind != Routine::Kind::Procedure) {
        if (parts.size() > 1 && sqlnames::isHostSchema(parts.first()))
            return QStringList{
                    QStringLiteral("SELECT KORVA_RAISE(%1)")
                            .arg(quotedText(
                                    QStringLiteral("procedure %1 does not exist").arg(name)))};
        return std::nullopt;
    }
    QStringList statements;
    for (const QString &body : routine->bodies)
        statements.append(emitter.body(body, arguments));
    return statements;
}

// SET ROLE: roles do not exist here; the password goes nowhere.
bool isSetRole(const TokenIndex &index, TokenRange range, qsizetype first)
{
    if (!index.at(first).isWord(QLatin1StringView("SET")))
        return false;
    const qsizetype second = index.nextSignificant(first + 1, range.end);
    return second >= 0 && index.at(second).isWord(QLatin1StringView("ROLE"));
}

// NULL alone: the empty step of a block.
bool isEmptyStep(const TokenIndex &index, TokenRange range, qsizetype first)
{
    return first == index.lastSignificant(range)
           && index.at(first).isWord(QLatin1StringView("NULL"));
}

// The steps of a BEGIN ... END block, when the statement is one.
std::optional<QList<TokenRange>> blockSteps(const TokenIndex &index,
                                            TokenRange range,
                                            qsizetype first)
{
    const qsizetype last = index.lastSignificant(range);
    if (!index.at(first).isWord(QLatin1StringView("BEGIN")) || last == first
        || index.closing(first) != last)
        return std::nullopt;
    return index.split({first + 1, last}, QLatin1StringView(";"));
}

// A step that is neither a block nor skipped: a procedure's bodies, or the
// statement itself in SQLite's words; on the server (no routines) in the
// server's words.
QStringList rewrittenStep(const TokenIndex &index,
                          TokenRange range,
                          qsizetype first,
                          const RoutineCatalog *routines)
{
    if (!routines) {
        if (auto call = serverProcedureCall(index, range, first))
            return *std::move(call);
        return {SqlEmitter(index, range).expression(range).trimmed()};
    }
    if (auto call = procedureCall(index, range, first, *routines))
        return *std::move(call);
    return {SqlEmitter(index, range, *routines).expression(range).trimmed()};
}

} // namespace

SqlRewriter::SqlRewriter(const RoutineCatalog &routines)
    : m_routines(&routines)
{}

SqlRewriter::SqlRewriter() = default;

QStringList SqlRewriter::statements(const QString &oracleSql)
{
    const TokenIndex index(SqlTokenizer::tokenize(oracleSql));
    QStringList result;
    // Blocks within blocks are taken from a work list, innermost last, so
    // that the steps come out in the order they were written.
    std::vector<TokenRange> work{{0, index.size()}};
    while (!work.empty()) {
        const TokenRange range = withoutClosingSemicolons(index, work.back());
        work.pop_back();
        const qsizetype first = index.nextSignificant(range.begin, range.end);
        if (first < 0 || isSetRole(index, range, first) || isEmptyStep(index, range, first))
            continue;
        if (const auto steps = blockSteps(index, range, first)) {
            work.insert(work.end(), steps->crbegin(), steps->crend());
            continue;
        }
        result += rewrittenStep(index, range, first, m_routines);
    }
    return result;
}

} // namespace korva::db
