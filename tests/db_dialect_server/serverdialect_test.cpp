// The module's Oracle statements give the same answers on the host's
// PostgreSQL server as on the embedded file; what the server cannot be told
// is refused naming the construct, never run as another statement; a lock
// wait on the server is bounded as on the file.
#include "db/dberror.h"
#include "db/modulequery.h"
#include "hostdb/hostdatabase.h"
#include "hostdb/hosterror.h"
#include "moduledatabasetest.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using korva::host::HostError;
using Where = FreshHostDatabase::Where;

namespace {

// Each test runs twice, once on the embedded file and once on the server. m_host is built from
// GetParam() when the fixture is constructed, so every test starts on a fresh host.
class ServerDialect : public ::testing::TestWithParam<Where>
{
protected:
    // The first column of every row, as text.
    QStringList column(const QString &oracleSql)
    {
        // Only the first column of each row is kept, and a null is spelled "null" so expected
        // values can name it as text; an empty result gives an empty list.
        QStringList values;
        for (const QVariantList &row : m_host->execute(oracleSql).rows)
            values << (row.value(0).isNull() ? QStringLiteral("null") : row.value(0).toString());
        return values;
    }
    // Returns the HostError message when execute throws one, or an empty string when the statement
    // succeeds; any other exception type propagates.
    QString refusal(const QString &oracleSql)
    {
        try {
            m_host->execute(oracleSql);
        } catch (const HostError &error) {
            return error.message();
        }
        return QString();
    }

