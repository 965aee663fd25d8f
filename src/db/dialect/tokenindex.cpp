/*
 * Precomputes the lookups the rewriter repeats: the next and previous significant token of each
 * position, and the partner that closes each opener. Two linear sweeps fill the neighbour tables,
 * and one pass with stacks fills the closing table. Brackets and BEGIN/CASE…END use separate
 * stacks, so one kind never closes the other. Neighbour and partner queries are then table reads.
 * chainEnd and split still walk forward, but split jumps over whole bracketed or block regions
 * using the closing table.
 */
#include "db/dialect/tokenindex.h"

namespace korva::db {

namespace {

enum class Role { Other, OpenBracket, CloseBracket, OpenBlock, CloseBlock };

Role roleOf(const SqlToken &token)
{
    if (token.isSymbol(QLatin1StringView("(")))
        return Role::OpenBracket;
    if (token.isSymbol(QLatin1StringView(")")))
        return Role::CloseBracket;
    // CASE counts as a block opener because it is closed by END, like BEGIN.
    if (token.isWord(QLatin1StringView("BEGIN")) || token.isWord(QLatin1StringView("CASE")))
        return Role::OpenBlock;
    if (token.isWord(QLatin1StringView("END")))
        return Role::CloseBlock;
    return Role::Other;
}

} // namespace

TokenIndex::TokenIndex(SqlTokens tokens)
    : m_tokens(std::move(tokens))
    , m_next(std::size_t(m_tokens.size()) + 1, m_tokens.size())
    , m_previous(std::size_t(m_tokens.size()) + 1, -1)
    , m_closing(std::size_t(m_tokens.size()), -1)
{
    const qsizetype n = m_tokens.size();
    // This backward sweep stores the first significant token at or after each index, with the
    // sentinel n at index n. For tokens [space, SELECT, space], m_next is [1, 1, 3, 3].
    for (qsizetype i = n - 1; i >= 0; --i)
        m_next[std::size_t(i)] = m_tokens.at(i).isSignificant() ? i : m_next[std::size_t(i) + 1];
    // This forward sweep is shifted by one, so m_previous[i] is the last significant token before
    // i. In the same example, m_previous is [-1, -1, 1, 1].
    for (qsizetype i = 0; i < n; ++i)
        m_previous[std::size_t(i) + 1] = m_tokens.at(i).isSignificant()
                                                 ? i
                                                 : m_previous[std::size_t(i)];

    // Brackets and blocks pair up on their own, as a reader counts them.
    std::vector<qsizetype> brackets;
    std::vector<qsizetype> blocks;
    // In "( BEGIN )", the ")" still closes "(" while BEGIN stays unmatched. Closers with no open
    // partner are ignored, and their openers keep -1.
    for (qsizetype i = 0; i < n; ++i) {
        switch (roleOf(m_tokens.at(i))) {
        case Role::OpenBracket:
            brackets.push_back(i);
            break;
        case Role::OpenBlock:
            blocks.push_back(i);
            break;
        case Role::CloseBracket:
            if (!brackets.empty()) {
                m_closing[std::size_t(brackets.back())] = i;
                brackets.pop_back();
            }
            break;
        case Role::CloseBlock:
            if (!blocks.empty()) {
                m_closing[std::size_t(blocks.back())] = i;
                blocks.pop_back();
            }
            break;
        case Role::Other:
            break;
        }
    }
}

qsizetype TokenIndex::nextSignificant(qsizetype from, qsizetype end) const
{
    // An empty range has no significant token.
    if (from >= end)
        return -1;
    const qsizetype next = m_next[std::size_t(from)];
    // The sentinel value n, or any index at or past end, means nothing lies in range.
    return next < end ? next : -1;
}

qsizetype TokenIndex::lastSignificant(TokenRange range) const
{
    // Thanks to the shifted table, m_previous[end] is the last significant token before end.
    const qsizetype last = m_previous[std::size_t(range.end)];
    return last >= range.begin ? last : -1;
}

qsizetype TokenIndex::chainEnd(qsizetype start, qsizetype end) const
{
    qsizetype last = start;
    // Both the dot and the following name must lie before end. With a.b.c at positions 0 to 4 and
    // end 5, the result is 4.
    while (last + 2 < end && m_tokens.at(last + 1).isSymbol(QLatin1StringView("."))
           && m_tokens.at(last + 2).kind == SqlToken::Kind::Identifier)
        last += 2;
    return last;
}

QList<TokenRange> TokenIndex::split(TokenRange range, QLatin1StringView separator) const
{
    QList<TokenRange> parts;
    qsizetype start = range.begin;
    qsizetype i = range.begin;
    while (i < range.end) {
        const Role role = roleOf(m_tokens.at(i));
        // A nested region is skipped whole, so separators inside it never cut.
        if (role == Role::OpenBracket || role == Role::OpenBlock) {
            const qsizetype close = closing(i);
            // Unclosed: everything after it belongs to the last part.
            if (close < 0 || close >= range.end)
                break;
            i = close + 1;
            continue;
        }
        // With ",", the range "a, f(b, c), d" yields three parts: a, f(b, c) and d.
        if (m_tokens.at(i).isSymbol(separator)) {
            parts.append({start, i});
            start = i + 1;
        }
        ++i;
    }
    // There is always at least one part. An empty range yields one empty part, and a trailing
    // separator yields an empty last part.
    parts.append({start, range.end});
    return parts;
}

} // namespace korva::db
