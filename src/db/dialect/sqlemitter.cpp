#include "db/dialect/sqlemitter.h"

#include "db/dberror.h"
#include "db/dialect/routinecatalog.h"
#include "db/dialect/sqlnames.h"

#include <algorithm>

namespace korva::db {

namespace {

using Kind = SqlToken::Kind;

// Oracle built-ins that SQLite lacks or reads differently, by the name of
// the function that stands in for them.
const QHash<QString, QString> &functionNames()
{
    // Looked up only on the SQLite path, after the word has been folded to upper case; NVL never
    // reaches this table on PostgreSQL, where writeServerCall writes COALESCE.
    static const QHash<QString, QString> names{
            {QStringLiteral("NVL"), QStringLiteral("IFNULL")},
            {QStringLiteral("DECODE"), QStringLiteral("KORVA_DECODE")},
            {QStringLiteral("RPAD"), QStringLiteral("KORVA_RPAD")},
            {QStringLiteral("TO_DATE"), QStringLiteral("KORVA_TO_DATE")},
            {QStringLiteral("SUBSTR"), QStringLiteral("KORVA_SUBSTR")},
            {QStringLiteral("UPPER"), QStringLiteral("KORVA_UPPER")},
            {QStringLiteral("LOWER"), QStringLiteral("KORVA_LOWER")},
            {QStringLiteral("REGEXP_SUBSTR"), QStringLiteral("KORVA_REGEXP_SUBSTR")},
    };
    return names;
}

// Written for a bare SYSDATE on SQLite when the catalogue has no SYSDATE routine or that routine
// has no body.
const QString defaultSysdate = QStringLiteral("DATETIME('now', 'localtime')");

bool isAnyWord(const SqlToken &token, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (token.isWord(QLatin1StringView(word)))
            return true;
    }
    return false;
}

// Oracle folds a name written without quotes to upper case, PostgreSQL to
// lower case: a quoted name in upper case ("DESCRICAO", as the list's sort
// writes it) is the unquoted name on either, so the server is given it in
// lower case. A quoted name with a small letter is taken as written.
QString serverQuotedName(const QString &quoted)
{
    // Applied only to quoted-identifier tokens: "DESCRICAO" (with its quotes) becomes "descricao",
    // while "Descricao" stays as written.
    if (!quoted.startsWith(u'"') || quoted != quoted.toUpper())
        return quoted;
    return quoted.toLower();
}

bool startsLine(const QString &text)
{
    return text.startsWith(QLatin1Char('\n')) || text.startsWith(QLatin1Char('\r'));
}

} // namespace

SqlEmitter::SqlEmitter(const TokenIndex &index, TokenRange statement, const RoutineCatalog &routines)
    : SqlEmitter(index, statement)
{
    m_routines = &routines;
}

