// The suite's routines as the embedded database emulates them.
#include "hostdatabasefixture.h"

#include "db/dialect/sqldialect.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

using korva::db::SqlDialect;

namespace {

// Each right is wrapped in NVL(..., 0), so a missing or null right reads as 0.
const QString rightsQuery = QStringLiteral(
        "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
        "NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL");
// The raw message is bound to the positional parameter :1.
const QString translateError = QStringLiteral(
        "select korva.pkg_erro.mensagem_erro(:1) mensagem from dual");

} // namespace

TEST_F(HostDatabaseTest, RightsFollowTheRightsTable)
{
    // value(0) yields an empty list when no row comes back, so the comparison fails instead of
    // indexing out of range.
    auto row = run(rightsQuery).rows.value(0);
    EXPECT_EQ(row, (QVariantList{0, 0, 0}));
    // no_update is left at 0, no_insert becomes 1, and no_delete becomes NULL.
    run(QStringLiteral("update korva.korva_user_rights set no_insert = 1, no_delete = NULL"));
    row = run(rightsQuery).rows.value(0);
    EXPECT_EQ(row.at(0).toInt(), 1);
    EXPECT_EQ(row.at(1).toInt(), 0);
    EXPECT_EQ(row.at(2).toInt(), 0) << "a null right reads as granted through NVL";
}

