/*
 * Tests the SQL that RegraCTeSql builds for the KORVA_FIS.CTE_REGRA rules table by running it
 * through a cached-update Query with an UpdateSql, then reading rows back with plain SQL on the
 * host. The fixture empties the table before each test. openRules wires the list, insert, modify
 * and delete statements for one IbsCbs variant and opens the query. fillRequired sets the six
 * columns every test rule uses, and save pushes the pending changes inside a transaction. The
 * tests cover listing with code descriptions, how insert and modify treat unset rates, the column
 * sets of both schema variants, and the classification lookup by situation and date.
 */
#include "cte_rules/rule/codelookups.h"
#include "cte_rules/rule/ibscbsschema.h"
#include "cte_rules/rule/regracte_sql.h"
#include "db/database.h"
#include "db/databasealias.h"
#include "db/field.h"
#include "db/query.h"
#include "db/updatesql.h"
#include "earlierschema.h"
#include "moduledatabasetest.h"

#include <gtest/gtest.h>

using korva::cte_rules::IbsCbs;
using korva::cte_rules::ibsCbsInHostSchema;
using korva::cte_rules::RegraCTeSql;
using namespace korva::db;

namespace {

class RegraCTeSqlTest : public ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Starting empty keeps RecordCount exact and lets the fixed ids 40, 41 and 42 be inserted
        // without clashing.
        m_host->execute("DELETE FROM KORVA_FIS.CTE_REGRA");
    }

    // Reads one column of one row directly from the host, bypassing the Query under test, so it
    // shows what was really stored. The column name and id are formatted into the SQL text, so
    // column must be a real column name.
    QVariant stored(int id, const QString &column)
    {
        const auto result = m_host->execute(
                QStringLiteral("SELECT %1 FROM KORVA_FIS.CTE_REGRA WHERE ID_CTE_REGRA = %2")
                        .arg(column)
                        .arg(id));
        // The "<no row>" marker lets a deleted row be told apart from a row whose column is NULL.
        return result.rows.isEmpty() ? QVariant(QStringLiteral("<no row>")) : result.rows[0][0];
    }

    // Present matches the host schema most tests run on; the earlier-schema test passes Absent so
    // the statements leave out the IBS/CBS columns.
    void openRules(Query &query, UpdateSql &update, IbsCbs ibsCbs = IbsCbs::Present)
    {
        query.setDatabaseName(korva::db::kDatabaseAlias);
        query.SQL() = RegraCTeSql::listQuery(ibsCbs);
        update.InsertSQL() = QStringList{RegraCTeSql::insertStatement(ibsCbs)};
        update.ModifySQL() = QStringList{RegraCTeSql::modifyStatement(ibsCbs)};
        update.DeleteSQL() = QStringList{RegraCTeSql::deleteStatement()};
        // With cached updates, Post only changes the query's buffer; nothing reaches the table
        // until save runs the UpdateSql statements.
        query.setCachedUpdates(true);
        query.setUpdateObject(&update);
        query.Open();
    }

    void fillRequired(Query &query, int id)
    {
        query.FieldByName("ID_CTE_REGRA").setAsInteger(id);
        query.FieldByName("DESCRICAO").setAsString("FRETE INTERESTADUAL");
        query.FieldByName("SITUACAO_TRIBUTARIA_ICMS").setAsString("00");
        query.FieldByName("CFOP").setAsInteger(6353);
        query.FieldByName("SITUACAO_TRIBUTARIA_PIS_COFINS").setAsString("01");
        query.FieldByName("ATIVA").setAsInteger(1);
    }

    // ApplyUpdates runs the pending insert, modify or delete statements inside the transaction,
    // and CommitUpdates is called on the query only after the database commit has gone through.
    void save(Query &query)
    {
        m_database.StartTransaction();
        query.ApplyUpdates();
        m_database.Commit();
        query.CommitUpdates();
    }
};

} // namespace

