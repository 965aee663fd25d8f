/*
 * Tests for the plugin data module. It loads grid texts from a translation file beside the
 * executable, opens its own database connection from environment settings and changes the
 * session's company. It also keeps the role password out of statements and error text. The
 * database cases run against a fresh host database from the fixture, and environment variables are
 * set per test through a scoped guard.
 */
#include "freshhostdatabase.h"

#include "db/database.h"
#include "db/dberror.h"
#include "framework/core/gridstyle.h"
#include "hostdb/hostdatabase.h"
#include "plugin/gridlibrarytranslation.h"
#include "routines/rotinas.h"
#include "plugin/tdatamodule_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;

namespace {
// Sets an environment variable for one scope and unsets it on destruction. Any earlier value is
// not restored.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QString &value)
        : m_name(name)
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnvironment() { qunsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; callers here pass string
    // literals.
    const char *m_name;
};

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // ASSERT_TRUE returns from writeFile only, so the calling test keeps running after a failed
    // open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The sections appear in the order 2070, 1046, 1033, which are indexes 0, 1 and 2 in file order.
const QByteArray kTranslationFile
        = "[2070]\nNoData=Sem dados\n\n[1046]\nNoData=Nenhum dado\n"
          "GroupBy=Arraste aqui, para agrupar\n\n[1033]\nNoData=No data\n";
} // namespace

TEST(GridLibraryTranslation, TakesTheLanguageAtTheIndexInFileOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    writeFile(path, kTranslationFile);

    // Sorted, [1046] would come first; the file says [2070].
    const QHash<QString, QString> texts = plugin::GridLibraryTranslation::load(path, 1);
    // Index 1 picks [1046], the second section, so both of its keys come back and the NoData text
    // from [2070] does not.
    EXPECT_EQ(texts.value(QStringLiteral("NoData")), QStringLiteral("Nenhum dado"));
    EXPECT_EQ(texts.value(QStringLiteral("GroupBy")), QStringLiteral("Arraste aqui, para agrupar"));
    // Index 3 is past the three sections, and a missing file is treated the same way: both give an
    // empty map.
    EXPECT_TRUE(plugin::GridLibraryTranslation::load(path, 3).isEmpty());
    EXPECT_TRUE(plugin::GridLibraryTranslation::load(dir.filePath(QStringLiteral("none.ini")), 1)
                        .isEmpty());
}

TEST(DataModule, LoadsTheGridTextsBesideTheExecutableWhenPresent)
{
    // The test writes into the application directory and removes the file again.
    const QString path = QDir(QCoreApplication::applicationDirPath())
                                 .filePath(QStringLiteral("traducaodevexpress.ini"));
    {
        plugin::TDataModule_Library absent;
        EXPECT_EQ(framework::GridStyle::text(QStringLiteral("NoData"), QStringLiteral("<none>")),
                  QStringLiteral("<none>"));
    }
    writeFile(path, kTranslationFile);
    {
        plugin::TDataModule_Library present;
        // The file is removed right after construction. The text checked next therefore shows it
        // was read when the data module was built.
        QFile::remove(path);
        EXPECT_EQ(framework::GridStyle::text(QStringLiteral("NoData"), QStringLiteral("<none>")),
                  QStringLiteral("Nenhum dado"));
    }
    // Once the module is destroyed, the texts are gone and the fallback is returned again.
    EXPECT_EQ(framework::GridStyle::text(QStringLiteral("NoData"), QStringLiteral("<none>")),
              QStringLiteral("<none>"));
}