SqlEmitter::SqlEmitter(const TokenIndex &index, TokenRange statement)
    : m_index(index)
    , m_routines(nullptr)
{
    // -1 when the statement has nothing significant; the constructor then looks for no alias.
    m_first = index.nextSignificant(statement.begin, statement.end);
    if (m_first < 0)
        return;
    // The significant token `count` places after the first.
    const auto significant = [&](int count) {
        // significant(0) is m_first itself; for "INSERT INTO T", significant(2) is T; -1 once the
        // statement runs out.
        qsizetype at = m_first;
        for (int i = 0; i < count && at >= 0; ++i)
            at = index.nextSignificant(at + 1, statement.end);
        return at;
    };
    // Oracle names a table's alias without AS; SQLite wants none in INSERT
    // and AS in UPDATE and DELETE.
    const auto aliasAfterTable = [&](int tablePosition) -> qsizetype {
        // The alias is the first significant token after the whole dotted name: in "UPDATE KORVA.T
        // X SET", chainEnd passes over "KORVA.T" and the alias is X.
        const qsizetype table = significant(tablePosition);
        if (table < 0 || index.at(table).kind != Kind::Identifier)
            return -1;
        const qsizetype alias = index.nextSignificant(index.chainEnd(table, statement.end) + 1,
                                                      statement.end);
        return alias >= 0 && index.at(alias).kind == Kind::Identifier ? alias : -1;
    };
    const SqlToken &first = index.at(m_first);
    if (first.isWord(QLatin1StringView("INSERT"))) {
        const qsizetype alias = aliasAfterTable(2);
        // These words may follow the table where no alias is written. A found INSERT alias is
        // dropped from the output and kept in upper case, so that "A.COL" in the statement is
        // written as "COL".
        if (alias >= 0 && !isAnyWord(index.at(alias), {"VALUES", "SELECT", "WITH", "DEFAULT"})) {
            m_droppedAlias = alias;
            m_insertAlias = sqlnames::asciiUpper(index.at(alias).text);
        }
    } else if (first.isWord(QLatin1StringView("UPDATE"))) {
        const qsizetype alias = aliasAfterTable(1);
        // For UPDATE and DELETE the alias stays and stepStatement writes "AS " before it; an alias
        // that already follows AS is left alone.
        if (alias >= 0 && !isAnyWord(index.at(alias), {"SET", "AS"}))
            m_aliasNeedsAs = alias;
    } else if (first.isWord(QLatin1StringView("DELETE"))) {
        // Without FROM the table sits one place earlier; stepStatement adds the FROM when it
        // writes DELETE.
        const qsizetype second = significant(1);
        const bool from = second >= 0 && index.at(second).isWord(QLatin1StringView("FROM"));
        const qsizetype alias = aliasAfterTable(from ? 2 : 1);
        if (alias >= 0 && !isAnyWord(index.at(alias), {"WHERE", "AS"}))
            m_aliasNeedsAs = alias;
    }
}

QString SqlEmitter::expression(TokenRange range)
{
    start();
    m_frames.push_back(statementFrame(range));
    return run();
}

QString SqlEmitter::body(const QString &body, const QList<TokenRange> &arguments)
{
    start();
    pushBody(body, arguments);
    return run();
}

QList<TokenRange> SqlEmitter::arguments(qsizetype open, qsizetype close) const
{
    // Only the tokens strictly between the brackets are split at commas; space tokens are then
    // trimmed from both ends of each argument.
    QList<TokenRange> arguments = m_index.split({open + 1, close}, QLatin1StringView(","));
    for (TokenRange &argument : arguments) {
        while (argument.begin < argument.end && m_index.at(argument.begin).kind == Kind::Space)
            ++argument.begin;
        while (argument.end > argument.begin && m_index.at(argument.end - 1).kind == Kind::Space)
            --argument.end;
    }
    // "()" yields one argument with nothing significant in it; clearing it makes the call
    // argument-less, so a body's {1} then writes NULL.
    if (arguments.size() == 1
        && m_index.nextSignificant(arguments.first().begin, arguments.first().end) < 0)
        arguments.clear();
    return arguments;
}

void SqlEmitter::start()
{
    // m_bodies is kept, so a body tokenized in one call is reused by later calls.
    m_frames.clear();
    m_out.clear();
    m_inLineComment = false;
}

QString SqlEmitter::run()
{
    while (!m_frames.empty()) {
        // The reference is not used once a frame has been pushed: each step sets frame.position
        // before it pushes anything.
        Frame &frame = m_frames.back();
        if (frame.kind == Frame::Kind::Text) {
            // Copied before pop_back, which destroys the frame the text belongs to.
            const QString text = frame.text;
            m_frames.pop_back();
            write(text);
        } else if (frame.position >= frame.end) {
            m_frames.pop_back();
        } else if (frame.kind == Frame::Kind::Body) {
            stepBody(frame);
        } else {
            stepStatement(frame);
        }
    }
    return m_out;
}

SqlEmitter::Frame SqlEmitter::statementFrame(TokenRange range)
{
    Frame frame;
    frame.kind = Frame::Kind::Statement;
    frame.position = range.begin;
    frame.end = range.end;
    return frame;
}

SqlEmitter::Frame SqlEmitter::textFrame(const QString &text)
{
    Frame frame;
    frame.text = text;
    return frame;
}

