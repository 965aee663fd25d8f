/*
 * Tests for the routines helpers: company name and logo, BuscaCampo and its statement, the current
 * company, sequences, the server clock, session parameters, RegistroAlterado, IIF and the short
 * date format. Fixture tests run on the module's connection over a fresh host, and m_host executes
 * setup statements in the suite's dialect. The plain TEST cases run where no module connection
 * exists, or need none.
 */
#include "db/databasealias.h"
#include "moduledatabasetest.h"
#include "sessionrows.h"

#include "db/database.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/updatesql.h"
#include "hostdb/hostdatabase.h"
#include "routines/rotinas.h"
#include "routines/shortdateformat.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace korva;

namespace {
// The module's connection ("Data_Base") on a fresh host database.
using RotinasTest = ModuleDatabaseTest;

// Returns the exception's what() decoded as UTF-8, or an empty string when the action does not
// throw, so an error message can be compared with EXPECT_EQ.
QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}
} // namespace

// A code of zero or below yields "<Todas>" directly, so the missing connection is never touched.
TEST(RotinasWithoutDatabase, NomeEmpresaOfNoCompanyNeedsNoQuery)
{
    // No "Data_Base" exists here: any query would fail.
    ASSERT_EQ(db::Database::findByAlias(korva::db::kDatabaseAlias), nullptr);
    EXPECT_EQ(routines::NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(routines::NomeEmpresa(-5), QStringLiteral("<Todas>"));
}

// With no connection, the failure yields a null image instead of an exception reaching the test.
TEST(RotinasWithoutDatabase, LogotipoEmpresaGivesNoImageOnFailure)
{
    EXPECT_TRUE(routines::LogotipoEmpresa().isNull());
}

// The name is upper-cased, accented letters included. An unknown code gives an empty string rather
// than an error.
TEST_F(RotinasTest, NomeEmpresaIsUpperCaseAndEmptyForAnUnknownCode)
{
    m_host->execute(QStringLiteral("update KORVA_FIS.EMPRESA set RAZAO_SOCIAL = 'Transportes Ação "
                                   "Ltda' where CODIGO_EMPRESA = 1"));
    EXPECT_EQ(routines::NomeEmpresa(1), QStringLiteral("TRANSPORTES AÇÃO LTDA"));
    EXPECT_EQ(routines::NomeEmpresa(987654), QString());
}

// A 40x20 red BMP is stored in company 1's LOGOTIPO, and SET_EMPRESA(1) makes that company current
// so LogotipoEmpresa reads it. A null column and bytes that are not an image both give a null
// image.
TEST_F(RotinasTest, LogotipoEmpresaReadsTheCurrentCompanysLogo)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "BMP");
    m_host->execute(
            QStringLiteral(
                    "update KORVA_FIS.EMPRESA set LOGOTIPO = :logo where CODIGO_EMPRESA = 1"),
            {{QStringLiteral("logo"), bytes}});
    // LogotipoEmpresa follows the session's current company, so it must be set after the logo is
    // written.
    m_host->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));

    const QImage read = routines::LogotipoEmpresa();
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(40, 20));
    EXPECT_EQ(read.pixelColor(3, 3), QColor(Qt::red));

    m_host->execute(QStringLiteral(
            "update KORVA_FIS.EMPRESA set LOGOTIPO = null where CODIGO_EMPRESA = 1"));
    EXPECT_TRUE(routines::LogotipoEmpresa().isNull());
    m_host->execute(
            QStringLiteral(
                    "update KORVA_FIS.EMPRESA set LOGOTIPO = :logo where CODIGO_EMPRESA = 1"),
            {{QStringLiteral("logo"), QByteArray("not a picture")}});
    EXPECT_TRUE(routines::LogotipoEmpresa().isNull());
}

// Without a condition the statement is one line. A condition is wrapped in parentheses on its own
// AND line, so an OR inside it cannot widen the key match.
TEST_F(RotinasTest, BuscaCampoStatementHasOneLineOrTwo)
{
    EXPECT_EQ(routines::buscaCampoStatement(QStringLiteral("T"),
                                            QStringLiteral("F"),
                                            QStringLiteral("K"),
                                            QString()),
              QStringList{QStringLiteral("SELECT F FROM T WHERE K = :1")});
    EXPECT_EQ(routines::buscaCampoStatement(QStringLiteral("T"),
                                            QStringLiteral("F"),
                                            QStringLiteral("K"),
                                            QStringLiteral("OPERACAO = 'S'")),
              (QStringList{QStringLiteral("SELECT F FROM T WHERE K = :1"),
                           QStringLiteral("AND (OPERACAO = 'S')")}));
}