// Rule 2 has every code, rule 1 has regime 7 and entry CST 'X9' that match no code, and rule 3 has
// issuing CST 'ZZ'. Only rules 1 and 2 must come back, and they are expected in id order.
TEST_F(RegraCTeSqlTest, ListsRulesWithDescriptionsAndDropsThoseWithoutRequiredCodes)
{
    m_host->execute(
            "INSERT INTO KORVA_FIS.CTE_REGRA (ID_CTE_REGRA, DESCRICAO, SITUACAO_TRIBUTARIA_ICMS, "
            "REGIME_SIMPLES_ICMS, CFOP, SITUACAO_TRIBUTARIA_PIS_COFINS, ENT_SIT_TRIBUTARIA_ICMS, "
            "CODIGO_INSTRUCAO_COBRANCA) VALUES (2, 'B', '00', 1, 6353, '01', '90', 1)");
    m_host->execute(
            "INSERT INTO KORVA_FIS.CTE_REGRA (ID_CTE_REGRA, DESCRICAO, SITUACAO_TRIBUTARIA_ICMS, "
            "REGIME_SIMPLES_ICMS, CFOP, SITUACAO_TRIBUTARIA_PIS_COFINS, ENT_SIT_TRIBUTARIA_ICMS) "
            "VALUES (1, 'A', '00', 7, 6353, '01', 'X9')");
    // An issuing ICMS CST that the table does not know hides the rule.
    m_host->execute(
            "INSERT INTO KORVA_FIS.CTE_REGRA (ID_CTE_REGRA, DESCRICAO, SITUACAO_TRIBUTARIA_ICMS, "
            "REGIME_SIMPLES_ICMS, CFOP, SITUACAO_TRIBUTARIA_PIS_COFINS) "
            "VALUES (3, 'C', 'ZZ', 0, 6353, '01')");

    Query query;
    UpdateSql update;
    openRules(query, update);

    ASSERT_EQ(query.RecordCount(), 2);
    query.First();
    EXPECT_EQ(query.FieldByName("ID_CTE_REGRA").AsInteger(), 1);
    // Unknown optional codes leave their descriptions null instead of hiding rule 1, unlike the
    // unknown issuing CST of rule 3.
    EXPECT_TRUE(query.FieldByName("DESC_REGIME_SIMPLES_ICMS").IsNull());
    EXPECT_TRUE(query.FieldByName("DESC_SIT_TRIB_ICMS_ENT").IsNull());
    EXPECT_EQ(query.FieldByName("DESC_SIT_TRIB_ICMS").AsString(), "Tributada integralmente");
    query.Next();
    EXPECT_EQ(query.FieldByName("DESC_REGIME_SIMPLES_ICMS").AsString(), QString::fromUtf8("Sim"));
    EXPECT_FALSE(query.FieldByName("DESC_SIT_TRIB_ICMS_ENT").IsNull());
    EXPECT_FALSE(query.FieldByName("DESC_INSTRUCAO_COBRANCA").IsNull());
    EXPECT_FALSE(query.FieldByName("DESC_CFOP").IsNull());
}

// Insert and modify write the same rate columns differently: a rate left unset stays NULL after
// the insert, but after a modify that only changes DESCRICAO it reads 0.
TEST_F(RegraCTeSqlTest, InsertKeepsNullRatesThatModifyStoresAsZero)
{
    Query query;
    UpdateSql update;
    openRules(query, update);

    query.Append();
    fillRequired(query, 40);
    query.Post();
    save(query);

    EXPECT_TRUE(stored(40, "ENTRADA_ALIQUOTA_ICMS").isNull());
    EXPECT_TRUE(stored(40, "ALIQUOTA_PIS").isNull());
    // These columns are never set by the test, yet they hold 0 and "U" right after the insert.
    EXPECT_EQ(stored(40, "ENT_ALIQ_ICMS_FORA").toDouble(), 0.0);
    EXPECT_EQ(stored(40, "ICMS_BASE_ZERO").toDouble(), 0.0);
    EXPECT_EQ(stored(40, "FORMA_CALCULO_DIFAL").toString(), "U");
    // ALIQUOTA_INTERNA_DEST_DIFAL stays NULL after both the insert and the modify, so it is not
    // treated like the other rates.
    EXPECT_TRUE(stored(40, "ALIQUOTA_INTERNA_DEST_DIFAL").isNull());

    query.Edit();
    query.FieldByName("DESCRICAO").setAsString("FRETE ESTADUAL");
    query.Post();
    save(query);

    EXPECT_EQ(stored(40, "DESCRICAO").toString(), "FRETE ESTADUAL");
    EXPECT_EQ(stored(40, "ENTRADA_ALIQUOTA_ICMS").toDouble(), 0.0);
    EXPECT_EQ(stored(40, "ALIQUOTA_PIS").toDouble(), 0.0);
    EXPECT_TRUE(stored(40, "ALIQUOTA_INTERNA_DEST_DIFAL").isNull());

    // Delete followed by save must remove the row, which stored reports with its marker.
    query.Delete();
    save(query);
    EXPECT_EQ(stored(40, "DESCRICAO").toString(), "<no row>");
}