void SqlEmitter::pushBody(const QString &body, const QList<TokenRange> &arguments)
{
    // Each distinct body text is tokenized once; frames share the tokens through the cached
    // pointer.
    auto tokens = m_bodies.value(body);
    if (!tokens) {
        tokens = std::make_shared<const SqlTokens>(SqlTokenizer::tokenize(body));
        m_bodies.insert(body, tokens);
    }
    Frame frame;
    frame.kind = Frame::Kind::Body;
    frame.end = tokens->size();
    frame.bodyTokens = std::move(tokens);
    frame.arguments = arguments;
    m_frames.push_back(std::move(frame));
}

// {1}, {2}... stand for the call's arguments; the rest is copied.
void SqlEmitter::stepBody(Frame &frame)
{
    const SqlTokens &tokens = *frame.bodyTokens;
    const qsizetype i = frame.position;
    // Only the exact sequence "{", number, "}" is a placeholder; "{x}" or a lone brace is copied
    // as written.
    if (i + 2 < frame.end && tokens.at(i).isSymbol(QLatin1StringView("{"))
        && tokens.at(i + 1).kind == Kind::Number
        && tokens.at(i + 2).isSymbol(QLatin1StringView("}"))) {
        frame.position = i + 3;
        // {1} is index 0; {0}, or {3} with two arguments, is out of range and writes NULL.
        const int index = tokens.at(i + 1).text.toInt() - 1;
        if (index < 0 || index >= frame.arguments.size()) {
            write(QStringLiteral("NULL"));
            return;
        }
        const TokenRange argument = frame.arguments.at(index);
        // The argument runs as a Statement frame, so its own tokens are rewritten too; the ")"
        // goes on the stack first so that it comes out after the argument.
        write(QStringLiteral("("));
        m_frames.push_back(textFrame(QStringLiteral(")")));
        m_frames.push_back(statementFrame(argument));
        return;
    }
    frame.position = i + 1;
    write(tokens.at(i).text, tokens.at(i).kind);
}

