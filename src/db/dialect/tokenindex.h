#pragma once

#include "db/dialect/sqltokenizer.h"

#include <QList>

#include <vector>

namespace korva::db {

// Tokens [begin, end) of a TokenIndex.
struct TokenRange
{
    qsizetype begin;
    qsizetype end;
};

// The tokens of one text with what the rewriter asks of them again and
// again worked out once: the next and previous significant token of every
// position and the closing partner of every bracket, BEGIN and CASE. So a
// statement is read in time proportional to its length however deeply it
// nests.
class TokenIndex
{
public:
    explicit TokenIndex(SqlTokens tokens);

    qsizetype size() const { return m_tokens.size(); }
    const SqlToken &at(qsizetype i) const { return m_tokens.at(i); }

    // First significant token in [from, end), -1 when none.
    qsizetype nextSignificant(qsizetype from, qsizetype end) const;
    // Last significant token of the range, -1 when none.
    qsizetype lastSignificant(TokenRange range) const;
    // The ")" or END that closes the "(", BEGIN or CASE at `open`; -1 when
    // nothing does.
    qsizetype closing(qsizetype open) const { return m_closing[std::size_t(open)]; }
    // Last token of a dotted name a.b.c that starts at `start` (no blanks
    // inside), not past `end`.
    qsizetype chainEnd(qsizetype start, qsizetype end) const;
    // The range cut at the `separator` symbols that lie outside its brackets
    // and blocks.
    QList<TokenRange> split(TokenRange range, QLatin1StringView separator) const;

private:
    SqlTokens m_tokens;
    std::vector<qsizetype> m_next;     // size + 1 entries; size() when none follows
    std::vector<qsizetype> m_previous; // size + 1 entries; -1 when none precedes
    std::vector<qsizetype> m_closing;
};

} // namespace korva::db