// Two rows differ only in OPERACAO. The condition "OPERACAO = 'S'" filters out 9902, and a null
// key matches nothing. A quote-laden key finds nothing because it is bound as :1, and code 0 has
// no row.
TEST_F(RotinasTest, BuscaCampoFindsBindsAndFilters)
{
    m_host->execute(QStringLiteral(
            "insert into KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) "
            "values (9901, 'Teste de saída', 'S')"));
    m_host->execute(QStringLiteral(
            "insert into KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) "
            "values (9902, 'Teste de entrada', 'E')"));
    const QString table = QStringLiteral("KORVA_MAT.NATUREZA_OPERACAO");
    const QString field = QStringLiteral("NOME");
    const QString key = QStringLiteral("CODIGO_NATUREZA_OPERACAO");
    const QString saida = QStringLiteral("OPERACAO = 'S'");

    struct Case
    {
        QString condition;
        QVariant keyValue;
        QVariant expected;
    } cases[] = {
            {QString(), QStringLiteral("9901"), QStringLiteral("Teste de saída")},
            {saida, QStringLiteral("9901"), QStringLiteral("Teste de saída")},
            {saida, QStringLiteral("9902"), QVariant()},         // the condition holds it back
            {saida, QVariant(), QVariant()},                     // a null key matches nothing
            {saida, QStringLiteral("x' OR '1'='1"), QVariant()}, // bound, never pasted
            {QString(), QStringLiteral("0"), QVariant()},
    };
    // Nullness is checked apart from the text because a null QVariant and an empty string both
    // convert to "".
    for (const Case &c : cases) {
        const QVariant found = routines::BuscaCampo(table, field, key, c.condition, c.keyValue);
        EXPECT_EQ(found.isNull(), c.expected.isNull()) << c.keyValue.toString().toStdString();
        EXPECT_EQ(found.toString(), c.expected.toString()) << c.keyValue.toString().toStdString();
    }
}

// After SET_EMPRESA(3), EmpresaAtual returns 3 typed as Int, not as text or a double.
TEST_F(RotinasTest, EmpresaAtualFollowsTheSessionsCompany)
{
    m_host->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(3); END;"));
    const QVariant company = routines::EmpresaAtual();
    EXPECT_EQ(company.typeId(), QMetaType::Int);
    EXPECT_EQ(company.toInt(), 3);
}

// Surrounding spaces and tabs are trimmed from the name. The second call returning first + 1 shows
// both calls reached the same sequence, and the trimmed name also appears in the "não existe"
// message.
TEST_F(RotinasTest, ProximaSequenciaTrimsTheNameInStatementAndMessage)
{
    const double first = routines::ProximaSequencia(QStringLiteral("  KORVA_FIS.SQ_CTE_REGRA  "));
    const double second = routines::ProximaSequencia(QStringLiteral("KORVA_FIS.SQ_CTE_REGRA"));
    EXPECT_EQ(second, first + 1);

    EXPECT_EQ(messageOf([] {
                  routines::ProximaSequencia(QStringLiteral("  KORVA_FIS.SQ_NAO_HA \t"));
              }),
              QStringLiteral("Sequence KORVA_FIS.SQ_NAO_HA não existe!"));
}

// An offset of 120 minutes puts the server's clock 7200 seconds ahead of the local one, allowing 5
// seconds for the calls in between.
TEST_F(RotinasTest, DataHoraServidorIsTheServersClock)
{
    m_host->execute(QStringLiteral("update KORVA.KORVA_CLOCK set OFFSET_MINUTES = 120"));
    const QDateTime server = routines::DataHoraServidor();
    const qint64 ahead = QDateTime::currentDateTime().secsTo(server);
    EXPECT_NEAR(double(ahead), 120.0 * 60.0, 5.0);
}

