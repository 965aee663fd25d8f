#pragma once

#include "db/dialect/tokenindex.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace korva::db {

class RoutineCatalog;

// Writes the SQLite text of one statement of the Oracle dialect: host
// names mapped to their tables, built-ins to their stand-ins, and a host
// function replaced by its body with the call's arguments put in. Nested
// calls are followed on a work list of its own, not on the call stack, so
// depth costs neither time nor stack.
//
// Or, made without routines, its PostgreSQL text: host names stay schema
// names, a package routine SCHEMA.PKG.NAME is the server function
// SCHEMA.PKG__NAME, sequences and SYSDATE are the server's functions, and
// NVL, DECODE, INSTR and TO_DATE are written in the server's words. A
// construct with no such form (the "(+)" outer join) raises DbError naming it.
class SqlEmitter
{
public:
    // `statement` is the whole statement, whose first words decide how
    // table aliases are written.
    SqlEmitter(const TokenIndex &index, TokenRange statement, const RoutineCatalog &routines);
    // For PostgreSQL.
    SqlEmitter(const TokenIndex &index, TokenRange statement);

    // The statement's tokens in `range`, rewritten.
    QString expression(TokenRange range);
    // A routine body (SQLite text) with {1}, {2}... replaced by the
    // rewritten arguments, NULL for an argument the call lacks.
    QString body(const QString &body, const QList<TokenRange> &arguments);

    // The arguments between the bracket at `open` and the one at `close`,
    // blanks trimmed; none for an empty bracket.
    QList<TokenRange> arguments(qsizetype open, qsizetype close) const;

private:
    struct Frame
    {
        enum class Kind { Statement, Body, Text };
        Kind kind = Kind::Text;
        qsizetype position = 0;
        qsizetype end = 0;
        std::shared_ptr<const SqlTokens> bodyTokens;
        QList<TokenRange> arguments;
        QString text;
    };

    static Frame statementFrame(TokenRange range);
    static Frame textFrame(const QString &text);

    void start();
    QString run();
    void stepStatement(Frame &frame);
    void stepBody(Frame &frame);
    void pushBody(const QString &body, const QList<TokenRange> &arguments);
    void write(const QString &text, SqlToken::Kind kind = SqlToken::Kind::Symbol);
    bool endsFromDual(qsizetype dual, qsizetype end) const;
    // The server's form of a call of `word` with the bracket at `open`; false
    // when the call stays as written.
    bool writeServerCall(const QString &word, qsizetype open, qsizetype end, Frame &frame);
    void pushDecode(const QList<TokenRange> &arguments);
    void pushInOrder(std::vector<Frame> frames);
    // PostgreSQL 15 wants a name for a sub-query in FROM, Oracle does not.
    void noteUnnamedSubquery(qsizetype open, qsizetype end);
    void nameSubquery(qsizetype close);

    const TokenIndex &m_index;
    const RoutineCatalog *m_routines; // null when the statement is for PostgreSQL
    qsizetype m_first = -1;           // first significant token of the statement
    qsizetype m_droppedAlias = -1;    // the alias an INSERT may not name
    qsizetype m_aliasNeedsAs = -1;    // the alias UPDATE and DELETE want after AS
    QString m_insertAlias;
    std::vector<qsizetype> m_unnamedSubqueries; // their closing brackets
    QHash<QString, std::shared_ptr<const SqlTokens>> m_bodies;
    std::vector<Frame> m_frames;
    QString m_out;
    bool m_inLineComment = false;
};

} // namespace korva::db