void SqlEmitter::stepStatement(Frame &frame)
{
    const qsizetype i = frame.position;
    const qsizetype end = frame.end;
    const SqlToken &token = m_index.at(i);
    // Advanced before any return, so a dropped alias still moves the walk on by one token.
    frame.position = i + 1;
    if (i == m_droppedAlias)
        return;
    if (i == m_aliasNeedsAs)
        write(QStringLiteral("AS "));
    if (token.kind != Kind::Identifier) {
        // Both checks run on the PostgreSQL path only. "(+)" means "(", then "+", then the ")"
        // that closes this "(" with nothing significant between; such a join is refused, not
        // passed on.
        if (!m_routines && token.isSymbol(QLatin1StringView("("))) {
            const qsizetype plus = m_index.nextSignificant(i + 1, end);
            if (plus >= 0 && m_index.at(plus).isSymbol(QLatin1StringView("+"))
                && m_index.closing(i) == m_index.nextSignificant(plus + 1, end))
                throw DbError(QStringLiteral("The Oracle outer join \"(+)\" has no PostgreSQL "
                                             "form here: write the join as LEFT JOIN"));
            noteUnnamedSubquery(i, end);
        }
        if (!m_routines && token.kind == Kind::QuotedIdentifier) {
            write(serverQuotedName(token.text), token.kind);
            return;
        }
        write(token.text, token.kind);
        if (!m_routines && token.isSymbol(QLatin1StringView(")")))
            nameSubquery(i);
        return;
    }
    // A dotted name is taken whole, identifiers two tokens apart: "korva_fis.cte_regra" gives
    // [KORVA_FIS, CTE_REGRA].
    const qsizetype last = m_index.chainEnd(i, end);
    QStringList parts;
    for (qsizetype p = i; p <= last; p += 2)
        parts.append(sqlnames::asciiUpper(m_index.at(p).text));
    const qsizetype after = m_index.nextSignificant(last + 1, end);
    const bool called = after >= 0 && m_index.at(after).isSymbol(QLatin1StringView("("));

    if (parts.size() > 1) {
        // The whole chain is consumed; the walk resumes after its last part.
        frame.position = last + 1;
        const QString name = parts.join(QLatin1Char('.'));
        // "KORVA.SEQ_X.NEXTVAL" writes KORVA_NEXTVAL('KORVA.SEQ_X') on SQLite and
        // NEXTVAL('KORVA.SEQ_X') on PostgreSQL.
        if (parts.last() == QLatin1StringView("NEXTVAL")) {
            write(QStringLiteral("%1('%2')")
                          .arg(m_routines ? QStringLiteral("KORVA_NEXTVAL")
                                          : QStringLiteral("NEXTVAL"),
                               parts.mid(0, parts.size() - 1).join(QLatin1Char('.'))));
        } else if (!m_insertAlias.isEmpty() && parts.size() == 2 && parts.first() == m_insertAlias) {
            // With "INSERT INTO T A (A.X)", parts [A, X] match the dropped alias A and only X is
            // written.
            write(parts.last());
        } else if (!m_routines) {
            // A package routine is a server function of its schema.
            if (parts.size() == 3 && sqlnames::isHostSchema(parts.first()))
                write(QStringLiteral("%1.%2__%3%4")
                              .arg(parts[0],
                                   parts[1],
                                   parts[2],
                                   called ? QString() : QStringLiteral("()")));
            else
                write(name);
        } else if (const auto routine = m_routines->find(name);
                   routine && routine->kind == Routine::Kind::Function
                   && !routine->bodies.isEmpty()) {
            // A function routine is inlined: its first body is written in brackets with the call's
            // arguments in place. When the call's ")" lies outside the statement, or the name is
            // not called at all, it gets no arguments, and any brackets are then written as
            // ordinary tokens.
            QList<TokenRange> arguments;
            if (called) {
                const qsizetype close = m_index.closing(after);
                if (close >= 0 && close < end) {
                    arguments = this->arguments(after, close);
                    frame.position = close + 1;
                }
            }
            write(QStringLiteral("("));
            m_frames.push_back(textFrame(QStringLiteral(")")));
            pushBody(routine->bodies.first(), arguments);
        } else if (sqlnames::isHostSchema(parts.first())) {
            // A dotted name whose first part sqlnames::isHostSchema accepts becomes a table name:
            // KORVA_FIS.CTE_REGRA gives KORVA_FIS__CTE_REGRA, and any further parts stay dotted
            // after it.
            write(parts.first() + QLatin1StringView("__") + parts.mid(1).join(QLatin1Char('.')));
        } else {
            write(name);
        }
        return;
    }

    const QString &word = parts.first();
    if (!m_routines && word == QLatin1StringView("SYSDATE") && !called) {
        write(QStringLiteral("SYSDATE()")); // the host's clock, with its offset
    } else if (!m_routines && called && writeServerCall(word, after, end, frame)) {
        return;
    } else if (m_routines && word == QLatin1StringView("SYSDATE") && !called) {
        // The catalogue's SYSDATE body wins over defaultSysdate; either is bracketed and gets no
        // arguments.
        const auto routine = m_routines->find(word);
        write(QStringLiteral("("));
        m_frames.push_back(textFrame(QStringLiteral(")")));
        pushBody(routine && !routine->bodies.isEmpty() ? routine->bodies.first() : defaultSysdate,
                 {});
    } else if (word == QLatin1StringView("USER") && !called) {
        // The session's user, as the host named it when it opened the session.
        write(m_routines ? QStringLiteral(
                      "(SELECT USER_NAME FROM KORVA__KORVA_SESSION_USER WHERE ID = 1)")
                         : QStringLiteral("KORVA.SESSION_USER_NAME()"));
    } else if (m_routines && called && functionNames().contains(word)) {
        // Only the name changes; the bracketed arguments follow as ordinary tokens and are
        // rewritten in turn.
        write(functionNames().value(word));
    } else if (word == QLatin1StringView("MINUS")) {
        write(QStringLiteral("EXCEPT"));
    } else if (word == QLatin1StringView("FROM") && after >= 0
               && m_index.at(after).isWord(QLatin1StringView("DUAL"))
               && m_index.chainEnd(after, end) == after && endsFromDual(after, end)) {
        // Both FROM and DUAL are skipped. DUAL must be a plain name, not the start of a dotted
        // chain, and only what endsFromDual accepts may follow it; this holds on both paths.
        frame.position = after + 1;
    } else if (word == QLatin1StringView("DELETE") && i == m_first
               && (after < 0 || !m_index.at(after).isWord(QLatin1StringView("FROM")))) {
        // Only the statement's first word is matched, which is where the constructor counted the
        // missing FROM.
        write(QStringLiteral("DELETE FROM"));
    } else if (m_routines && word == QLatin1StringView("FOR") && after >= 0
               && m_index.at(after).isWord(QLatin1StringView("UPDATE"))
               && m_index.nextSignificant(after + 1, end) < 0) {
        // SQLite locks the whole file: the write transaction a locking read
        // runs in already keeps every other writer out.
        frame.position = after + 1;
    } else {
        write(word);
    }
}