// Only rows named *BDE* are consumed. They are ordered by n_value, so USER NAME (1) comes before
// LANGUAGE (2), and each is written without the prefix and ended by CRLF. The OTHER row stays in
// the table.
TEST_F(RotinasTest, ParametrosSessaoConsumesTheBdeRowsInOrder)
{
    m_host->execute(QStringLiteral("insert into korva.korva_session (name, c_value, n_value) "
                                   "values ('*BDE*LANGUAGE', '2', 2)"));
    m_host->execute(QStringLiteral("insert into korva.korva_session (name, c_value, n_value) "
                                   "values ('*BDE*USER NAME', 'ana', 1)"));
    m_host->execute(QStringLiteral("insert into korva.korva_session (name, c_value, n_value) "
                                   "values ('OTHER', 'kept', 3)"));

    // The prior text is replaced, not appended to.
    QString parameters = QStringLiteral("left over");
    routines::ParametrosSessao(parameters);
    EXPECT_EQ(parameters, QStringLiteral("USER NAME=ana\r\nLANGUAGE=2\r\n"));
    EXPECT_EQ(sessionRows(m_host), 1); // only the row that is not the module's

    // The first call consumed the rows, so nothing is left to read.
    routines::ParametrosSessao(parameters);
    EXPECT_EQ(parameters, QString());
}

// RegistroAlterado is false for null, a closed query and a browsed record, and false when a field
// is set to its own value. It is true once a value really differs, or once any field of a fresh
// insert is set.
TEST_F(RotinasTest, RegistroAlteradoSeesDefaultsOfAnInsertAndRealChangesOfAnEdit)
{
    const auto companies = [](const QString &where) {
        // Cached updates keep the edit and the insert in memory, and Cancel drops them, so nothing
        // reaches the table.
        auto query = std::make_unique<db::Query>();
        query->setDatabaseName(QStringLiteral("data_base"));
        query->SQL() << QStringLiteral(
                                "select CODIGO_EMPRESA, RAZAO_SOCIAL from KORVA_FIS.EMPRESA where ")
                                + where;
        query->setCachedUpdates(true);
        return query;
    };
    EXPECT_FALSE(routines::RegistroAlterado(nullptr));

    const auto existing = companies(QStringLiteral("CODIGO_EMPRESA = 1"));
    EXPECT_FALSE(routines::RegistroAlterado(existing.get())); // closed
    existing->Open();
    EXPECT_FALSE(routines::RegistroAlterado(existing.get())); // browsing
    existing->Edit();
    db::Field &name = existing->FieldByName(QStringLiteral("RAZAO_SOCIAL"));
    name.setAsString(name.AsString());
    EXPECT_FALSE(routines::RegistroAlterado(existing.get())); // same text
    name.setAsString(QStringLiteral("Outra"));
    EXPECT_TRUE(routines::RegistroAlterado(existing.get()));
    existing->Cancel();

    const auto empty = companies(QStringLiteral("1 = 0"));
    empty->Open();
    EXPECT_FALSE(routines::RegistroAlterado(empty.get()));
    empty->Insert();
    EXPECT_FALSE(routines::RegistroAlterado(empty.get()));                 // nothing set yet
    empty->FieldByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(77); // an after-insert default
    EXPECT_TRUE(routines::RegistroAlterado(empty.get()));
    empty->Cancel();
}

// True, 1 and "true" pick the first value; false, 0 and a null QVariant pick the second. Each
// comparison is on the QVariant, so its type must be kept as given.
TEST(Rotinas, IIFCopiesTheChosenValue)
{
    struct Case
    {
        QVariant condition;
        QVariant expected;
    } cases[] = {
            {true, QStringLiteral("sim")},
            {false, 42},
            {1, QStringLiteral("sim")},
            {0, 42},
            {QStringLiteral("true"), QStringLiteral("sim")},
            {QVariant(), 42},
    };
    for (const Case &c : cases)
        EXPECT_EQ(routines::IIF(c.condition, QStringLiteral("sim"), 42), c.expected)
                << c.condition.toString().toStdString();
}

// The format is global state that later tests share. Under dd/MM/yyyy, days and months are
// zero-padded and surrounding spaces are trimmed before parsing. ISO text gives an invalid date,
// and an invalid date gives empty text.
TEST(ShortDateFormat, ReadsAndWritesDayMonthYear)
{
    routines::ShortDateFormat::set(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(routines::ShortDateFormat::toText(QDate(2026, 3, 7)), QStringLiteral("07/03/2026"));
    EXPECT_EQ(routines::ShortDateFormat::toDate(QStringLiteral(" 31/12/2025 ")),
              QDate(2025, 12, 31));
    EXPECT_FALSE(routines::ShortDateFormat::toDate(QStringLiteral("2025-12-31")).isValid());
    EXPECT_EQ(routines::ShortDateFormat::toText(QDate()), QString());
}
