/*
 * Tests for the module's lifecycle entry points on a fresh host database. DBSync reads the session
 * rows the host wrote, attaches the module to the host's connection and sets the language.
 * Ex_F_RegrasCTe opens the CT-e rules screen, either modal or modeless. LibExit frees the module's
 * globals. Modal paths are driven by a ModalAnswerer, which answers the window from the event loop
 * so the blocking call can return. The fixture's destructor runs LibExit only while module data
 * still exists.
 */
#include "db/databasealias.h"
#include "modalanswerer.h"
#include "sessionrows.h"

#include "cte_rules/list/ex_f_regrascte.h"
#include "cte_rules/list/tf_regrascte.h"
#include "db/database.h"
#include "framework/core/languagedispatcher.h"
#include "hostdb/hostdatabase.h"
#include "plugin/lifecycle.h"
#include "plugin/lookupdialogs.h"
#include "plugin/tdatamodule_library.h"
#include "plugin/tf_erro.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace korva;
using plugin::Lifecycle;

namespace {
class LifecycleTest : public ::testing::Test
{
protected:
    ~LifecycleTest() override
    {
        // LibExit leaves DataModule_Library null, as the LibExit test checks, so this guard keeps
        // a test that already exited from exiting twice.
        if (plugin::DataModule_Library)
            Lifecycle::LibExit();
    }

    // The rows must be written before DBSync runs, because DBSync consumes them; a second DBSync
    // with no new rows sees an empty session.
    void attach(const QList<std::pair<QString, QString>> &session)
    {
        fixture->writeSessionParameters(session);
        Lifecycle::DBSync(&fixture->connection());
    }

    FreshHostDatabase fixture;
};
} // namespace

// With USER NAME and LANGUAGE 2 in the session, the rows are consumed and the database adopts the
// host's connection. Params holds each pair as NAME=value, and the rules screen labels its button
// in Spanish.
TEST_F(LifecycleTest, DBSyncConsumesTheSessionAndFormsFollowItsLanguage)
{
    attach({{QStringLiteral("USER NAME"), QStringLiteral("ana")},
            {QStringLiteral("LANGUAGE"), QStringLiteral("2")}});

    EXPECT_EQ(sessionRows(fixture), 0);
    db::Database *database = plugin::DataModule_Library->Database1;
    EXPECT_TRUE(database->isAdopted());
    EXPECT_EQ(database->Params(),
              (QStringList{QStringLiteral("USER NAME=ana"), QStringLiteral("LANGUAGE=2")}));

    Lifecycle::Ex_F_RegrasCTe(false);
    ASSERT_FALSE(cte_rules::F_RegrasCTe.isNull());
    EXPECT_TRUE(cte_rules::F_RegrasCTe->isVisible());
    auto *novo = cte_rules::F_RegrasCTe->findChild<QAbstractButton *>(QStringLiteral("B_Novo"));
    ASSERT_NE(novo, nullptr);
    EXPECT_EQ(novo->text(), QStringLiteral("&Nuevo"));

    // The host wrote nothing new: the parameters empty, the language back to Portuguese.
    Lifecycle::DBSync(&fixture->connection());
    // Each DBSync replaces Params from the current session rather than keeping the previous pairs.
    EXPECT_TRUE(database->Params().isEmpty());
    EXPECT_EQ(framework::LanguageDispatcher::currentLanguage(), 1);
    Lifecycle::Ex_F_RegrasCTe(false);
    EXPECT_EQ(cte_rules::F_RegrasCTe->windowTitle(), QStringLiteral("Regra CT-e"));
    EXPECT_EQ(cte_rules::F_RegrasCTe->findChild<QAbstractButton *>(QStringLiteral("B_Novo"))->text(),
              QStringLiteral("&Novo"));
}

// LANGUAGE is trimmed, so " 2 " gives 2. Text that is not a number, an empty value, the
// out-of-range 7 and a missing key all fall back to 1.
TEST_F(LifecycleTest, LanguageComesFromTheSessionWithPortugueseAsDefault)
{
    struct Case
    {
        QList<std::pair<QString, QString>> session;
        int language;
    } cases[] = {
            {{{QStringLiteral("LANGUAGE"), QStringLiteral("3")}}, 3},
            {{{QStringLiteral("LANGUAGE"), QStringLiteral(" 2 ")}}, 2},
            {{{QStringLiteral("LANGUAGE"), QStringLiteral("x")}}, 1},
            {{{QStringLiteral("LANGUAGE"), QString()}}, 1},
            {{{QStringLiteral("LANGUAGE"), QStringLiteral("7")}}, 1},
            {{{QStringLiteral("USER NAME"), QStringLiteral("ana")}}, 1},
    };
    for (const Case &c : cases) {
        // Starting each case from language 2 means a fall-back to 1 must come from this DBSync and
        // not from the previous case.
        attach({{QStringLiteral("LANGUAGE"),
                 QStringLiteral("2")}}); // a language other than the expected
        attach(c.session);
        // The raw session value is streamed so a failing case names itself.
        EXPECT_EQ(plugin::DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), c.language)
                << c.session.first().second.toStdString();
    }
}

