/*
 * Drives the example detail screen from the list screen in GoogleTest fixtures. The tests cover a
 * failed save followed by a good one, a delete that a database trigger blocks, the numeric answer
 * passed to ExcluiRegistro, the question asked when an inserted row is closed, view-only rights
 * and a screenshot. DetailScreen opens an ExampleList for each test and routes every exception
 * that reaches ActionGuard into `errors`, so failures are counted instead of shown. ModalAnswerer
 * callbacks run while a modal form or message box is open, so most checks sit inside whenModal
 * callbacks and not after the click that opens the form.
 */
#include "examplescreens.h"
#include "modalanswerer.h"
#include "testdatabase.h"

#include "framework/core/actionguard.h"
#include "framework/dbedit.h"
#include "framework/menuaction.h"
#include "framework/toolbarbutton.h"

#include "db/database.h"
#include "db/field.h"
#include "db/query.h"

#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>
#include <ostream>

namespace korva::framework::test {
namespace {

using State = db::DataSet::State;

// Calls `seen` whenever `watched` receives one of `types`, before it handles it.
class EventWatch : public QObject
{
public:
    // The filter is installed here and not removed in this class, so it watches `watched` for the
    // whole life of this object.
    EventWatch(QObject *watched, QList<QEvent::Type> types, std::function<void()> seen)
        : m_types(std::move(types))
        , m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_types.contains(event->type()))
            m_seen();
        // Returning false lets every event reach `watched` unchanged, so the callback only
        // observes.
        return false;
    }

private:
    QList<QEvent::Type> m_types;
    std::function<void()> m_seen;
};

// The example list shown with all rights; errors that reach the guard are
// recorded instead of shown.
class DetailScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed for each test and cleared in TearDown, so errors recorded by one test never
        // carry into the next.
        ActionGuard::setHandler([this](QObject *, const std::exception &error) {
            errors << QString::fromUtf8(error.what());
        });
    }
    void TearDown() override { ActionGuard::clearHandler(); }

    void show()
    {
        // The pointers cached below belong to `list`, so they stay valid only until the next
        // show() replaces it.
        list = std::make_unique<ExampleList>();
        list->ShowModeless();
        table = list->MainTable;
        detail = list->detail;
    }

    static void activate(QWidget *form)
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    static void type(QWidget *form, const char *text)
    {
        auto *edit = form->findChild<DbEdit *>("edtNome");
        edit->setFocus();
        // Selecting first makes the typed text replace the current name instead of being appended
        // to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void click(QWidget *form, const char *button)
    {
        QTest::mouseClick(form->findChild<ToolBarButton *>(button), Qt::LeftButton);
    }

    TestDatabase database;
    std::unique_ptr<ExampleList> list;
    db::Query *table = nullptr;
    ExampleDetail *detail = nullptr;
    QStringList errors;
};

TEST_F(DetailScreen, FailingApplyKeepsTheRowInEditingAndSavesOnceLater)
{
    show();
    ModalAnswerer script;
    script.whenModal("F_ExampleDetail", [&](QWidget *form) {
        activate(form);
        type(form, "alfa"); // NOME is unique: ALFA exists
        click(form, "B_Grava");
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("UNIQUE", Qt::CaseInsensitive)) << errors[0].toStdString();
        EXPECT_TRUE(form->isVisible()) << "a failed save leaves the form open";
        EXPECT_TRUE(table->state() == State::Edit || table->state() == State::Insert);
        EXPECT_EQ(table->FieldByName("NOME").AsString(), "ALFA");
        // AfterInsert gave the new row CODIGO 4, because three seeded rows give MAX(CODIGO) + 1 =
        // 4, and the failed save must keep that value.
        EXPECT_EQ(table->FieldByName("CODIGO").AsInteger(), 4);
        EXPECT_FALSE(database.database().InTransaction()) << "rolled back";

        // A second attempt on the same open form must succeed, so the whole test ends with exactly
        // one recorded error.
        type(form, "delta");
        click(form, "B_Grava");
    });
    QTest::mouseClick(list->B_Novo, Qt::LeftButton);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(database.count(), 4);
    EXPECT_EQ(database.count("NOME = 'DELTA' AND CODIGO = 4 AND ATIVO = '1'"), 1);
    // edtNome's exit check runs once for each save attempt, so both the failed "ALFA" and the
    // saved "DELTA" appear, while OnCommit counts only the successful save.
    EXPECT_EQ(detail->commits, 1) << "OnCommit ran for the one successful save";
    EXPECT_EQ(detail->exitChecks, (QStringList{"ALFA", "DELTA"})) << "one exit check per save";
    EXPECT_EQ(table->state(), State::Browse);
    EXPECT_FALSE(table->UpdatesPending());
}

