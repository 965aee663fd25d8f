// The embedded database records who changed which CT-e rule, when and how,
// in the transaction of the change.
#include "freshhostdatabase.h"
#include "hostdb/hostdatabase.h"
#include "hostdb/hosterror.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>

using korva::host::HostDatabase;
using korva::host::HostError;

namespace {

// Every test runs on its own FreshHostDatabase. Tests that expect zero history rows or an exact
// row list rely on SetUp emptying the history first.
class RuleHistory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The demonstration data has a history of its own.
        m_host->execute(QStringLiteral("delete korva_fis.cte_regra_historico"));
    }

    // "TIPO COLUNA: ANTERIOR -> NOVO" per row of a rule, oldest first.
    QStringList history(int rule)
    {
        // Ordering by change number and then by column puts each change's rows in alphabetical
        // order. An insert's row has an empty column and two nulls, which prints as "I : null ->
        // null".
        const auto result = m_host->execute(
                QStringLiteral("select tipo, coluna, valor_anterior, valor_novo from "
                               "korva_fis.cte_regra_historico "
                               "where id_cte_regra = :id order by numero_alteracao, coluna"),
                {{QStringLiteral("id"), rule}});
        QStringList rows;
        // SQL NULL is printed as "null" so a removed value stays distinct from an empty string.
        for (const QVariantList &row : result.rows)
            rows << QStringLiteral("%1 %2: %3 -> %4")
                            .arg(row[0].toString(),
                                 row[1].toString(),
                                 row[2].isNull() ? QStringLiteral("null") : row[2].toString(),
                                 row[3].isNull() ? QStringLiteral("null") : row[3].toString());
        return rows;
    }
    // Counts history rows for every rule, not one.
    int historyRows()
    {
        return m_host->execute(QStringLiteral("select count(*) from korva_fis.cte_regra_historico"))
                .rows[0][0]
                .toInt();
    }
    // The rule table's columns, as the file has them.
    QStringList ruleColumns()
    {
        QSqlQuery query(m_host->connection());
        EXPECT_TRUE(query.exec(
                QStringLiteral("SELECT name FROM pragma_table_info('KORVA_FIS__CTE_REGRA')")));
        QStringList columns;
        while (query.next())
            columns << query.value(0).toString();
        return columns;
    }

    // Runs SQLite's own statement, past the dialect, as another program would.
    static void runRaw(QSqlDatabase &db, const QString &sql)
    {
        // An ASSERT in a helper returns only from the helper; the calling test carries on after
        // the failure is recorded.
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }

    // Used through -> for the host's calls and through . for close() and scalar().
    FreshHostDatabase m_host;
};

TEST_F(RuleHistory, RecordsAnInsertEachChangedColumnAndEveryValueADeletedRuleHeld)
{
    m_host->execute(QStringLiteral("insert into korva_fis.cte_regra (id_cte_regra, descricao, "
                                   "situacao_tributaria_icms, cfop, "
                                   "situacao_tributaria_pis_cofins, aliquota_pis, ativa) values "
                                   "(40, 'FRETE', '00', 5353, '01', 1.65, 1)"));
    EXPECT_EQ(history(40), QStringList{QStringLiteral("I : null -> null")});

    // cfop is written with the 5353 it already holds, so no row appears for it; only the two
    // changed columns do.
    m_host->execute(QStringLiteral("update korva_fis.cte_regra set aliquota_pis = 7.6, descricao = "
                                   "'FRETE NOVO', cfop = 5353 where id_cte_regra = 40"));
    EXPECT_EQ(history(40).mid(1),
              (QStringList{QStringLiteral("U ALIQUOTA_PIS: 1.65 -> 7.6"),
                           QStringLiteral("U DESCRICAO: FRETE -> FRETE NOVO")}));

    m_host->execute(QStringLiteral("delete korva_fis.cte_regra where id_cte_regra = 40"));
    // mid(3) skips the insert's row and the two update rows. Columns the insert left unset do not
    // appear, so the delete lists only the seven that held a value.
    EXPECT_EQ(history(40).mid(3),
              (QStringList{QStringLiteral("D ALIQUOTA_PIS: 7.6 -> null"),
                           QStringLiteral("D ATIVA: 1 -> null"),
                           QStringLiteral("D CFOP: 5353 -> null"),
                           QStringLiteral("D DESCRICAO: FRETE NOVO -> null"),
                           QStringLiteral("D ID_CTE_REGRA: 40 -> null"),
                           QStringLiteral("D SITUACAO_TRIBUTARIA_ICMS: 00 -> null"),
                           QStringLiteral("D SITUACAO_TRIBUTARIA_PIS_COFINS: 01 -> null")}));

    // One number per change, rising, shared by the rows of a change.
    const auto numbers = m_host->execute(
            QStringLiteral("select tipo, count(distinct numero_alteracao), min(numero_alteracao) "
                           "from korva_fis.cte_regra_historico "
                           "where id_cte_regra = 40 group by tipo order by 3"));
    // Ordering the groups by their smallest number gives I, U, D, which shows the numbers rise.
    // One distinct number per type shows the update's two rows and the delete's seven rows each
    // share a number.
    ASSERT_EQ(numbers.rows.size(), 3);
    EXPECT_EQ(numbers.rows[0][0], QStringLiteral("I"));
    EXPECT_EQ(numbers.rows[1][0], QStringLiteral("U"));
    EXPECT_EQ(numbers.rows[2][0], QStringLiteral("D"));
    for (const QVariantList &row : numbers.rows)
        EXPECT_EQ(row[1].toInt(), 1);
}