TEST_F(HostDatabaseTest, CompanyIsSharedByEveryConnectionToTheFile)
{
    // The company starts as 1. The mixed-case routine name must still resolve.
    EXPECT_EQ(value(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")).toInt(),
              1);
    // The company's name is read through a named parameter bound as the double 1.0.
    EXPECT_EQ(value(QStringLiteral("select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE "
                                   "Codigo_Empresa=:empresa"),
                    {{QStringLiteral("empresa"), 1.0}})
                      .toString(),
              QStringLiteral("Transportes Serra Azul Ltda"));
    // Company 1 has a logo in the fresh file.
    EXPECT_FALSE(value(QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA\n"
                                      " WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"))
                         .toByteArray()
                         .isEmpty());

    // The module's own connection, opened apart from the host's.
    {
        // A second connection to the same file, with the dialect installed on it alone.
        QSqlDatabase own = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                     QStringLiteral("module-own"));
        own.setDatabaseName(filePath(QStringLiteral("host.db")));
        ASSERT_TRUE(own.open());
        SqlDialect::install(own);
        QSqlQuery set(own);
        // The block is translated explicitly and prepared first. :empresa is bound afterwards with
        // the double 2.0.
        ASSERT_TRUE(set.prepare(
                SqlDialect::translate(QStringLiteral(
                                              "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                                      own)));
        set.bindValue(QStringLiteral(":empresa"), 2.0);
        ASSERT_TRUE(set.exec()) << set.lastError().text().toStdString();
        // finish releases the statement. Uninstall refuses while a statement is still running on
        // the connection.
        set.finish();
        EXPECT_TRUE(SqlDialect::uninstall(own));
        own.close();
    }
    // removeDatabase runs outside the scope, after the `own` copy has been destroyed.
    QSqlDatabase::removeDatabase(QStringLiteral("module-own"));
    // The host's connection now reads 2, so the company is kept in the file, not per connection.
    EXPECT_EQ(value(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")).toInt(),
              2);
    // Company 2 has no logo in the fresh file, so the value is null.
    EXPECT_TRUE(value(QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA\n"
                                     " WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"))
                        .isNull());
}

TEST_F(HostDatabaseTest, SysdateFollowsTheServerClockOffset)
{
    const QString now = QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL");
    // SYSDATE comes back as text in yyyy-MM-dd HH:mm:ss form. Each check allows five seconds of
    // drift.
    const auto read = [&] {
        return QDateTime::fromString(value(now).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    EXPECT_LE(qAbs(read().secsTo(QDateTime::currentDateTime())), 5);
    // An offset of -90 minutes moves the reading back by 90 × 60 = 5400 seconds.
    run(QStringLiteral("update korva.korva_clock set offset_minutes = -90"));
    EXPECT_LE(qAbs(read().secsTo(QDateTime::currentDateTime().addSecs(-90 * 60))), 5);
    // 1440 minutes is one day, so the date read back is tomorrow's.
    run(QStringLiteral("update korva.korva_clock set offset_minutes = 1440"));
    EXPECT_EQ(read().date(), QDate::currentDate().addDays(1));
}

TEST_F(HostDatabaseTest, ErrorMessagesOfRealFailuresBecomeSentences)
{
    // %1 is the id, %2 the description and %3 the ativa value. Id 1 already exists, which gives
    // the unique failure. A NULL description gives the not-null failure, and ativa 5 gives the
    // check failure.
    const QString insert = QStringLiteral(
            "insert into korva_fis.cte_regra (id_cte_regra, descricao, situacao_tributaria_icms, "
            "cfop, "
            "situacao_tributaria_pis_cofins, ativa) values (%1, %2, '00', 5353, '01', %3)");
    const QString unique = failure(
            insert.arg(QStringLiteral("1"), QStringLiteral("'X'"), QStringLiteral("1")));
    const QString notNull = failure(
            insert.arg(QStringLiteral("50"), QStringLiteral("NULL"), QStringLiteral("1")));
    const QString check = failure(
            insert.arg(QStringLiteral("51"), QStringLiteral("'X'"), QStringLiteral("5")));

    QSqlQuery raw(connection());
    // This raw query turns on foreign keys only for this connection. SQLite does not enforce them
    // by default.
    ASSERT_TRUE(raw.exec(QStringLiteral("PRAGMA foreign_keys = ON")));
    ASSERT_TRUE(raw.exec(QStringLiteral("CREATE TABLE PARENT_TEST (ID INTEGER PRIMARY KEY)")));
    ASSERT_TRUE(raw.exec(
            QStringLiteral("CREATE TABLE CHILD_TEST (ID INTEGER REFERENCES PARENT_TEST(ID))")));
    // Child id 9 has no parent row, so the insert breaks the foreign key.
    const QString foreignKey = failure(QStringLiteral("insert into child_test (id) values (9)"));

    QString locked;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                       QStringLiteral("locker"));
        other.setDatabaseName(filePath(QStringLiteral("host.db")));
        // A busy timeout of 0 makes the blocked write fail at once instead of waiting.
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ASSERT_TRUE(other.open());
        // BEGIN IMMEDIATE takes the write lock on the host's connection, so the other connection's
        // delete fails and its locking message is captured.
        run(QStringLiteral("BEGIN IMMEDIATE"));
        QSqlQuery blocked(other);
        EXPECT_FALSE(blocked.exec(QStringLiteral("DELETE FROM KORVA__KORVA_SESSION")));
        locked = blocked.lastError().text();
        // The commit releases the lock before the other connection closes.
        run(QStringLiteral("COMMIT"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));

    // Each raw message maps to one sentence. The last two are texts with the ORA- prefix, not
    // engine failures, and are translated in the same way.
    const struct
    {
        QString raw;
        const char *sentence;
    } cases[] = {
            {unique, "Registro já cadastrado: já existe um registro com esta chave."},
            {notNull, "Campo obrigatório não preenchido."},
            {check, "Valor inválido para o campo."},
            {foreignKey, "Operação não permitida: o registro está relacionado a outro cadastro."},
            {locked, "Registro em uso por outro usuário. Tente novamente em instantes."},
            {QStringLiteral("ORA-00001: unique constraint (KORVA_FIS.PK_CTE_REGRA) violated"),
             "Registro já cadastrado: já existe um registro com esta chave."},
            {QStringLiteral("ORA-02292: integrity constraint violated - child record found"),
             "Registro não pode ser excluído: existem registros que dependem dele."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        // An empty message would mean the statement succeeded, so the case would prove nothing.
        ASSERT_FALSE(c.raw.isEmpty());
        EXPECT_EQ(value(translateError, {{QStringLiteral("1"), c.raw}}).toString(),
                  QString::fromUtf8(c.sentence));
    }
    const QString other = QStringLiteral("Falha de comunicação com o servidor (código 42)");
    // A message the routine does not recognise comes back unchanged.
    EXPECT_EQ(value(translateError, {{QStringLiteral("1"), other}}).toString(), other);
    // A null argument gives a null result.
    EXPECT_TRUE(value(translateError, {{QStringLiteral("1"), QVariant()}}).isNull());
}

TEST_F(HostDatabaseTest, InconsistenciesAreRecordedAndCleared)
{
    // Inserts two pending rows for company 1 at 08:00 and 09:00.
    run(QStringLiteral(
            "insert into korva_fis.inconsistencia_contabil_pendente "
            "(codigo_empresa, data, chave, especie, documento, descricao_erro) values "
            "(1, '2024-03-05 08:00:00', 10, 'CT-e', '1001', 'Conta contábil não informada'), "
            "(1, '2024-03-05 09:00:00', 11, 'CT-e', '1002', 'Centro de custo inativo')"));
    // After grava_inconsistencia, the listing table must hold both pending rows.
    run(QStringLiteral("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    const auto listed = run(QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao "
                                           "from KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO i "
                                           "order by i.data, i.especie"));
    ASSERT_EQ(listed.rows.size(), 2);
    // The column is looked up by name, because i.* comes before the alias. The first row is the
    // 08:00 one.
    EXPECT_EQ(listed.rows.first()
                      .at(int(listed.columns.indexOf(QStringLiteral("DESCRICAO"))))
                      .toString(),
              QStringLiteral("Conta contábil não informada"));

    // zera_inconsistencia and the DELETE without FROM together leave both the listing and the
    // pending tables empty.
    run(QStringLiteral("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
                       "  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from korva_fis.inconsistencia_contabilizacao"))
                      .toInt(),
              0);
    EXPECT_EQ(value(QStringLiteral(
                            "select count(*) from korva_fis.inconsistencia_contabil_pendente"))
                      .toInt(),
              0);
}

TEST_F(HostDatabaseTest, SessionRowsAreReadInOrderAndConsumed)
{
    // The two pairs are stored as session rows whose names start with "*BDE*". Ordering by n_value
    // gives them back in the order they were written.
    database->writeSessionParameters({{QStringLiteral("LANGUAGE"), QStringLiteral("3")},
                                      {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")}});
    // The OUTRO row does not match the LIKE pattern, so the select leaves it out.
    run(QStringLiteral(
            "insert into korva.korva_session (name, c_value, n_value) values ('OUTRO', 'x', 0)"));
    const auto rows = run(QStringLiteral("select * from korva.korva_session where name like "
                                         "'*BDE*%' order by n_value"))
                              .rows;
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).at(0).toString(), QStringLiteral("*BDE*LANGUAGE"));
    EXPECT_EQ(rows.at(0).at(1).toString(), QStringLiteral("3"));
    EXPECT_EQ(rows.at(1).at(0).toString(), QStringLiteral("*BDE*DEFAULT COMPANY"));

    // The DELETE without FROM removes only the "*BDE*" rows, leaving OUTRO as the single row.
    run(QStringLiteral("delete korva.korva_session where name like '*BDE*%'"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from korva.korva_session")).toInt(), 1);
}

TEST(HostDatabaseFiles, CreateRefusesAnExistingFileAndOpenRefusesAForeignOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("host.db"));
    // The reset closes the new database and leaves its file on disk.
    korva::host::HostDatabase::create(path).reset();
    // A second create on the same path throws.
    EXPECT_THROW(korva::host::HostDatabase::create(path), korva::host::HostError);
    EXPECT_NO_THROW(korva::host::HostDatabase::open(path));
    EXPECT_THROW(korva::host::HostDatabase::open(dir.filePath(QStringLiteral("missing.db"))),
                 korva::host::HostError);
    {
        QFile foreign(dir.filePath(QStringLiteral("foreign.db")));
        // Creates an empty file that open must refuse as a host database.
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    }
    EXPECT_THROW(korva::host::HostDatabase::open(dir.filePath(QStringLiteral("foreign.db"))),
                 korva::host::HostError);
}