// False when the call's ")" lies outside the statement; the word is then written as is and the
// call is left unchanged.
bool SqlEmitter::writeServerCall(const QString &word, qsizetype open, qsizetype end, Frame &frame)
{
    const qsizetype close = m_index.closing(open);
    if (close < 0 || close >= end)
        return false;
    const QList<TokenRange> arguments = this->arguments(open, close);
    // Skips the whole original call and writes the given frames in their listed order.
    const auto replace = [&](std::vector<Frame> frames) {
        frame.position = close + 1;
        pushInOrder(std::move(frames));
        return true;
    };
    if (word == QLatin1StringView("NVL")) {
        write(QStringLiteral("COALESCE")); // the arguments follow as written
        return true;
    }
    if (word == QLatin1StringView("INSTR")) {
        if (arguments.size() != 2)
            throw DbError(QStringLiteral("INSTR with a start or an occurrence has no PostgreSQL "
                                         "form here"));
        // INSTR(a, b) becomes STRPOS(a, b), each argument rewritten in its own frame.
        return replace({textFrame(QStringLiteral("STRPOS(")),
                        statementFrame(arguments[0]),
                        textFrame(QStringLiteral(", ")),
                        statementFrame(arguments[1]),
                        textFrame(QStringLiteral(")"))});
    }
    // Oracle reads a number given to UPPER or LOWER (a lookup searching a
    // code column) as its text; the server has them for text alone.
    if ((word == QLatin1StringView("UPPER") || word == QLatin1StringView("LOWER"))
        && arguments.size() == 1)
        return replace({textFrame(word + QStringLiteral("(CAST(")),
                        statementFrame(arguments[0]),
                        textFrame(QStringLiteral(" AS TEXT))"))});
    // Oracle's DATE keeps the time of day; the server's TO_DATE drops it.
    if (word == QLatin1StringView("TO_DATE"))
        return replace({textFrame(QStringLiteral("CAST(TO_TIMESTAMP")),
                        statementFrame({open, close + 1}),
                        textFrame(QStringLiteral(" AS TIMESTAMP(0))"))});
    // After the expression come pairs of search value and result; one argument left over after the
    // pairs is the default.
    if (word == QLatin1StringView("DECODE")) {
        if (arguments.size() < 3)
            throw DbError(
                    QStringLiteral("DECODE needs an expression, a search value and a result"));
        // The whole call is skipped; pushDecode writes it again from its arguments.
        frame.position = close + 1;
        pushDecode(arguments);
        return true;
    }
    return false;
}

// DECODE(e, s1, r1, ..., default): the first search value equal to e, null
// equal to null as in Oracle, gives the result.
void SqlEmitter::pushDecode(const QList<TokenRange> &arguments)
{
    std::vector<Frame> frames{textFrame(QStringLiteral("CASE"))};
    qsizetype pair = 1;
    // DECODE(e, 1, 'a', 'b'): pair 1 gives WHEN (e) IS NOT DISTINCT FROM (1) THEN ('a'); pair 3
    // fails 4 < 4 and becomes ELSE ('b'). The expression is written again for every pair.
    for (; pair + 1 < arguments.size(); pair += 2) {
        frames.push_back(textFrame(QStringLiteral(" WHEN (")));
        frames.push_back(statementFrame(arguments[0]));
        frames.push_back(textFrame(QStringLiteral(") IS NOT DISTINCT FROM (")));
        frames.push_back(statementFrame(arguments[pair]));
        frames.push_back(textFrame(QStringLiteral(") THEN (")));
        frames.push_back(statementFrame(arguments[pair + 1]));
        frames.push_back(textFrame(QStringLiteral(")")));
    }
    // Without a default, CASE gives null when no pair matches.
    if (pair < arguments.size()) {
        frames.push_back(textFrame(QStringLiteral(" ELSE (")));
        frames.push_back(statementFrame(arguments[pair]));
        frames.push_back(textFrame(QStringLiteral(")")));
    }
    frames.push_back(textFrame(QStringLiteral(" END")));
    pushInOrder(std::move(frames));
}