// Without IBS/CBS, 33 columns are written, ending at ICMS_BASE_ZERO, and 15 of them are rates.
// With IBS/CBS, 41 (33 + 8) are written, ending at PERC_DIFERIMENTO_CBS, and 21 (15 + 6) are
// rates.
TEST(RegraCTeSqlColumns, WritesThirtyThreeColumnsAndTheEightOfIbsCbsWhenTheSchemaHasThem)
{
    struct Case
    {
        IbsCbs ibsCbs;
        int written;
        const char *last;
        int rates;
    };
    for (const Case &c : {Case{IbsCbs::Absent, 33, "ICMS_BASE_ZERO", 15},
                          Case{IbsCbs::Present, 41, "PERC_DIFERIMENTO_CBS", 21}}) {
        const QStringList &written = RegraCTeSql::writtenColumns(c.ibsCbs);
        EXPECT_EQ(written.size(), c.written);
        EXPECT_EQ(written.first(), "ID_CTE_REGRA");
        EXPECT_EQ(written.last(), c.last);
        EXPECT_EQ(RegraCTeSql::rateColumns(c.ibsCbs).size(), c.rates);
        // Every rate column must be one of the written columns.
        for (const QString &rate : RegraCTeSql::rateColumns(c.ibsCbs))
            EXPECT_TRUE(written.contains(rate)) << rate.toStdString();
        // Each written column must appear as a ":NAME" parameter in the insert and as "NAME = " in
        // the modify, so adding a column to writtenColumns without updating both statements fails
        // here.
        for (const QString &column : written) {
            EXPECT_TRUE(RegraCTeSql::insertStatement(c.ibsCbs).contains(":" + column))
                    << column.toStdString();
            EXPECT_TRUE(RegraCTeSql::modifyStatement(c.ibsCbs).contains(column + " = "))
                    << column.toStdString();
        }
    }
    // The Absent list query must not mention IBS at all, so it can open on a schema that lacks
    // those columns.
    EXPECT_FALSE(RegraCTeSql::listQuery(IbsCbs::Absent).join('\n').contains("IBS"));
}

TEST_F(RegraCTeSqlTest, IbsCbsColumnsAreListedWithTheirDescriptionsAndWrittenLikeTheIssuingRates)
{
    EXPECT_EQ(ibsCbsInHostSchema(), IbsCbs::Present);
    Query query;
    UpdateSql update;
    openRules(query, update);

    query.Append();
    fillRequired(query, 41);
    query.FieldByName("SITUACAO_TRIBUTARIA_IBS_CBS").setAsString("000");
    query.FieldByName("CLASSIFICACAO_TRIB_IBS_CBS").setAsString("000001");
    query.FieldByName("ALIQUOTA_IBS_UF").setAsFloat(0.1);
    query.FieldByName("ALIQUOTA_CBS").setAsFloat(0.9);
    query.Post();
    save(query);
    EXPECT_EQ(stored(41, "SITUACAO_TRIBUTARIA_IBS_CBS").toString(), "000");
    EXPECT_EQ(stored(41, "CLASSIFICACAO_TRIB_IBS_CBS").toString(), "000001");
    EXPECT_DOUBLE_EQ(stored(41, "ALIQUOTA_CBS").toDouble(), 0.9);
    // As the issuing PIS/COFINS rates: insert keeps a null, modify stores 0.
    EXPECT_TRUE(stored(41, "ALIQUOTA_IBS_MUN").isNull());
    // PERC_DIFERIMENTO_CBS is NULL after the insert and non-null after the modify below, like
    // ALIQUOTA_IBS_MUN.
    EXPECT_TRUE(stored(41, "PERC_DIFERIMENTO_CBS").isNull());

    // Reopening reruns the list query, which is what fills the description columns for the newly
    // saved row.
    query.Close();
    query.Open();
    ASSERT_TRUE(query.Locate("ID_CTE_REGRA", {41}));
    EXPECT_EQ(query.FieldByName("DESC_SIT_TRIB_IBS_CBS").AsString(), "Tributação integral");
    EXPECT_EQ(query.FieldByName("DESC_CLASS_TRIB_IBS_CBS").AsString(),
              "Situações tributadas integralmente pelo IBS e CBS.");
    query.Edit();
    query.FieldByName("ALIQUOTA_IBS_UF").setAsFloat(0.2);
    query.Post();
    save(query);
    EXPECT_DOUBLE_EQ(stored(41, "ALIQUOTA_IBS_UF").toDouble(), 0.2);
    EXPECT_EQ(stored(41, "ALIQUOTA_IBS_MUN").toDouble(), 0.0);
    EXPECT_FALSE(stored(41, "PERC_DIFERIMENTO_CBS").isNull());
}