TEST_F(RuleHistory, ASaveThatChangesNothingOrFailsLeavesNoTrace)
{
    // Every column written with the value it holds, as the screen's save does.
    QStringList sets;
    // Builds "COL = COL" for every column, so the update touches the whole row and changes
    // nothing.
    for (const QString &column : ruleColumns())
        sets << QStringLiteral("%1 = %1").arg(column);
    m_host->execute(QStringLiteral("update korva_fis.cte_regra set %1 where id_cte_regra = 1")
                            .arg(sets.join(", ")));
    EXPECT_EQ(historyRows(), 0);

    // A statement the table refuses takes its history with it...
    EXPECT_THROW(m_host->execute(QStringLiteral(
                         "update korva_fis.cte_regra set descricao = 'X', "
                         "aliquota_interna_dest_difal = 150 where id_cte_regra = 1")),
                 HostError);
    EXPECT_EQ(historyRows(), 0);

    // ...and so does a transaction rolled back after its changes were made.
    QSqlDatabase &db = m_host->connection();
    // The transaction is opened on the connection execute() uses. The count above zero before
    // rollback proves rows were written inside it.
    ASSERT_TRUE(db.transaction());
    m_host->execute(QStringLiteral(
            "update korva_fis.cte_regra set descricao = 'DESFEITO' where id_cte_regra = 1"));
    m_host->execute(QStringLiteral("delete korva_fis.cte_regra where id_cte_regra = 2"));
    EXPECT_GT(historyRows(), 0);
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(historyRows(), 0);
}

TEST_F(RuleHistory, RecordsTheSessionUserAndTheServerClock)
{
    m_host->writeSessionUser(QStringLiteral("MARIA.FISCAL"));
    // The server runs three hours and a minute ahead of this machine.
    m_host->execute(QStringLiteral("update korva.korva_clock set offset_minutes = 181"));
    // The expected window is the machine clock plus 181 minutes, give or take one second. The
    // clock offset is changed before the update so the trigger sees it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(181 * 60 - 1);
    m_host->execute(
            QStringLiteral("update korva_fis.cte_regra set ativa = 0 where id_cte_regra = 3"));
    const QDateTime after = QDateTime::currentDateTime().addSecs(181 * 60 + 1);

    const auto row = m_host->execute(QStringLiteral(
            "select usuario, data_hora from korva_fis.cte_regra_historico where id_cte_regra = 3"));
    ASSERT_EQ(row.rows.size(), 1);
    EXPECT_EQ(row.rows[0][0], QStringLiteral("MARIA.FISCAL"));
    const QDateTime recorded = QDateTime::fromString(row.rows[0][1].toString(),
                                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The recorded time has only whole seconds, so before is cut to whole seconds. For example,
    // 12:00:00.750 becomes 12:00:00, and a recorded 12:00:00 still passes.
    EXPECT_GE(recorded, before.addMSecs(-before.time().msec()));
    EXPECT_LE(recorded, after);
}

TEST_F(RuleHistory, EveryColumnOfTheRuleIsRecorded)
{
    // A value each column can take that differs from rule 1's.
    QStringList sets;
    const QStringList columns = ruleColumns();
    // ID_CTE_REGRA moves to 99, so the update's rows are filed under the new id.
    // FORMA_CALCULO_DIFAL gets 'D'. Every other column flips: 1 becomes 0, and anything else, null
    // included, becomes 1.
    for (const QString &column : columns) {
        if (column == QStringLiteral("ID_CTE_REGRA"))
            sets << QStringLiteral("%1 = 99").arg(column);
        else if (column == QStringLiteral("FORMA_CALCULO_DIFAL"))
            sets << QStringLiteral("%1 = 'D'").arg(column);
        else
            sets << QStringLiteral("%1 = CASE WHEN %1 = 1 THEN 0 ELSE 1 END").arg(column);
    }
    m_host->execute(QStringLiteral("update korva_fis.cte_regra set %1 where id_cte_regra = 1")
                            .arg(sets.join(", ")));
    const auto recorded = m_host->execute(
            QStringLiteral("select coluna from korva_fis.cte_regra_historico where id_cte_regra = "
                           "99 order by coluna"));
    QStringList names;
    for (const QVariantList &row : recorded.rows)
        names << row[0].toString();
    QStringList expected = columns;
    expected.sort();
    EXPECT_EQ(names, expected);
    // Naming ALIQUOTA_CBS makes sure the full comparison above really covered that column.
    EXPECT_TRUE(names.contains(QStringLiteral("ALIQUOTA_CBS")));
}

// A trigger dropped or replaced by a stray statement is made again when the
// host next opens the file; a file whose triggers are whole is left alone.
TEST_F(RuleHistory, TriggersDroppedOrChangedAreMadeAgainWhenTheFileIsOpened)
{
    const QString path = m_host->path();
    const QString update = QStringLiteral("KORVA_FIS__CTE_REGRA_HISTORICO_U");
    const QString drop = QStringLiteral("DROP TRIGGER %1").arg(update);
    // Three damages, in turn: drop the update trigger, drop the insert trigger, and replace the
    // update trigger with one that does nothing.
    const QStringList strays[] = {
            {drop},
            {QStringLiteral("DROP TRIGGER KORVA_FIS__CTE_REGRA_HISTORICO_I")},
            {drop,
             QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON KORVA_FIS__CTE_REGRA "
                            "BEGIN SELECT 1; END")
                     .arg(update)},
    };
    std::unique_ptr<HostDatabase> host;
    // A new id for each pass keeps one pass's history rows out of the next pass's count.
    int id = 50;
    for (const QStringList &stray : strays) {
        SCOPED_TRACE(stray.join(QStringLiteral("; ")).toStdString());
        // The first pass damages m_host's connection; later passes damage the one reopened in the
        // pass before.
        QSqlDatabase &db = host ? host->connection() : m_host->connection();
        for (const QString &statement : stray)
            runRaw(db, statement);
        // Both handles are released before the same file is reopened, so only the new HostDatabase
        // holds it.
        host.reset();
        m_host.close();
        host = HostDatabase::open(path);
        EXPECT_TRUE(host->restoredRuleHistory());
        host->execute(QStringLiteral("insert into korva_fis.cte_regra (id_cte_regra, descricao, "
                                     "situacao_tributaria_icms, cfop, "
                                     "situacao_tributaria_pis_cofins, ativa) values "
                                     "(:id, 'FRETE', '00', 5353, '01', 1)"),
                      {{QStringLiteral("id"), id}});
        host->execute(QStringLiteral("update korva_fis.cte_regra set descricao = 'FRETE NOVO' "
                                     "where id_cte_regra = :id"),
                      {{QStringLiteral("id"), id}});
        const auto recorded
                = host->execute(QStringLiteral(
                                        "select tipo from korva_fis.cte_regra_historico "
                                        "where id_cte_regra = :id order by numero_alteracao"),
                                {{QStringLiteral("id"), id}});
        // An insert row followed by an update row shows both triggers work again after the reopen.
        ASSERT_EQ(recorded.rows.size(), 2);
        EXPECT_EQ(recorded.rows[0][0], QStringLiteral("I"));
        EXPECT_EQ(recorded.rows[1][0], QStringLiteral("U"));
        ++id;
    }
    host.reset();
    // This reopen follows no damage, so it must report that nothing was restored.
    host = HostDatabase::open(path);
    EXPECT_FALSE(host->restoredRuleHistory());
    EXPECT_EQ(host->execute(QStringLiteral("PRAGMA integrity_check")).rows.value(0).value(0),
              QStringLiteral("ok"));
}