void SqlEmitter::noteUnnamedSubquery(qsizetype open, qsizetype end)
{
    // Only a bracket right after FROM or JOIN whose first word is SELECT or WITH is taken for a
    // subquery.
    const qsizetype before = m_index.lastSignificant({0, open});
    const qsizetype inside = m_index.nextSignificant(open + 1, end);
    if (before < 0 || inside < 0 || !isAnyWord(m_index.at(before), {"FROM", "JOIN"})
        || !isAnyWord(m_index.at(inside), {"SELECT", "WITH"}))
        return;
    const qsizetype close = m_index.closing(open);
    const qsizetype after = close < 0 ? -1 : m_index.nextSignificant(close + 1, end);
    // An identifier after the ")" names the subquery unless it is one of these words, which may
    // follow a subquery that has no name.
    const bool named = after >= 0 && m_index.at(after).kind == Kind::Identifier
                       && !isAnyWord(m_index.at(after),
                                     {"WHERE",
                                      "GROUP",
                                      "ORDER",
                                      "HAVING",
                                      "UNION",
                                      "MINUS",
                                      "EXCEPT",
                                      "INTERSECT",
                                      "LEFT",
                                      "RIGHT",
                                      "INNER",
                                      "FULL",
                                      "CROSS",
                                      "JOIN",
                                      "ON",
                                      "FOR",
                                      "CONNECT",
                                      "START"});
    // The ")" position is kept so that nameSubquery adds a name when that bracket is written.
    if (close >= 0 && !named)
        m_unnamedSubqueries.push_back(close);
}

void SqlEmitter::nameSubquery(qsizetype close)
{
    const auto it = std::find(m_unnamedSubqueries.begin(), m_unnamedSubqueries.end(), close);
    if (it == m_unnamedSubqueries.end())
        return;
    m_unnamedSubqueries.erase(it);
    // The name carries the ")" position, so each subquery of one statement gets its own, e.g.
    // KORVA_SUBQUERY_17.
    write(QStringLiteral(" KORVA_SUBQUERY_%1").arg(close));
}

// The work list is a stack: the first to be written goes on last.
void SqlEmitter::pushInOrder(std::vector<Frame> frames)
{
    // Pushed in reverse, so that the first frame of the list ends up on top.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        m_frames.push_back(std::move(*it));
}

// FROM DUAL adds nothing to a SELECT in SQLite, so it goes when nothing
// but the end of the query follows it.
bool SqlEmitter::endsFromDual(qsizetype dual, qsizetype end) const
{
    // FROM DUAL goes when nothing follows, or a ";", a ")" closing an enclosing bracket, or a word
    // that starts a further clause.
    const qsizetype after = m_index.nextSignificant(dual + 1, end);
    if (after < 0)
        return true;
    const SqlToken &token = m_index.at(after);
    return token.isSymbol(QLatin1StringView(";")) || token.isSymbol(QLatin1StringView(")"))
           || isAnyWord(
                   token,
                   {"WHERE", "UNION", "ORDER", "GROUP", "MINUS", "INTERSECT", "EXCEPT", "HAVING"});
}

// A line comment runs to the end of its line: whatever is written after
// one starts on a new line, so that it is never swallowed.
void SqlEmitter::write(const QString &text, SqlToken::Kind kind)
{
    // Empty text writes nothing and keeps the line-comment state.
    if (text.isEmpty())
        return;
    if (m_inLineComment && !startsLine(text))
        m_out += QLatin1Char('\n');
    m_out += text;
    // Each write records only whether its own text was a line comment, so the break is added once,
    // before the next text.
    m_inLineComment = kind == Kind::LineComment;
}

} // namespace korva::db
