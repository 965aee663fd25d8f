/*
 * Tests for the module's error window F_Erro, which shows errors that reach ActionGuard from a
 * guarded action or a direct handle call. The fixture runs DBSync on an empty session so the
 * globals exist, and LibExit on teardown. The window opens modally, so each test sets a
 * ModalAnswerer before raising; the answerer reads the memo, saves a screenshot and closes the
 * window. The tests cover server sentences, locked saves, the copied report, the posting flow, the
 * silent abort and the window's layout.
 */
#include "db/databasealias.h"
#include "freshhostdatabase.h"
#include "lockholder.h"
#include "modalanswerer.h"

#include "db/dberror.h"
#include "db/query.h"
#include "db/statementrunner.h"
#include "db/updatesql.h"
#include "framework/core/actionguard.h"
#include "hostdb/hostdatabase.h"
#include "plugin/lifecycle.h"
#include "plugin/tf_erro.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace korva;
using plugin::F_Erro;

namespace {
class ErrorFormTest : public ::testing::Test
{
protected:
    ErrorFormTest()
    {
        fixture->writeSessionParameters({});
        plugin::Lifecycle::DBSync(&fixture->connection());
    }
    ~ErrorFormTest() override { plugin::Lifecycle::LibExit(); }

    // Memo1 is the read-only box that shows the user's message, not the technical one.
    static QPlainTextEdit *memo(QWidget *form)
    {
        return form->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    }

    // Hands an error to the module's handler as a failing click would.
    static void raise(const QString &message)
    {
        // The window opens modally during this call, so an answerer must already be waiting, or
        // the call would not return.
        framework::ActionGuard::run(nullptr,
                                    [&] { throw std::runtime_error(message.toStdString()); });
    }

    FreshHostDatabase fixture;
};

// Images go to KORVA_BUILD_DIR/screenshots, or to the temp directory when the variable is unset.
// mkpath creates the folder on first use.
void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("KORVA_BUILD_DIR", QDir::tempPath())
                        + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name);
}
} // namespace

// Inserting company 1 again breaks its unique key. connectGuarded routes the exception to the
// handler, so the memo shows the friendly sentence while the technical message keeps SQLite's
// text. Clicking SpeedButton1 accepts the dialog and hides it.
TEST_F(ErrorFormTest, AUniqueKeyViolationInAButtonHandlerShowsTheServersSentence)
{
    QPushButton button;
    framework::connectGuarded(&button, &QPushButton::clicked, &button, [](bool) {
        db::Query insert;
        insert.setDatabaseName(korva::db::kDatabaseAlias);
        insert.SQL() << QStringLiteral("insert into KORVA_FIS.EMPRESA (CODIGO_EMPRESA, "
                                       "RAZAO_SOCIAL) values (1, 'Repetida')");
        insert.ExecSQL();
    });
    QString shown;
    ModalAnswerer answer;
    answer.whenAny([&](QWidget *modal) {
        shown = memo(modal)->toPlainText();
        saveScreenshot(modal, QStringLiteral("f_erro.png"));
        QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("SpeedButton1")),
                          Qt::LeftButton);
    });

    button.click();

    EXPECT_EQ(answer.seen().value(0), QStringLiteral("F_Erro"));
    EXPECT_FALSE(answer.timedOut());
    EXPECT_EQ(shown,
              QStringLiteral("Registro já cadastrado: já existe um registro com esta chave."));
    EXPECT_TRUE(F_Erro->technicalMessage().contains(QStringLiteral("UNIQUE constraint failed")));
    EXPECT_EQ(F_Erro->result(), QDialog::Accepted);
    EXPECT_FALSE(F_Erro->isVisible());
}