TEST_F(DetailScreen, FailingDeleteBringsTheRowBackAndDiscardsOtherChanges)
{
    // The trigger makes deleting the row with CODIGO 2 fail inside the database, while the other
    // rows can still be deleted.
    database.exec("CREATE TRIGGER KEEP_BETA BEFORE DELETE ON KORVA_FIS__EXEMPLO "
                  "WHEN OLD.CODIGO = 2 BEGIN SELECT RAISE(ABORT, 'registro protegido'); END");
    show();
    table->Edit();
    table->FieldByName("NOME").setAsString("ALTERADO");
    // Post leaves the renamed first row as a cached change that has not been applied, so the test
    // can show that the failed delete discards it as well.
    table->Post();
    table->Next();
    ASSERT_EQ(table->FieldByName("CODIGO").AsInteger(), 2);
    // 6 is the answer that deletes without asking, as the next tests show.
    int yes = 6;
    EXPECT_THROW(detail->ExcluiRegistro(*table, false, yes), std::exception);
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_FALSE(table->UpdatesPending());
    EXPECT_TRUE(table->Locate("CODIGO", {2}));
    table->First();
    EXPECT_EQ(table->FieldByName("NOME").AsString(), "ALFA") << "the cached edit is discarded";
    EXPECT_EQ(database.count("NOME = 'ALFA'"), 1);
    EXPECT_FALSE(database.database().InTransaction());
}

TEST_F(DetailScreen, ReturnValueSixDeletesWithoutAskingAnyOtherDoesNothing)
{
    show();
    // Each of these values must leave all three rows in place, and no ModalAnswerer is scripted to
    // answer a question.
    for (int answer : {7, 0, 2, 1}) {
        int retorno = answer;
        detail->ExcluiRegistro(*table, false, retorno);
        EXPECT_EQ(database.count(), 3) << answer;
    }
    int retorno = 6;
    // Only 6 deletes the current row: the database and the dataset drop to two rows and OnCommit
    // runs once.
    detail->ExcluiRegistro(*table, false, retorno);
    EXPECT_EQ(database.count(), 2);
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(detail->commits, 1);
    EXPECT_FALSE(table->UpdatesPending());
}

TEST_F(DetailScreen, DeleteQuestionDecides)
{
    show();
    ModalAnswerer script;
    // The answers are used in order: No for the first Delete click keeps three rows, and Yes for
    // the second removes one.
    script.answerBox(QMessageBox::No);
    script.answerBox(QMessageBox::Yes);
    QTest::mouseClick(list->B_Exclui, Qt::LeftButton);
    EXPECT_EQ(database.count(), 3);
    QTest::mouseClick(list->B_Exclui, Qt::LeftButton);
    EXPECT_EQ(database.count(), 2);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.answeredTexts(),
              (QStringList{"Deseja excluir registro?", "Deseja excluir registro?"}));
}

// One answer to the question asked when Escape closes a newly inserted row, with the number of
// rows expected afterwards.
struct CloseCase
{
    const char *name;
    int answer;
    int rowsAfter;      // in the database
    bool staysOpenOnce; // Cancel: the form stays until closed with No
};

// Names the case in test listings instead of its bytes.
void PrintTo(const CloseCase &c, std::ostream *out)
{
    *out << c.name;
}

class CloseQuestion : public DetailScreen, public ::testing::WithParamInterface<CloseCase>
{};

TEST_P(CloseQuestion, InsertedRowWithDefaultsAsksBeforeClosing)
{
    const CloseCase &c = GetParam();
    show();
    ModalAnswerer script;
    script.whenModal("F_ExampleDetail", [&](QWidget *form) {
        activate(form);
        // Only the Yes case types a name, which makes the saved row valid. The other cases close
        // with only the AfterInsert defaults, and these still count as changed data and raise the
        // question.
        if (c.answer == QMessageBox::Yes)
            type(form, "novo");
        else
            activate(form); // nothing typed: only the defaults of the insert
        QTest::keyClick(form, Qt::Key_Escape);
    });
    script.answerBox(c.answer);
    // Cancel leaves the form open, so a second handler presses Escape again and answers No to end
    // the modal run.
    if (c.staysOpenOnce) {
        script.whenModal("F_ExampleDetail", [&](QWidget *form) {
            EXPECT_TRUE(form->isVisible());
            activate(form);
            QTest::keyClick(form, Qt::Key_Escape);
        });
        script.answerBox(QMessageBox::No);
    }
    QTest::mouseClick(list->B_Novo, Qt::LeftButton);
    EXPECT_TRUE(script.finished());
    // Only the first question's text is checked, because in the Cancel case the question is asked
    // twice.
    EXPECT_EQ(script.answeredTexts().value(0), "Dados alterados. Deseja gravar o registro?");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(database.count(), c.rowsAfter);
    EXPECT_EQ(table->RecordCount(), c.rowsAfter);
    EXPECT_EQ(table->state(), State::Browse);
    EXPECT_FALSE(table->UpdatesPending());
}