TEST_F(RegraCTeSqlTest, AHostSchemaWithoutIbsCbsIsReadAndWrittenAsBefore)
{
    // After makeEarlierSchema the host lacks the IBS/CBS columns, and ibsCbsInHostSchema must
    // detect this.
    makeEarlierSchema(m_host->connection());
    EXPECT_EQ(ibsCbsInHostSchema(), IbsCbs::Absent);
    Query query;
    UpdateSql update;
    openRules(query, update, IbsCbs::Absent);
    // With the Absent statements, the opened query has no IBS/CBS field at all.
    EXPECT_EQ(query.FindField("SITUACAO_TRIBUTARIA_IBS_CBS"), nullptr);

    query.Append();
    fillRequired(query, 42);
    query.Post();
    save(query);
    query.Edit();
    query.FieldByName("DESCRICAO").setAsString("FRETE ANTIGO");
    query.Post();
    save(query);
    EXPECT_EQ(stored(42, "DESCRICAO").toString(), "FRETE ANTIGO");
}

// The end date is inclusive: 410004 ends on 2026-06-30, so it is offered on that day and dropped
// on 2026-07-01. A null date applies no date filter and offers every code. An unknown situation,
// an empty one and an injection-shaped string all return nothing.
TEST_F(RegraCTeSqlTest, ClassificationListOffersTheCteCodesOfTheTypedSituationValidOnTheDay)
{
    // An end is the last day a code may be used.
    m_host->execute("update korva_fis.classificacao_trib_ibs_cbs set data_fim_vigencia = "
                    "to_date('2026-06-30', 'YYYY-MM-DD') where codigo_classificacao = '410004'");
    // This list lacks 410027 and 410035, which start after 2025-10-01.
    const QStringList in2025 = {"410001", "410003", "410004", "410015", "410026", "410999"};
    const QStringList all
            = {"410001", "410003", "410004", "410015", "410026", "410027", "410035", "410999"};
    QStringList afterJune = all;
    afterJune.removeAll("410004");
    const struct
    {
        const char *situation;
        QDate validOn;
        QStringList offered;
    } cases[] = {
            {"000", QDate(2026, 12, 17), {"000001"}},
            {"200", QDate(2026, 12, 17), {"200001", "200020", "200050"}},
            // 410027 starts on 19/11/2025, 410035 on 01/01/2026.
            {"410", QDate(2025, 10, 1), in2025},
            {"410", QDate(2026, 6, 30), all},
            {"410", QDate(2026, 7, 1), afterJune},
            {"410", QDate(), all},
            {"510", QDate(2026, 12, 17), {}},
            {"", QDate(2026, 12, 17), {}},
            // Typed text stays a value.
            {"000' or '1' = '1", QDate(2026, 12, 17), {}},
    };
    for (const auto &c : cases) {
        Query list;
        list.setDatabaseName(korva::db::kDatabaseAlias);
        list.SQL() = QStringList{
                korva::cte_rules::ibsCbsClassificationsStatement(c.situation, c.validOn)};
        list.Open();
        QStringList codes;
        // Codes are collected in the order the statement returns them, and EXPECT_EQ compares
        // whole lists, so the order matters.
        for (list.First(); !list.Eof(); list.Next())
            codes << list.Fields(0).AsString();
        EXPECT_EQ(codes, c.offered) << c.situation << " " << c.validOn.toString().toStdString();
    }
}