// A save that waited out another program's lock is told at once: the error
// window runs no statement of its own on the file that is still locked.
TEST_F(ErrorFormTest, ALockedSaveIsToldWithoutAnotherQueryOnTheLockedFile)
{
    // A 300 ms busy timeout makes the update give up on the held lock quickly instead of waiting.
    auto *handle = static_cast<sqlite3 *>(db::StatementRunner::sqliteHandle(fixture->connection()));
    sqlite3_busy_timeout(handle, 300);
    const auto description = [this] {
        return fixture.scalar(
                QStringLiteral("select descricao from korva_fis.cte_regra where id_cte_regra = 1"));
    };
    const QVariant before = description();
    LockHolder lock;
    ASSERT_TRUE(lock.start(fixture->path())) << lock.error().toStdString();

    // The error is kept so it can be handed over later, after the failed query is gone.
    std::optional<db::DbError> locked;
    try {
        db::Query save;
        save.setDatabaseName(korva::db::kDatabaseAlias);
        save.SQL() << QStringLiteral(
                "update korva_fis.cte_regra set descricao = 'NAO GRAVADA' where id_cte_regra = 1");
        save.ExecSQL();
    } catch (const db::DbError &error) {
        locked = error;
    }
    ASSERT_TRUE(locked.has_value()) << "the update ran on a locked file";

    // Every statement the connection begins from here on is counted.
    int statements = 0;
    // From here on, every statement the connection starts bumps the counter, so any query the
    // error window runs is counted.
    sqlite3_trace_v2(
            handle,
            SQLITE_TRACE_STMT,
            [](unsigned, void *count, void *, void *) {
                ++*static_cast<int *>(count);
                return 0;
            },
            &statements);
    QString shown;
    ModalAnswerer answer;
    answer.whenAny([&](QWidget *modal) {
        shown = memo(modal)->toPlainText();
        saveScreenshot(modal, QStringLiteral("f_erro_bloqueado.png"));
        static_cast<QDialog *>(modal)->accept();
    });
    // The stored error is passed straight to the handler, with no throw needed.
    framework::ActionGuard::handle(nullptr, *locked);
    // The trace is removed before the later checks, so the fixture's own queries are not counted.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);

    EXPECT_EQ(statements, 0);
    EXPECT_EQ(answer.seen(), QStringList{QStringLiteral("F_Erro")});
    EXPECT_EQ(shown,
              QStringLiteral("Registro em uso por outro usuário. Tente novamente em instantes."));
    EXPECT_TRUE(F_Erro->technicalMessage().contains(QStringLiteral("database is locked")));

    // Once the lock is released, the file passes its integrity check and the description is
    // unchanged, so the failed update wrote nothing.
    ASSERT_TRUE(lock.release());
    EXPECT_EQ(fixture.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
              QStringLiteral("ok"));
    EXPECT_EQ(description(), before);
}

TEST_F(ErrorFormTest, EnterClosesTheWindow)
{
    ModalAnswerer answer;
    answer.whenAny([](QWidget *modal) {
        QApplication::setActiveWindow(modal); // offscreen windows are not activated by showing
        // Return on the memo fires the Fechar1 action, whose shortcut is Return, and the result is
        // Accepted.
        QTest::keyClick(memo(modal), Qt::Key_Return);
    });
    raise(QStringLiteral("qualquer erro"));
    EXPECT_EQ(answer.seen().value(0), QStringLiteral("F_Erro"));
    EXPECT_FALSE(answer.timedOut());
    EXPECT_EQ(F_Erro->result(), QDialog::Accepted);
}

// Error patterns match text inside the raw message. An empty MESSAGE leaves the shown section
// blank, and a two-line MESSAGE is copied with CRLF line ends. The report holds both headers, the
// shown lines, a blank line and then the raw message.
TEST_F(ErrorFormTest, CopiedReportHoldsBothHeadersAndTheTechnicalMessage)
{
    fixture->execute(QStringLiteral(
                             "insert into KORVA.KORVA_ERROR_PATTERN (PRIORITY, PATTERN, MESSAGE) "
                             "values (1, 'SEM_TEXTO', ''), (2, 'DUAS_LINHAS', :two)"),
                     {{QStringLiteral("two"), QStringLiteral("Linha um\nLinha dois")}});
    struct Case
    {
        QString raw;
        QString report;
    } cases[] = {
            {QStringLiteral("ORA-20001: SEM_TEXTO"),
             QStringLiteral(
                     "****** Mensagem Exibida ******\r\n\r\n****** Mensagem Técnica ******\r\n"
                     "ORA-20001: SEM_TEXTO")},
            {QStringLiteral("ORA-20002: DUAS_LINHAS"),
             QStringLiteral("****** Mensagem Exibida ******\r\nLinha um\r\nLinha dois\r\n\r\n"
                            "****** Mensagem Técnica ******\r\nORA-20002: DUAS_LINHAS")},
    };
    for (const Case &c : cases) {
        // Clearing the clipboard first means stale text from the previous case cannot pass.
        QApplication::clipboard()->clear();
        ModalAnswerer answer;
        answer.whenAny([](QWidget *modal) {
            modal->findChild<QAction *>(QStringLiteral("Copiarinformaestcnicas1"))->trigger();
            modal->findChild<QAction *>(QStringLiteral("Fechar1"))->trigger();
        });
        raise(c.raw);
        EXPECT_FALSE(answer.timedOut());
        EXPECT_EQ(QApplication::clipboard()->text(), c.report);
    }
}