// Without its sequence the history cannot number a change: the change
// fails with the reason instead of being written unrecorded.
TEST_F(RuleHistory, AMissingSequenceFailsTheChangeInsteadOfLeavingItUnrecorded)
{
    // Deletes the history sequence's row behind the dialect's back.
    runRaw(m_host->connection(),
           QStringLiteral("DELETE FROM DIALECT_SEQUENCE WHERE NAME = "
                          "'KORVA_FIS.SQ_CTE_REGRA_HISTORICO'"));
    const QString rules = QStringLiteral(
            "select id_cte_regra, descricao from korva_fis.cte_regra order by id_cte_regra");
    const auto before = m_host->execute(rules).rows;
    const QString changes[] = {
            QStringLiteral("insert into korva_fis.cte_regra (id_cte_regra, descricao, "
                           "situacao_tributaria_icms, cfop, situacao_tributaria_pis_cofins, "
                           "ativa) values (60, 'FRETE', '00', 5353, '01', 1)"),
            QStringLiteral(
                    "update korva_fis.cte_regra set descricao = 'NAO GRAVADA' where id_cte_regra "
                    "= 1"),
            QStringLiteral("delete korva_fis.cte_regra where id_cte_regra = 2"),
    };
    for (const QString &change : changes) {
        SCOPED_TRACE(change.toStdString());
        // try/catch instead of EXPECT_THROW so the error message can be checked.
        try {
            m_host->execute(change);
            ADD_FAILURE() << "the change was written without its history";
        } catch (const HostError &error) {
            EXPECT_TRUE(error.message().contains(
                    QStringLiteral("sequence KORVA_FIS.SQ_CTE_REGRA_HISTORICO does not exist")))
                    << error.message().toStdString();
        }
    }
    // The whole-row comparison shows the insert of 60, the rename of 1 and the delete of 2 all
    // left no mark.
    EXPECT_EQ(m_host->execute(rules).rows, before);
    EXPECT_EQ(historyRows(), 0);
    EXPECT_EQ(m_host.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
              QStringLiteral("ok"));
}

} // namespace