    FreshHostDatabase m_host{GetParam()};
};

TEST_P(ServerDialect, OracleBuiltInsGiveTheSameValues)
{
    // Each statement must return exactly one row whose first value reads as the given text. For
    // example, decode(3, 1, 'um') has no default and gives "null". The counts 19 and 11 and the
    // nextval 20 rest on the seeded rules. The comma join with empresa, filtered to company 1,
    // leaves the 11 active rules uncounted twice.
    const struct
    {
        const char *statement;
        const char *value;
    } cases[] = {
            {"select nvl(null, 'vazio') from dual", "vazio"},
            {"select nvl(descricao, 'x') from korva_fis.cte_regra where id_cte_regra = 1",
             "TRANSPORTE ESTADUAL ESTAB. COMERCIAL"},
            {"select decode(2, 1, 'um', 2, 'dois', 'outro') from dual", "dois"},
            {"select decode(3, 1, 'um', 2, 'dois', 'outro') from dual", "outro"},
            {"select decode(3, 1, 'um') from dual", "null"},
            {"select decode(null, null, 'nulo', 'valor') from dual", "nulo"},
            {"select decode(regime_simples_icms, 0, 'Não', 1, 'Sim', null) from "
             "korva_fis.cte_regra where id_cte_regra = 6",
             "Sim"},
            {"select instr('abc<x>', '<') from dual", "4"},
            {"select instr('abc', 'z') from dual", "0"},
            // The time of day is kept, as in an Oracle DATE.
            {"select count(*) from dual where to_date('17/12/2026 10:42', 'DD/MM/YYYY HH24:MI') "
             "> to_date('17-12-2026', 'DD-MM-YYYY')",
             "1"},
            {"select regexp_substr('Alíquota <<ALIQ>> e <X>', '<<?[A-Za-z0-9_]+>>?') from dual",
             "<<ALIQ>>"},
            {"select korva_fis.sq_cte_regra.nextval from dual", "20"},
            {"select korva.pkg_korva.get_empresa from dual", "1"},
            {"select korva.pkg_korva.get_no_update() from dual", "0"},
            {"select korva.pkg_erro.mensagem_erro('ORA-00001: unique constraint') from dual",
             "Registro já cadastrado: já existe um registro com esta chave."},
            {"select 1 from dual minus select 2 from dual", "1"},
            // A lookup searching a code column in capitals.
            {"select count(*) from korva_fis.cte_regra where upper(\"CFOP\") = '5352' "
             "and lower(descricao) like 'transporte%'",
             "1"},
            // A quoted name in upper case, as the list's sort writes it, is the plain name.
            {"select \"DESCRICAO\" from korva_fis.cte_regra where \"ID_CTE_REGRA\" = 1",
             "TRANSPORTE ESTADUAL ESTAB. COMERCIAL"},
            // The filter's outer query names no sub-query; the server wants a name.
            {"select count(*) from (select id_cte_regra from korva_fis.cte_regra) where 1 = 1",
             "19"},
            {"select count(*) from korva_fis.cte_regra r, korva_fis.empresa e "
             "where e.codigo_empresa = 1 and r.ativa = 1",
             "11"},
    };
    for (const auto &c : cases) {
        // SCOPED_TRACE adds the statement to any failure message raised in this iteration.
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(column(QString::fromUtf8(c.statement)), QStringList{QString::fromUtf8(c.value)});
    }
}

TEST_P(ServerDialect, WritesAndProceduresRunAsTheModuleWritesThem)
{
    // The company set by the procedure must come back through get_empresa, and the NLS block must
    // be accepted without error.
    m_host->execute(QStringLiteral("begin korva.pkg_korva.set_empresa(2); end;"));
    m_host->execute(QStringLiteral("begin korva.set_nls_parameters; end;"));
    EXPECT_EQ(column(QStringLiteral("select korva.pkg_korva.get_empresa from dual")),
              QStringList{QStringLiteral("2")});

    // DELETE without FROM, an INSERT naming its table's alias, a sequence.
    m_host->execute(QStringLiteral("delete korva_fis.cte_regra where id_cte_regra = 19"));
    m_host->execute(QStringLiteral(
            "insert into korva_fis.empresa e (e.codigo_empresa, e.razao_social) values (3, 'X')"));
    // This runs after rule 19 is deleted. The ids expected at or above 18 are 18 and 20, so the
    // sequence does not reuse the deleted key.
    m_host->execute(QStringLiteral(
            "insert into korva_fis.cte_regra (id_cte_regra, descricao, situacao_tributaria_icms, "
            "cfop, situacao_tributaria_pis_cofins, ativa) values "
            "(korva_fis.sq_cte_regra.nextval, 'NOVA', '00', 5353, '01', 1)"));
    EXPECT_EQ(column(QStringLiteral("select id_cte_regra from korva_fis.cte_regra "
                                    "where id_cte_regra >= 18 order by 1")),
              (QStringList{QStringLiteral("18"), QStringLiteral("20")}));
    EXPECT_EQ(column(QStringLiteral(
                      "select razao_social from korva_fis.empresa where codigo_empresa = 3")),
              QStringList{QStringLiteral("X")});
}

TEST_P(ServerDialect, ABlockRunsAllOrNothing)
{
    // The update is valid, but the insert repeats company 1, which already exists. The unchanged
    // description afterwards shows the update was undone along with the failed insert.
    const QString block = QStringLiteral(
            "begin "
            "update korva_fis.cte_regra set descricao = 'PRIMEIRO PASSO' where id_cte_regra = 1; "
            "insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'REPETIDA'); "
            "end;");
    EXPECT_FALSE(refusal(block).isEmpty());
    EXPECT_EQ(column(QStringLiteral(
                      "select descricao from korva_fis.cte_regra where id_cte_regra = 1")),
              QStringList{QStringLiteral("TRANSPORTE ESTADUAL ESTAB. COMERCIAL")});
}

INSTANTIATE_TEST_SUITE_P(OnEither,
                         ServerDialect,
                         ::testing::Values(Where::File, Where::Server),
                         [](const ::testing::TestParamInfo<Where> &where) {
                             // Names each instance after its Where value, so reports show which
                             // database a failure ran on.
                             return whereName(where.param);
                         });

TEST(ServerDialectRefusals, NamesTheConstructTheServerCannotBeTold)
{
    // Runs on the server only. A construct the server cannot be given must be refused with a
    // message that names it.
    FreshHostDatabase server(Where::Server);
    const struct
    {
        const char *statement;
        const char *named;
    } cases[] = {
            {"select r.descricao from korva_fis.cte_regra r, korva_fin.instrucao_cobranca i "
             "where r.codigo_instrucao_cobranca = i.codigo_instrucao_cobranca(+)",
             "(+)"},
            {"select instr('abc', 'b', 1, 2) from dual", "INSTR"},
            {"select decode(1, 2) from dual", "DECODE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        QString message;
        try {
            server->execute(QString::fromUtf8(c.statement));
        } catch (const HostError &error) {
            message = error.message();
        }
        // If execute succeeds, message stays empty and indexOf gives -1, so a statement that runs
        // instead of being refused fails here.
        EXPECT_NE(message.indexOf(QLatin1StringView(c.named)), -1) << message.toStdString();
    }
}

} // namespace

namespace {

// A row another session holds is waited for as long as the file's lock
// (5 s), then the module says so plainly; nothing is written.
class ServerLocks : public ModuleDatabaseTest
{
public:
    // Builds the module database test on the server, where locks are held by separate sessions.
    ServerLocks()
        : ModuleDatabaseTest(Where::Server)
    {}
};

TEST_F(ServerLocks, ARowAnotherSessionHoldsEndsTheWaitWithAPlainMessage)
{
    const auto other = m_host.openSession(QStringLiteral("JOAO"));
    QSqlQuery hold(other->connection());
    // The explicit BEGIN keeps the transaction open, so the FOR UPDATE lock on rule 1 stays held
    // until the ROLLBACK below.
    ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(hold.exec(
            QStringLiteral("SELECT * FROM korva_fis.cte_regra WHERE id_cte_regra = 1 FOR UPDATE")));

    // This update runs through the module's own query, outside the session holding the lock, so it
    // must wait for the lock.
    korva::db::ModuleQuery update({QStringLiteral(
            "UPDATE KORVA_FIS.CTE_REGRA SET DESCRICAO = 'ESPERA' WHERE ID_CTE_REGRA = 1")});
    QString message;
    try {
        update.ExecSQL();
    } catch (const korva::db::DbError &error) {
        message = error.message();
    }
    // Only the start of the message is fixed, so any detail after it is allowed.
    EXPECT_TRUE(message.startsWith(QStringLiteral(
            "O banco de dados está bloqueado por outra conexão. Tente novamente em instantes.")))
            << message.toStdString();
    EXPECT_TRUE(hold.exec(QStringLiteral("ROLLBACK")));
    // Once the lock is released, the original description must still be in place, showing the
    // waiting update wrote nothing.
    EXPECT_EQ(m_host.scalar(QStringLiteral(
                      "select descricao from korva_fis.cte_regra where id_cte_regra = 1")),
              QStringLiteral("TRANSPORTE ESTADUAL ESTAB. COMERCIAL"));
}

} // namespace
