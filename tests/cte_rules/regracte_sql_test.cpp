#include "cte_rules/regracte_sql.h"
#include "db/database.h"
#include "db/field.h"
#include "db/query.h"
#include "db/updatesql.h"
#include "hostdb/hostdatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using korva::cte_rules::RegraCTeSql;
using namespace korva::db;

namespace {

class RegraCTeSqlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_host = korva::host::HostDatabase::create(m_dir.filePath("host.db"));
        m_database.setAliasName("Data_Base");
        m_database.adopt(&m_host->connection());
        m_host->execute("DELETE FROM KORVA_FIS.CTE_REGRA");
    }

    QVariant stored(int id, const QString &column)
    {
        const auto result = m_host->execute(
            QStringLiteral("SELECT %1 FROM KORVA_FIS.CTE_REGRA WHERE ID_CTE_REGRA = %2")
                .arg(column)
                .arg(id));
        return result.rows.isEmpty() ? QVariant(QStringLiteral("<no row>")) : result.rows[0][0];
    }

    void openRules(Query &query, UpdateSql &update)
    {
        query.setDatabaseName("Data_Base");
        query.SQL() = RegraCTeSql::listQuery();
        update.InsertSQL() = QStringList{RegraCTeSql::insertStatement()};
        update.ModifySQL() = QStringList{RegraCTeSql::modifyStatement()};
        update.DeleteSQL() = QStringList{RegraCTeSql::deleteStatement()};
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

    void save(Query &query)
    {
        m_database.StartTransaction();
        query.ApplyUpdates();
        m_database.Commit();
        query.CommitUpdates();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<korva::host::HostDatabase> m_host;
    Database m_database;
};

} // namespace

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
    EXPECT_TRUE(query.FieldByName("DESC_REGIME_SIMPLES_ICMS").IsNull());
    EXPECT_TRUE(query.FieldByName("DESC_SIT_TRIB_ICMS_ENT").IsNull());
    EXPECT_EQ(query.FieldByName("DESC_SIT_TRIB_ICMS").AsString(), "Tributada integralmente");
    query.Next();
    EXPECT_EQ(query.FieldByName("DESC_REGIME_SIMPLES_ICMS").AsString(), QString::fromUtf8("Sim"));
    EXPECT_FALSE(query.FieldByName("DESC_SIT_TRIB_ICMS_ENT").IsNull());
    EXPECT_FALSE(query.FieldByName("DESC_INSTRUCAO_COBRANCA").IsNull());
    EXPECT_FALSE(query.FieldByName("DESC_CFOP").IsNull());
}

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
    EXPECT_EQ(stored(40, "ENT_ALIQ_ICMS_FORA").toDouble(), 0.0);
    EXPECT_EQ(stored(40, "ICMS_BASE_ZERO").toDouble(), 0.0);
    EXPECT_EQ(stored(40, "FORMA_CALCULO_DIFAL").toString(), "U");
    EXPECT_TRUE(stored(40, "ALIQUOTA_INTERNA_DEST_DIFAL").isNull());

    query.Edit();
    query.FieldByName("DESCRICAO").setAsString("FRETE ESTADUAL");
    query.Post();
    save(query);

    EXPECT_EQ(stored(40, "DESCRICAO").toString(), "FRETE ESTADUAL");
    EXPECT_EQ(stored(40, "ENTRADA_ALIQUOTA_ICMS").toDouble(), 0.0);
    EXPECT_EQ(stored(40, "ALIQUOTA_PIS").toDouble(), 0.0);
    EXPECT_TRUE(stored(40, "ALIQUOTA_INTERNA_DEST_DIFAL").isNull());

    query.Delete();
    save(query);
    EXPECT_EQ(stored(40, "DESCRICAO").toString(), "<no row>");
}

TEST(RegraCTeSqlColumns, WritesThirtyThreeColumnsAndFormatsFifteenRates)
{
    EXPECT_EQ(RegraCTeSql::writtenColumns().size(), 33);
    EXPECT_EQ(RegraCTeSql::writtenColumns().first(), "ID_CTE_REGRA");
    EXPECT_EQ(RegraCTeSql::writtenColumns().last(), "ICMS_BASE_ZERO");
    EXPECT_EQ(RegraCTeSql::rateColumns().size(), 15);
    for (const QString &rate : RegraCTeSql::rateColumns())
        EXPECT_TRUE(RegraCTeSql::writtenColumns().contains(rate)) << rate.toStdString();
}
