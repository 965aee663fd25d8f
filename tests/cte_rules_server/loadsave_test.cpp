// Twenty users save their own CT-e rules at once on the server for 30
// seconds, each in a session of its own (rule_save_session), through the
// rules list and its detail screen. Afterwards every rule holds its
// session's last save, the history has one change per save, and the
// server's own checks of the tables and their indexes find nothing wrong.
#include "freshhostdatabase.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <map>
#include <memory>
#include <vector>

namespace {

// Sessions own disjoint, consecutive rule ids: session s saves 1001+3s to 1003+3s, so session 2
// saves 1007, 1008 and 1009. All 60 ids from 1001 to 1060 are created by the insert below.
constexpr int kSessions = 20;
constexpr int kRulesPerSession = 3;
constexpr int kFirstRule = 1001;
constexpr int kSeconds = 30;
// Starting twenty processes on a busy machine, and their last round.
constexpr int kGraceSeconds = 25;

// The number is one-based and padded to two digits, so session 0 is USUARIO01 and session 19 is
// USUARIO20. The history check's LIKE 'USUARIO%' depends on this prefix.
QString sessionUser(int session)
{
    return QStringLiteral("USUARIO%1").arg(session + 1, 2, 10, QLatin1Char('0'));
}

QStringList sessionRules(int session)
{
    QStringList ids;
    for (int i = 0; i < kRulesPerSession; ++i)
        ids << QString::number(kFirstRule + session * kRulesPerSession + i);
    return ids;
}

// What one session said it did.
struct SessionResult
{
    // This stays at -1 when the output has no SAVES line, which lowers the total and fails the
    // ASSERT_GE below.
    int saves = -1;
    std::map<int, QString> lastSaved;
};

// Words after the id are joined back with spaces, so "RULE 1004 USUARIO02 SAVE 7" stores
// "USUARIO02 SAVE 7" under 1004. RULE lines with fewer than three words are ignored, and a later
// line for the same id replaces an earlier one.
SessionResult readResult(const QString &output)
{
    SessionResult result;
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("SAVES"))
            result.saves = words.value(1).toInt();
        else if (words.first() == QLatin1String("RULE") && words.size() > 2)
            result.lastSaved[words.at(1).toInt()] = words.mid(2).join(QLatin1Char(' '));
    }
    return result;
}

// This runs on the server only, because it starts separate processes against the host's connection
// path and uses PostgreSQL's own checks.
class LoadSave : public ::testing::Test
{
protected:
    // Plain PostgreSQL, for the setup and the server's own checks.
    QSqlQuery exec(const QString &sql)
    {
        QSqlQuery query(m_host->connection());
        // A failed statement is recorded without stopping the test, and its query is still
        // returned, so callers read no rows.
        EXPECT_TRUE(query.exec(sql))
                << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return query;
    }
    QVariant scalar(const QString &sql)
    {
        QSqlQuery query = exec(sql);
        // With no row the result is an invalid QVariant, which toInt and toString turn into 0 and
        // an empty string.
        return query.next() ? query.value(0) : QVariant();
    }

    FreshHostDatabase m_host{FreshHostDatabase::Where::Server};
};