TEST(DataModule, OwnConnectionRunsTheAfterConnectStepsWithTheDefaultCompany)
{
    FreshHostDatabase fixture;
    ScopedEnvironment server("KORVA_DB_SERVER_NAME", fixture->path());
    struct Case
    {
        QString defaultCompany;
        int expected;
    } cases[] = {{QStringLiteral("7"), 7}, {QStringLiteral("abc"), 1}, {QString(), 1}};
    for (const Case &c : cases) {
        // Each case first sets company 99, so a result of 7 or 1 cannot come from the session left
        // by the previous case.
        fixture->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(99); END;"));
        plugin::TDataModule_Library dataModule;
        QStringList &params = dataModule.Database1->Params();
        EXPECT_TRUE(params.contains(QStringLiteral("DEFAULT COMPANY=1")));
        // Params is a reference, and this edit is made after construction yet still decides the
        // company. So the setting is read when EmpresaAtual first connects, not when the module is
        // built.
        params.replaceInStrings(QStringLiteral("DEFAULT COMPANY=1"),
                                QStringLiteral("DEFAULT COMPANY=") + c.defaultCompany);

        // "abc" and an empty value both fall back to company 1.
        EXPECT_EQ(routines::EmpresaAtual().toInt(), c.expected) << c.defaultCompany.toStdString();
        // The module opened its own connection rather than adopting one.
        EXPECT_FALSE(dataModule.Database1->isAdopted());
    }
}

TEST(DataModule, RolePasswordNeverReachesAnErrorText)
{
    FreshHostDatabase fixture;
    ScopedEnvironment server("KORVA_DB_SERVER_NAME", fixture->path());
    // The quote would close a SQL literal early, so the module must refuse this password rather
    // than place it in a statement.
    const QString unsafe = QStringLiteral("X1'; DROP TABLE KORVA_FIS__EMPRESA; --");
    ScopedEnvironment role("KORVA_DB_ROLE_PASSWORD", unsafe);
    plugin::TDataModule_Library dataModule;
    try {
        routines::EmpresaAtual();
        FAIL() << "a role password that could change the statement was accepted";
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        // The error must name the user account but never echo the password.
        EXPECT_FALSE(message.contains(QStringLiteral("X1'"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("KORVA_USER"))) << message.toStdString();
    }
    // The company table still has its row for company 1, which shows the password text never ran.
    EXPECT_EQ(fixture
                      .scalar(QStringLiteral(
                              "select count(*) from KORVA_FIS.EMPRESA where CODIGO_EMPRESA = 1"))
                      .toInt(),
              1);
}

TEST(DataModule, SetEmpresaChangesTheSessionsCompany)
{
    FreshHostDatabase fixture;
    // A 29-character password of letters and digits is accepted. No server variable is set,
    // because the fixture's connection is adopted instead.
    ScopedEnvironment role("KORVA_DB_ROLE_PASSWORD",
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ123"));
    plugin::TDataModule_Library dataModule;
    dataModule.Database1->adopt(&fixture->connection());
    dataModule.SetEmpresa(4);
    EXPECT_EQ(routines::EmpresaAtual().toInt(), 4);
}

TEST(GridStyle, WindowsStandardSheetsColourTheGrid)
{
    const framework::GridStyle style = framework::GridStyle::Default();
    EXPECT_EQ(style.caption(), QStringLiteral("Windows Standard"));
    EXPECT_FALSE(style.has(framework::GridStyle::Role::BandHeader));
    EXPECT_TRUE(framework::GridStyle::Default2().has(framework::GridStyle::Role::BandHeader));
    // Row 0 takes the tinted colour and row 1 white, and apply() maps these to AlternateBase and
    // Base.
    EXPECT_EQ(style.rowBackground(0), QColor(0xF1, 0xF0, 0xED));
    EXPECT_EQ(style.rowBackground(1), QColor(Qt::white));

    QTableView view;
    style.apply(&view);
    EXPECT_TRUE(view.alternatingRowColors());
    EXPECT_EQ(view.palette().color(QPalette::Active, QPalette::Highlight), QColor(0x0A, 0x24, 0x6A));
    EXPECT_EQ(view.palette().color(QPalette::Active, QPalette::HighlightedText), QColor(Qt::white));
    EXPECT_EQ(view.palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(view.palette().color(QPalette::AlternateBase), QColor(0xF1, 0xF0, 0xED));
    EXPECT_EQ(view.font().family(), QStringLiteral("Verdana"));
    // The header gets its own button colour, set apart from the view's palette.
    EXPECT_EQ(view.horizontalHeader()->palette().color(QPalette::Button), QColor(0xDE, 0xDE, 0xBC));
}