INSTANTIATE_TEST_SUITE_P(
        Answers,
        CloseQuestion,
        ::testing::Values(CloseCase{"NoDiscards", QMessageBox::No, 3, false},
                          CloseCase{"CancelKeepsTheFormOpen", QMessageBox::Cancel, 3, true},
                          CloseCase{"YesSaves", QMessageBox::Yes, 4, false}),
        [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST_F(DetailScreen, ViewOnlyDisablesSavingAndNewRestoresEveryControl)
{
    show();
    // Collects enabled flags in a fixed order: B_Novo, B_Grava, B_Sair, then Novo1, Grava1, Sair1,
    // Adiciona1, Modifica1, Exclui1. The expected lists below depend on this order.
    const auto states = [this] {
        QList<bool> enabled;
        for (QObject *control : {static_cast<QObject *>(detail->B_Novo),
                                 static_cast<QObject *>(detail->B_Grava),
                                 static_cast<QObject *>(detail->B_Sair)})
            enabled << static_cast<QWidget *>(control)->isEnabled();
        for (QAction *item : {detail->Novo1,
                              detail->Grava1,
                              detail->Sair1,
                              detail->Adiciona1,
                              detail->Modifica1,
                              detail->Exclui1})
            enabled << item->isEnabled();
        return enabled;
    };
    const QList<bool> before = states();
    ASSERT_FALSE(before.contains(false));

    // With only the middle right flag set, the detail opens view-only.
    database.setRights(0, 1, 0);
    // What the window offers the moment it is first activated or painted.
    QList<bool> firstSeen;
    // Takes the states only on the first activation or paint, before the script's callback touches
    // the form, so they show what the user first sees.
    EventWatch watch(detail, {QEvent::WindowActivate, QEvent::Paint}, [&] {
        if (firstSeen.isEmpty())
            firstSeen = states();
    });
    ModalAnswerer script;
    // Two view-only displays in a row; typed text is dropped without a question.
    for (int display = 0; display < 2; ++display)
        script.whenModal("F_ExampleDetail", [&](QWidget *form) {
            // Nine flags in the order of `states`: only B_Sair and Sair1 are enabled, and every
            // other control is off.
            EXPECT_EQ(firstSeen,
                      (QList<bool>{false, false, true, false, false, true, false, false, false}));
            EXPECT_FALSE(detail->B_Grava->isEnabled());
            EXPECT_FALSE(detail->B_Novo->isEnabled());
            EXPECT_FALSE(detail->Grava1->isEnabled());
            EXPECT_FALSE(detail->Novo1->isEnabled());
            EXPECT_FALSE(detail->Modifica1->isEnabled());
            EXPECT_TRUE(detail->B_Sair->isEnabled());
            activate(form);
            // The typed text must be dropped: Escape raises no question and NOME stays ALFA.
            type(form, "mudou");
            QTest::keyClick(form, Qt::Key_Escape);
        });
    QTest::mouseClick(list->B_Altera, Qt::LeftButton);
    QTest::mouseClick(list->B_Altera, Qt::LeftButton);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(table->state(), State::Browse);
    EXPECT_EQ(table->FieldByName("NOME").AsString(), "ALFA");
    EXPECT_EQ(database.count("NOME = 'ALFA'"), 1);

    // Stops the first script so it cannot answer the next modal run. The rights are then cleared
    // to check that New brings every control back.
    script.stop();
    database.setRights(0, 0, 0);
    ModalAnswerer next;
    next.whenModal("F_ExampleDetail", [&](QWidget *form) {
        EXPECT_EQ(states(), before);
        activate(form);
        QTest::keyClick(form, Qt::Key_Escape);
    });
    // No answers the close question, so the count stays at 3.
    next.answerBox(QMessageBox::No);
    QTest::mouseClick(list->B_Novo, Qt::LeftButton);
    EXPECT_TRUE(next.finished());
    EXPECT_EQ(states(), before);
    EXPECT_EQ(database.count(), 3);
}

TEST_F(DetailScreen, LooksTidy)
{
    show();
    ModalAnswerer script;
    script.whenModal("F_ExampleDetail", [&](QWidget *form) {
        activate(form);
        type(form, "novo registro");
        // Screenshots go to KORVA_BUILD_DIR/screens, or to a screens folder in the temp directory
        // when the variable is unset.
        const QString dir = qEnvironmentVariable("KORVA_BUILD_DIR", QDir::tempPath()) + "/screens";
        QDir().mkpath(dir);
        EXPECT_TRUE(form->grab().save(dir + "/example_detail.png"));
        click(form, "B_Sair");
    });
    // The typed name makes leaving ask whether to save, and No drops the new row.
    script.answerBox(QMessageBox::No);
    QTest::mouseClick(list->B_Novo, Qt::LeftButton);
    EXPECT_TRUE(script.finished());
}

} // namespace
} // namespace korva::framework::test