TEST_F(LoadSave, TwentySessionsSavingAtOnceLoseNothingAndLeaveTheTablesSound)
{
    // Each session's rules are copies of a sound demo rule.
    exec(QStringLiteral("INSERT INTO korva_fis.cte_regra SELECT (jsonb_populate_record(r, "
                        "jsonb_build_object('id_cte_regra', n, 'descricao', 'CARGA ' || n))).* "
                        "FROM korva_fis.cte_regra r, generate_series(%1, %2) n "
                        "WHERE r.id_cte_regra = 1")
                 .arg(kFirstRule)
                 .arg(kFirstRule + kSessions * kRulesPerSession - 1));
    // The count is taken after the copies are inserted, so the later comparison shows that the
    // sessions neither added nor deleted rows.
    const int rulesBefore = scalar(QStringLiteral("SELECT COUNT(*) FROM korva_fis.cte_regra"))
                                    .toInt();

    std::vector<std::unique_ptr<QProcess>> sessions;
    // Every process is started before any is waited on, so all twenty sessions run at the same
    // time. The arguments follow rule_save_session's CONNECTION USER SECONDS ID list.
    for (int s = 0; s < kSessions; ++s) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(KORVA_RULE_SAVE_SESSION),
                       {m_host->path(),
                        sessionUser(s),
                        QString::number(kSeconds),
                        sessionRules(s).join(QLatin1Char(','))});
        sessions.push_back(std::move(process));
    }
    // One deadline of 55 seconds covers all the waits, so later processes get only the time that
    // remains.
    const QDeadlineTimer deadline((kSeconds + kGraceSeconds) * 1000);
    std::vector<SessionResult> results;
    for (int s = 0; s < kSessions; ++s) {
        QProcess &process = *sessions[s];
        // The wait is clamped to at least 1 ms, so once the deadline has passed each remaining
        // process is only polled briefly.
        if (!process.waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 1)))) {
            // The process is killed and then waited on, so its exit status and output can still be
            // read below.
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << sessionUser(s).toStdString() << " did not end in time";
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << sessionUser(s).toStdString();
        // The session writes every error and every window it would have shown to stderr, so any
        // text there is a failure.
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), QString())
                << sessionUser(s).toStdString();
        results.push_back(readResult(QString::fromUtf8(process.readAllStandardOutput())));
    }
    // The database is not checked if any session failed to end cleanly.
    ASSERT_FALSE(HasFailure());
    int saves = 0;
    for (const SessionResult &result : results)
        saves += result.saves;
    RecordProperty("saves", saves);

    for (int s = 0; s < kSessions; ++s) {
        const QString user = sessionUser(s);
        const SessionResult &result = results[s];
        SCOPED_TRACE(user.toStdString());
        // One round saves each of the session's rules once, so a session that finished a round has
        // at least three saves and three last descriptions.
        ASSERT_GE(result.saves, kRulesPerSession);
        ASSERT_EQ(int(result.lastSaved.size()), kRulesPerSession);
        for (const auto &[id, description] : result.lastSaved)
            EXPECT_EQ(scalar(QStringLiteral("SELECT descricao FROM korva_fis.cte_regra "
                                            "WHERE id_cte_regra = %1")
                                     .arg(id))
                              .toString(),
                      description)
                    << "rule " << id;
        // Each save changed the description alone: one change, one row.
        const QString changes = QStringLiteral(
                                        "FROM korva_fis.cte_regra_historico WHERE usuario = '%1' "
                                        "AND tipo = 'U'")
                                        .arg(user);
        // Each save must produce exactly one change number. If one save had been merged into
        // another or lost, this count would differ from the session's own count.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT numero_alteracao) ") + changes)
                          .toInt(),
                  result.saves);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) ") + changes
                         + QStringLiteral(" AND coluna = 'DESCRICAO'"))
                          .toInt(),
                  result.saves);
    }
    // This compares the row count with the one taken just after the copies were inserted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM korva_fis.cte_regra")).toInt(),
              rulesBefore);
    // The sessions' users must have no history on the demo rules below 1001.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM korva_fis.cte_regra_historico "
                                    "WHERE usuario LIKE 'USUARIO%' AND id_cte_regra < %1")
                             .arg(kFirstRule))
                      .toInt(),
              0)
            << "no session wrote another's rule";

    // The server's checks: the tables vacuum, and every index agrees with
    // its table, row for row.
    exec(QStringLiteral("VACUUM (ANALYZE) korva_fis.cte_regra, korva_fis.cte_regra_historico"));
    // The amcheck extension provides bt_index_check. Its second argument, true, also checks that
    // every table row has its index entry.
    exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck"));
    // This lists every btree index of the two tables by joining pg_index to the index's pg_class
    // row and its access method.
    QSqlQuery indexes = exec(QStringLiteral(
            "SELECT i.indexrelid::regclass::text FROM pg_index i JOIN pg_class c "
            "ON c.oid = i.indexrelid JOIN pg_am a ON a.oid = c.relam "
            "WHERE a.amname = 'btree' AND i.indrelid IN "
            "('korva_fis.cte_regra'::regclass, 'korva_fis.cte_regra_historico'::regclass)"));
    int checked = 0;
    while (indexes.next()) {
        exec(QStringLiteral("SELECT bt_index_check('%1'::regclass, true)")
                     .arg(indexes.value(0).toString()));
        ++checked;
    }
    // Finding fewer than two would mean the indexes were not found, not that they passed.
    EXPECT_GE(checked, 2) << "the rule's key and the history's index";
}

} // namespace
