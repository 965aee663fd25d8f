// The host database on a PostgreSQL server: the same tables and data as the
// embedded file, an older database brought up to date in place, and the
// suite's routines with what belongs to each session kept apart.
#include "freshhostdatabase.h"
#include "hostdb/hostdatabase.h"
#include "hostdb/hosterror.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using korva::host::HostDatabase;
using korva::host::HostError;
using Where = FreshHostDatabase::Where;

namespace {

// Every row of a table as text, sorted; numbers as numbers, so that the
// file's 1.65 and the server's 1.6500 read alike.
QStringList dump(HostDatabase &host, const QString &table, const QString &columns)
{
    const auto result = host.execute(QStringLiteral("select %1 from %2").arg(columns, table));
    QStringList rows;
    for (const QVariantList &row : result.rows) {
        QStringList values;
        for (const QVariant &value : row) {
            bool number = false;
            const double asNumber = value.toString().toDouble(&number);
            values << (value.isNull() ? QStringLiteral("null")
                       : number       ? QString::number(asNumber, 'g', 15)
                                      : value.toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

TEST(ServerHost, CreatesTheSameTablesAndDataAsTheFile)
{
    FreshHostDatabase file(Where::File);
    FreshHostDatabase server(Where::Server);
    const std::pair<const char *, const char *> tables[] = {
            {"korva_fis.cte_regra", "*"},
            {"korva_fis.empresa",
             "codigo_empresa, razao_social, nome_fantasia, cnpj, uf, "
             "length(logotipo)"},
            {"korva_fis.situacao_tributaria", "*"},
            {"korva_fis.situacao_tributaria_pis_cofins", "*"},
            {"korva_fis.situacao_tributaria_ipi", "*"},
            {"korva_fis.situacao_tributaria_ibs_cbs", "*"},
            {"korva_fis.classificacao_trib_ibs_cbs", "*"},
            {"korva_mat.natureza_operacao", "*"},
            {"korva_fin.instrucao_cobranca", "*"},
            {"korva.korva_user_rights", "*"},
            {"korva.korva_clock", "*"},
            // The seed's own changes, recorded as the file records them; who
            // and when differ by nature, and the order in which one statement
            // numbers the rows it changes.
            {"korva_fis.cte_regra_historico",
             "id_cte_regra, tipo, coluna, valor_anterior, valor_novo"},
    };
    for (const auto &[table, columns] : tables) {
        SCOPED_TRACE(table);
        const QStringList onFile = dump(*file, QLatin1StringView(table), QLatin1StringView(columns));
        EXPECT_FALSE(onFile.isEmpty());
        EXPECT_EQ(dump(*server, QLatin1StringView(table), QLatin1StringView(columns))
                          .join(QLatin1Char('\n'))
                          .toStdString(),
                  onFile.join(QLatin1Char('\n')).toStdString());
    }
    // The next rule number follows the seeded rules, as on the file.
    EXPECT_EQ(server.scalar(QStringLiteral("select nextval('korva_fis.sq_cte_regra')")).toInt(), 20);
}

TEST(ServerHost, BringsAnOlderDatabaseUpToDateKeepingItsRules)
{
    FreshHostDatabase server(Where::Server);
    // As a build before the IBS/CBS columns and the rule history made it.
    QSqlQuery earlier(server->connection());
    ASSERT_TRUE(earlier.exec(QStringLiteral(
            "begin; "
            "drop view korva_fis.v_cte_regra_vigencia; "
            "drop table korva_fis.cte_regra_vigencia; "
            "drop function korva_fis.registra_cte_regra_historico() cascade; "
            "drop function korva_fis.valor_historico(jsonb); "
            "drop table korva_fis.cte_regra_historico; "
            "drop sequence korva_fis.sq_cte_regra_historico; "
            "drop table public.host_schema_step; "
            "alter table korva_fis.cte_regra drop column situacao_tributaria_ibs_cbs, "
            "drop column classificacao_trib_ibs_cbs, drop column aliquota_ibs_uf, "
            "drop column aliquota_ibs_mun, drop column aliquota_cbs, "
            "drop column perc_diferimento_ibs_uf, drop column perc_diferimento_ibs_mun, "
            "drop column perc_diferimento_cbs; "
            "drop table korva_fis.classificacao_trib_ibs_cbs; "
            "drop table korva_fis.situacao_tributaria_ibs_cbs; "
            "update korva_fis.cte_regra set descricao = 'FRETE ALTERADO' where id_cte_regra = 2; "
            "end;")))
            << earlier.lastError().text().toStdString();

    const auto upgraded = server.openSession(QStringLiteral("MARIA"));
    EXPECT_EQ(upgraded->appliedSteps(),
              (QStringList{QStringLiteral("ibs_cbs"),
                           QStringLiteral("cte_regra_historico"),
                           QStringLiteral("cte_regra_vigencia")}));
    EXPECT_EQ(server.scalar(QStringLiteral(
                      "select descricao from korva_fis.cte_regra where id_cte_regra = 2")),
              QStringLiteral("FRETE ALTERADO"));
    // Every rule has one version holding its values.
    EXPECT_EQ(server.scalar(QStringLiteral(
                      "select count(*) from korva_fis.cte_regra r join "
                      "korva_fis.cte_regra_vigencia v on v.id_cte_regra = r.id_cte_regra and "
                      "v.descricao = r.descricao and v.data_inicio_vigencia = "
                      "to_date('2000-01-01', 'YYYY-MM-DD')")),
              server.scalar(QStringLiteral("select count(*) from korva_fis.cte_regra")));
    EXPECT_GT(server.scalar(QStringLiteral(
                                    "select count(*) from korva_fis.classificacao_trib_ibs_cbs"))
                      .toInt(),
              0);
    // The history is recorded from now on, new columns included.
    upgraded->execute(QStringLiteral("update korva_fis.cte_regra set aliquota_cbs = 0.9 "
                                     "where id_cte_regra = 2"));
    EXPECT_EQ(server.row(QStringLiteral("select usuario, coluna, valor_novo from "
                                        "korva_fis.cte_regra_historico")),
              (QVariantMap{{QStringLiteral("USUARIO"), QStringLiteral("MARIA")},
                           {QStringLiteral("COLUNA"), QStringLiteral("ALIQUOTA_CBS")},
                           {QStringLiteral("VALOR_NOVO"), QStringLiteral("0.9")}}));
    EXPECT_TRUE(server.openSession(QStringLiteral("MARIA"))->appliedSteps().isEmpty());
}

TEST(ServerHost, KeepsEachSessionsCompanyAndUserApart)
{
    FreshHostDatabase server(Where::Server);
    const auto maria = server.openSession(QStringLiteral("MARIA"));
    const auto joao = server.openSession(QStringLiteral("JOAO"));
    maria->execute(QStringLiteral("select korva.pkg_korva__set_empresa(2)"));
    const QString company = QStringLiteral("select korva.pkg_korva__get_empresa()");
    EXPECT_EQ(maria->execute(company).rows[0][0].toInt(), 2);
    EXPECT_EQ(joao->execute(company).rows[0][0].toInt(), 1);

    const QString change = QStringLiteral(
            "update korva_fis.cte_regra set descricao = :text where id_cte_regra = 3");
    maria->execute(change, {{QStringLiteral("text"), QStringLiteral("DA MARIA")}});
    joao->execute(change, {{QStringLiteral("text"), QStringLiteral("DO JOAO")}});
    const auto history = server->execute(QStringLiteral(
            "select usuario, valor_novo from korva_fis.cte_regra_historico "
            "where id_cte_regra = 3 and coluna = 'DESCRICAO' order by numero_alteracao"));
    ASSERT_EQ(history.rows.size(), 2);
    EXPECT_EQ(history.rows[0], (QVariantList{QStringLiteral("MARIA"), QStringLiteral("DA MARIA")}));
    EXPECT_EQ(history.rows[1], (QVariantList{QStringLiteral("JOAO"), QStringLiteral("DO JOAO")}));
}

TEST(ServerHost, RunsTheSuitesRoutines)
{
    FreshHostDatabase server(Where::Server);
    server->execute(QStringLiteral("update korva.korva_clock set offset_minutes = 181"));
    EXPECT_NEAR(server.scalar(QStringLiteral("select extract(epoch from sysdate() - "
                                             "localtimestamp(0)) / 60"))
                        .toDouble(),
                181,
                1);
    server->execute(QStringLiteral("update korva.korva_user_rights set no_update = 1"));
    EXPECT_EQ(server.scalar(QStringLiteral("select korva.pkg_korva__get_no_update()")).toInt(), 1);
    EXPECT_EQ(server.scalar(QStringLiteral("select korva.pkg_korva__get_no_insert()")).toInt(), 0);

    // The server's own words for a fault, as the user reads them.
    const struct
    {
        const char *statement;
        const char *message;
    } faults[] = {
            {"insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'X')",
             "Registro já cadastrado: já existe um registro com esta chave."},
            {"insert into korva_fis.empresa (codigo_empresa) values (9)",
             "Campo obrigatório não preenchido."},
            {"update korva_fis.cte_regra set ativa = 7 where id_cte_regra = 1",
             "Valor inválido para o campo."},
    };
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.statement);
        QString raw;
        try {
            server->execute(QString::fromUtf8(fault.statement));
        } catch (const HostError &error) {
            raw = error.message();
        }
        ASSERT_FALSE(raw.isEmpty());
        EXPECT_EQ(server.scalar(QStringLiteral("select korva.pkg_erro__mensagem_erro(:raw)"),
                                {{QStringLiteral("raw"), raw}}),
                  QString::fromUtf8(fault.message));
    }
}

TEST(ServerHost, RefusesADatabaseOfAnotherApplicationAndSaysWhyItCannotConnect)
{
    FreshHostDatabase server(Where::Server);
    {
        // What is left holds tables, but not the rules.
        QSqlQuery foreign(server->connection());
        ASSERT_TRUE(foreign.exec(QStringLiteral("drop schema korva_fis cascade")));
    }
    const QString self = server->path();
    server.close();
    try {
        HostDatabase::connect(self);
        FAIL() << "a foreign database was taken";
    } catch (const HostError &error) {
        EXPECT_NE(error.message().indexOf(QStringLiteral("is not a KORVA host database")), -1)
                << error.message().toStdString();
    }
    try {
        HostDatabase::connect(FreshHostDatabase::testServer()
                              + QStringLiteral(" dbname=korva_missing"));
        FAIL() << "a missing database was reached";
    } catch (const HostError &error) {
        EXPECT_NE(error.message().indexOf(QStringLiteral("does not exist")), -1)
                << error.message().toStdString();
    }
}

} // namespace