// Each global's destroyed signal appends its name, so the recorded vector gives the order in which
// LibExit freed the globals.
TEST_F(LifecycleTest, LibExitFreesTheGlobalsInCreationOrderAndLeavesTheHostConnectionOpen)
{
    attach({});
    std::vector<QString> freed;
    const std::vector<QObject *> globals{plugin::F_PesquisaGlobal5,
                                         plugin::F_PesquisaGlobal2,
                                         plugin::F_PesquisaGlobal,
                                         plugin::F_Erro,
                                         plugin::DataModule_Library};
    for (QObject *global : globals) {
        ASSERT_NE(global, nullptr);
        const QString name = global->objectName();
        // The name is read before LibExit, so the lambda never touches the object while it is
        // being destroyed.
        QObject::connect(global, &QObject::destroyed, [&freed, name] { freed.push_back(name); });
    }

    Lifecycle::LibExit();

    EXPECT_EQ(freed,
              (std::vector<QString>{QStringLiteral("F_PesquisaGlobal5"),
                                    QStringLiteral("F_PesquisaGlobal2"),
                                    QStringLiteral("F_PesquisaGlobal"),
                                    QStringLiteral("F_Erro"),
                                    QStringLiteral("DataModule_Library")}));
    EXPECT_EQ(plugin::F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(plugin::F_Erro, nullptr);
    EXPECT_EQ(plugin::DataModule_Library, nullptr);
    // The module's Database registered under its alias is gone too.
    EXPECT_EQ(db::Database::findByAlias(korva::db::kDatabaseAlias), nullptr);

    // The host's connection still answers a query after the module has let go of it.
    QSqlDatabase &host = fixture->connection();
    ASSERT_TRUE(host.isOpen());
    QSqlQuery query(host);
    ASSERT_TRUE(query.exec(QStringLiteral("select count(*) from KORVA_FIS__EMPRESA")));
    EXPECT_TRUE(query.next());
}

TEST_F(LifecycleTest, DBSyncRefusesAMissingConnection)
{
    EXPECT_THROW(Lifecycle::DBSync(nullptr), std::invalid_argument);
}

// An offset of 181 minutes in either direction exceeds three hours. The warning box is accepted,
// and the rules screen is never visible while it is up.
TEST_F(LifecycleTest, ModalScreenIsRefusedWhenTheServerClockIsMoreThanThreeHoursOff)
{
    attach({});
    for (const int minutes : {181, -181}) {
        fixture->execute(
                QStringLiteral("update KORVA.KORVA_CLOCK set OFFSET_MINUTES = %1").arg(minutes));
        bool screenSeen = false;
        QString text;
        ModalAnswerer answer;
        answer.whenAny([&](QWidget *modal) {
            // This records whether the screen was already showing when the first modal appeared;
            // it must stay false.
            screenSeen = cte_rules::F_RegrasCTe && cte_rules::F_RegrasCTe->isVisible();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                text = box->text();
                box->accept();
            }
        });
        Lifecycle::Ex_F_RegrasCTe(true);
        EXPECT_EQ(text,
                  QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        EXPECT_FALSE(screenSeen);
        EXPECT_TRUE(cte_rules::F_RegrasCTe.isNull()); // freed
    }
}

// -179 minutes is inside the limit, so the first modal seen is the rules screen itself, and it is
// freed once accepted.
TEST_F(LifecycleTest, ModalScreenIsShownWithinThreeHoursAndFreedAfterwards)
{
    attach({});
    fixture->execute(QStringLiteral("update KORVA.KORVA_CLOCK set OFFSET_MINUTES = -179"));
    ModalAnswerer answer;
    answer.whenAny([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
    Lifecycle::Ex_F_RegrasCTe(true);
    EXPECT_EQ(answer.seen().value(0), QStringLiteral("F_RegrasCTe"));
    EXPECT_FALSE(answer.timedOut());
    EXPECT_TRUE(cte_rules::F_RegrasCTe.isNull());
}

// Each modeless call builds a new screen. Closing a screen only hides it, so both stay alive until
// LibExit frees them.
TEST_F(LifecycleTest, ModelessScreensStayUntilLibExit)
{
    attach({});
    Lifecycle::Ex_F_RegrasCTe(false);
    const QPointer<QDialog> first = cte_rules::F_RegrasCTe.data();
    Lifecycle::Ex_F_RegrasCTe(false);
    const QPointer<QDialog> second = cte_rules::F_RegrasCTe.data();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    first->close(); // closing hides
    EXPECT_FALSE(first.isNull());

    Lifecycle::LibExit();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}