// An earlier error is raised and dismissed so a technical message exists. Once a posting flow is
// set, a message containing CTB_ONLINE goes only to the flow, with no window and no change to the
// kept message.
TEST_F(ErrorFormTest, PostingErrorsGoToTheirFlowAndShowNothing)
{
    const auto dismiss = [](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); };
    {
        ModalAnswerer answer;
        answer.whenAny(dismiss);
        // The scope ends this answerer before the next raise, so it cannot answer a later window.
        raise(QStringLiteral("erro anterior"));
    }
    QStringList flowed;
    F_Erro->setPostingInconsistencyFlow([&](const QString &message) { flowed << message; });

    raise(QStringLiteral("ORA-20000: falha em KORVA.CTB_ONLINE"));
    EXPECT_EQ(flowed, QStringList{QStringLiteral("ORA-20000: falha em KORVA.CTB_ONLINE")});
    EXPECT_EQ(F_Erro->technicalMessage(), QStringLiteral("erro anterior")); // kept
    EXPECT_FALSE(F_Erro->isVisible());

    // The test is case-sensitive: this one is an ordinary error.
    ModalAnswerer answer;
    answer.whenAny(dismiss);
    raise(QStringLiteral("ctb_online em minúsculas"));
    EXPECT_TRUE(answer.finished());
    EXPECT_EQ(flowed.size(), 1);
}

// SilentAbort opens no window. The 100 ms wait lets the answerer's poll run, and it finds nothing
// to answer.
TEST_F(ErrorFormTest, TheSilentAbortShowsNothing)
{
    ModalAnswerer answer;
    answer.whenAny([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    framework::ActionGuard::run(nullptr, [] { throw framework::SilentAbort(); });
    QTest::qWait(100);
    EXPECT_FALSE(answer.finished());
    EXPECT_EQ(F_Erro->technicalMessage(), QString());
}

// The window is frameless at 479x208, with each named component at a fixed rectangle. The button
// reads "&OK", the icon has a pixmap, the memo is read-only, and Fechar1 answers Return.
TEST_F(ErrorFormTest, WindowIsABorderlessBoxWithItsComponentsInPlace)
{
    EXPECT_EQ(F_Erro->size(), QSize(479, 208));
    EXPECT_TRUE(F_Erro->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(F_Erro->windowTitle(), QStringLiteral("Mensagem"));
    const struct
    {
        const char *name;
        QRect geometry;
    } components[] = {
            {"Image1", QRect(0, 0, 479, 208)},
            {"Image2", QRect(164, 14, 53, 57)},
            {"Memo1", QRect(159, 71, 305, 90)},
            {"SpeedButton1", QRect(270, 169, 100, 25)},
    };
    for (const auto &component : components) {
        const QWidget *widget = F_Erro->findChild<QWidget *>(QString::fromLatin1(component.name));
        ASSERT_NE(widget, nullptr) << component.name;
        EXPECT_EQ(widget->geometry(), component.geometry) << component.name;
    }
    EXPECT_EQ(F_Erro->findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->text(),
              QStringLiteral("&OK"));
    EXPECT_FALSE(F_Erro->findChild<QLabel *>(QStringLiteral("Image2"))->pixmap().isNull());
    EXPECT_TRUE(memo(F_Erro)->isReadOnly());
    EXPECT_EQ(F_Erro->findChild<QAction *>(QStringLiteral("Copiarinformaestcnicas1"))->text(),
              QStringLiteral("Copiar informações técnicas"));
    EXPECT_EQ(F_Erro->findChild<QAction *>(QStringLiteral("Fechar1"))->shortcut(),
              QKeySequence(Qt::Key_Return));
}
