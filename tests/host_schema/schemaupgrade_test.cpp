// A host database made by an earlier build is brought up to date when it is
// opened, its rules kept; opening it again changes nothing.
#include "earlierschema.h"
#include "freshhostdatabase.h"
#include "hostdb/hostdatabase.h"
#include "hostdb/hosterror.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

using korva::host::HostDatabase;
using korva::host::HostError;

namespace {

class SchemaUpgrade : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeEarlierSchema(m_file->connection());
        // The earlier build's user had changed a rule and added one.
        m_file->execute(QStringLiteral("update korva_fis.cte_regra set descricao = 'FRETE "
                                       "ALTERADO' where id_cte_regra = 2"));
        m_file->execute(
                QStringLiteral("insert into korva_fis.cte_regra (id_cte_regra, descricao, "
                               "situacao_tributaria_icms, cfop, "
                               "situacao_tributaria_pis_cofins, aliquota_pis, ativa) values (40, "
                               "'REGRA DO USUARIO', '00', 5353, '01', 1.65, 1)"));
        m_earlierRules = dump(*m_file, QStringLiteral("KORVA_FIS__CTE_REGRA"));
        m_file.close();
    }

    QString path() const { return m_file.filePath(QStringLiteral("host.db")); }

    // Every row of a table, column by column, as text.
    static QStringList dump(HostDatabase &host,
                            const QString &table,
                            const QStringList &columns = {})
    {
        QSqlQuery query(host.connection());
        const QString list = columns.isEmpty() ? QStringLiteral("*")
                                               : columns.join(QLatin1Char(','));
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(list, table)));
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int c = 0; c < query.record().count(); ++c)
                values << query.record().fieldName(c) + QLatin1Char('=')
                                  + (query.isNull(c) ? QStringLiteral("null")
                                                     : query.value(c).toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    static QStringList schema(HostDatabase &host)
    {
        return dump(host,
                    QStringLiteral("sqlite_master"),
                    {QStringLiteral("name"), QStringLiteral("sql")});
    }

    // Made as an earlier build made it, then closed.
    FreshHostDatabase m_file;
    QStringList m_earlierRules;
};

TEST_F(SchemaUpgrade, AddsTheIbsCbsObjectsAndKeepsEveryRule)
{
    const auto host = HostDatabase::open(path());
    EXPECT_EQ(host->appliedSteps(),
              (QStringList{QStringLiteral("ibs_cbs"),
                           QStringLiteral("cte_regra_historico"),
                           QStringLiteral("cte_regra_vigencia")}));

    // The earlier columns hold what they held.
    QStringList names;
    for (const QString &pair : m_earlierRules.value(0).split(QLatin1Char('|')))
        names << pair.section(QLatin1Char('='), 0, 0);
    EXPECT_EQ(dump(*host, QStringLiteral("KORVA_FIS__CTE_REGRA"), names), m_earlierRules);

    // The new columns are there, empty on the rules kept.
    const auto added = host->execute(
            QStringLiteral("select count(*), count(situacao_tributaria_ibs_cbs), "
                           "count(classificacao_trib_ibs_cbs), "
                           "count(aliquota_ibs_uf), count(aliquota_ibs_mun), count(aliquota_cbs), "
                           "count(perc_diferimento_ibs_uf), "
                           "count(perc_diferimento_ibs_mun), count(perc_diferimento_cbs) from "
                           "korva_fis.cte_regra"));
    EXPECT_EQ(added.rows.value(0),
              (QVariantList{int(m_earlierRules.size()), 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(host->execute(QStringLiteral(
                                    "select count(*) from korva_fis.situacao_tributaria_ibs_cbs"))
                      .rows[0][0],
              18);
    EXPECT_EQ(host->execute(QStringLiteral(
                                    "select count(*) from korva_fis.classificacao_trib_ibs_cbs"))
                      .rows[0][0],
              138);
    // Rates keep to their range as on a new file.
    EXPECT_THROW(
            host->execute(QStringLiteral(
                    "update korva_fis.cte_regra set aliquota_cbs = 100.5 where id_cte_regra = 40")),
            HostError);
}

TEST_F(SchemaUpgrade, OpeningAnUpToDateFileAgainChangesNothing)
{
    QStringList schemaOnce, rulesOnce, stepsOnce;
    {
        const auto host = HostDatabase::open(path());
        schemaOnce = schema(*host);
        rulesOnce = dump(*host, QStringLiteral("KORVA_FIS__CTE_REGRA"));
        stepsOnce = dump(*host, QStringLiteral("HOST_SCHEMA_STEP"));
    }
    const auto again = HostDatabase::open(path());
    EXPECT_TRUE(again->appliedSteps().isEmpty());
    EXPECT_EQ(schema(*again), schemaOnce);
    EXPECT_EQ(dump(*again, QStringLiteral("KORVA_FIS__CTE_REGRA")), rulesOnce);
    EXPECT_EQ(dump(*again, QStringLiteral("HOST_SCHEMA_STEP")), stepsOnce);
    EXPECT_EQ(stepsOnce.size(), 3);

    // A new file has had every step and gets none at its first opening.
    FreshHostDatabase other;
    other.close();
    const auto created = HostDatabase::open(other.filePath(QStringLiteral("host.db")));
    EXPECT_TRUE(created->appliedSteps().isEmpty());
    EXPECT_EQ(schema(*created), schemaOnce);
}

TEST_F(SchemaUpgrade, AStepThatFailsHalfwayLeavesTheFileAsItWas)
{
    {
        // Someone made a table of the step's name by hand: its second statement fails.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                     QStringLiteral("by-hand"));
        raw.setDatabaseName(path());
        ASSERT_TRUE(raw.open());
        ASSERT_TRUE(QSqlQuery(raw).exec(
                QStringLiteral("CREATE TABLE KORVA_FIS__CLASSIFICACAO_TRIB_IBS_CBS (X)")));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("by-hand"));

    try {
        HostDatabase::open(path());
        FAIL() << "the step should have failed";
    } catch (const HostError &failure) {
        EXPECT_TRUE(failure.message().contains(QStringLiteral("schema step 1 (ibs_cbs)")))
                << failure.message().toStdString();
    }
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("after"));
    raw.setDatabaseName(path());
    ASSERT_TRUE(raw.open());
    const QStringList tables = raw.tables();
    EXPECT_FALSE(tables.contains(QStringLiteral("KORVA_FIS__SITUACAO_TRIBUTARIA_IBS_CBS")));
    EXPECT_FALSE(tables.contains(QStringLiteral("HOST_SCHEMA_STEP")));
    EXPECT_FALSE(raw.record(QStringLiteral("KORVA_FIS__CTE_REGRA"))
                         .contains(QStringLiteral("ALIQUOTA_CBS")));
    raw.close();
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("after"));
}

} // namespace
