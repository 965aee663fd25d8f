/*
 * Checks the example list screen. The tests cover which buttons and menu items are enabled for
 * each mix of rights and rows, how a click on a column title rewrites the ORDER BY part of the
 * main query, copying and clearing filter criteria, caption translation, keyboard shortcuts and a
 * screenshot. Each test builds its own TestDatabase and ExampleList, so no state is shared between
 * tests. The parameterised cases name themselves through PrintTo and the instantiation's name
 * generator.
 */
#include "examplescreens.h"
#include "modalanswerer.h"
#include "testdatabase.h"

#include "framework/core/formtranslation.h"
#include "framework/core/languagedispatcher.h"
#include "framework/dbgrid.h"
#include "framework/dbtableview.h"
#include "framework/menuaction.h"
#include "framework/toolbarbutton.h"

#include "db/datasettablemodel.h"
#include "db/field.h"
#include "db/memtable.h"
#include "db/query.h"

#include <QDir>
#include <QHeaderView>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>
#include <ostream>

namespace korva::framework::test {
namespace {

// Creates the folder if needed and returns KORVA_BUILD_DIR/screens, or the temp directory's
// screens folder when the variable is unset.
QString screenshotDir()
{
    const QString dir = qEnvironmentVariable("KORVA_BUILD_DIR", QDir::tempPath()) + "/screens";
    QDir().mkpath(dir);
    return dir;
}

// Reads one column of every row by index, in the query's current row order, so sort results can be
// compared as plain strings.
QStringList columnValues(const db::Query &query, const char *field)
{
    QStringList values;
    const int index = query.FieldByName(field).Index();
    for (int row = 0; row < query.RecordCount(); ++row)
        values << query.valueAt(row, index).toString();
    return values;
}

// One setup of rights and data for the list, with the enabled state expected for each control
// afterwards.
struct RightsCase
{
    const char *name;
    int noInsert, noDelete;
    bool emptyTable;
    bool hidePrint;
    // New, Edit, Delete, Print as enabled afterwards.
    bool novo, altera, exclui, print;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const RightsCase &c, std::ostream *out)
{
    *out << c.name;
}

class ListRights : public ::testing::TestWithParam<RightsCase>
{
protected:
    TestDatabase database;
};

TEST_P(ListRights, ButtonsAndMenuItemsFollowRightsAndRows)
{
    const RightsCase &c = GetParam();
    // noInsert and noDelete go to the first and third right flags, and the middle flag stays
    // clear.
    database.setRights(c.noInsert, 0, c.noDelete);
    // An empty table disables Edit, Delete and Print in the empty cases even when all rights are
    // given.
    if (c.emptyTable)
        database.exec("DELETE FROM KORVA_FIS__EXEMPLO");
    ExampleList list;
    if (c.hidePrint)
        list.B_Print->hide();
    list.ShowModeless();
    EXPECT_EQ(list.B_Novo->isEnabled(), c.novo);
    EXPECT_EQ(list.B_Altera->isEnabled(), c.altera);
    EXPECT_EQ(list.B_Exclui->isEnabled(), c.exclui);
    EXPECT_EQ(list.B_Print->isEnabled(), c.print);
    EXPECT_EQ(list.B_Print->isHidden(), c.hidePrint);
    EXPECT_EQ(list.Novo1->isEnabled(), c.novo);
    EXPECT_EQ(list.Altera1->isEnabled(), c.altera);
    EXPECT_EQ(list.Exclui1->isEnabled(), c.exclui);
    EXPECT_EQ(list.Imprime1->isEnabled(), c.print);
    // Filter and Exit are expected enabled in every case, whatever the rights or rows.
    EXPECT_TRUE(list.Filtro1->isEnabled());
    EXPECT_TRUE(list.Sair1->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
        Cases,
        ListRights,
        ::testing::Values(
                RightsCase{"AllRightsWithRows", 0, 0, false, false, true, true, true, true},
                RightsCase{"EmptyTable", 0, 0, true, false, true, false, false, false},
                RightsCase{"NoInsertEmpty", 1, 0, true, false, false, false, false, false},
                RightsCase{"NoDelete", 0, 1, false, false, true, true, false, true},
                // A hidden Print keeps its enabled state; its menu item follows it.
                RightsCase{"HiddenPrintUntouched", 0, 0, true, true, true, false, false, true}),
        [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(ListScreen, DeleteStaysDisabledWithoutTheRightAfterTheRowsComeBack)
{
    TestDatabase database;
    database.setRights(0, 0, 1);
    ExampleList list;
    list.ShowModeless();
    db::Query &table = *list.MainTable;
    // Deletes each row through the detail with 6, the answer that deletes without asking, until
    // the table is empty.
    while (!table.IsEmpty()) {
        int yes = 6;
        list.detail->ExcluiRegistro(table, false, yes);
    }
    EXPECT_FALSE(list.B_Altera->isEnabled());
    table.Append();
    table.FieldByName("NOME").setAsString("NOVO");
    table.Post();
    // A new row enables Edit again, but Delete and its menu item stay off because the right is
    // still withheld.
    EXPECT_TRUE(list.B_Altera->isEnabled());
    EXPECT_FALSE(list.B_Exclui->isEnabled());
    EXPECT_FALSE(list.Exclui1->isEnabled());
}

TEST(ListScreen, ClassicTitleClickSortsAscendingWithOneMarkerLine)
{
    TestDatabase database;
    // Renaming row 1 to ZETA makes name order differ from the initial CODIGO order, so a sort by
    // NOME shows in the rows.
    database.exec("UPDATE KORVA_FIS__EXEMPLO SET NOME = 'ZETA' WHERE CODIGO = 1");
    ExampleList list;
    list.ShowModeless();
    QHeaderView *header = list.Grid->horizontalHeader();
    const int nome = list.MainTable->FieldByName("NOME").Index();
    // Two clicks on the same title in the classic grid keep ascending order, unlike the table view
    // below.
    for (int click = 0; click < 2; ++click)
        QTest::mouseClick(header->viewport(),
                          Qt::LeftButton,
                          {},
                          QPoint(header->sectionViewportPosition(nome) + 5, 5));
    const QStringList sql = list.MainTable->SQL();
    // The statement ended with "ORDER BY CODIGO" before the clicks. The click replaces that
    // clause, so each marker and one ORDER BY line remain.
    EXPECT_EQ(sql.mid(sql.size() - 2),
              (QStringList{"/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    EXPECT_EQ(sql.filter("/* Clausula ORDER BY */").size(), 1);
    EXPECT_EQ(sql.filter("/* Clausula WHERE */").size(), 1);
    EXPECT_EQ(sql.filter("ORDER BY \"").size(), 1);
    EXPECT_TRUE(list.MainTable->Active());
    EXPECT_EQ(columnValues(*list.MainTable, "NOME"), (QStringList{"BETA", "GAMA", "ZETA"}));
}

TEST(ListScreen, TitleClickOnAStatementWithoutMarkersAppendsThreeLines)
{
    TestDatabase database;
    ExampleList list(ExampleList::GridKind::Classic, false);
    list.ShowModeless();
    // Calls the title handler directly instead of clicking the header.
    list.CliqueTitulo(list.Grid, list.MainTable->FieldByName("NOME").Index());
    // With no markers in the statement, both markers and the ORDER BY line are appended after the
    // SELECT.
    EXPECT_EQ(list.MainTable->SQL(),
              (QStringList{"SELECT CODIGO, NOME, ATIVO, TIPO, OBS FROM KORVA_FIS.EXEMPLO",
                           "/* Clausula WHERE */",
                           "/* Clausula ORDER BY */",
                           "ORDER BY \"NOME\""}));
}

TEST(ListScreen, TableViewTitleClickTogglesTheDirection)
{
    TestDatabase database;
    ExampleList list(ExampleList::GridKind::TableView);
    list.ShowModeless();
    QHeaderView *header = list.cxGridTV->horizontalHeader();
    const int nome = list.MainTable->FieldByName("NOME").Index();
    // Clicks the NOME title and returns the last SQL line, which holds the order clause.
    const auto click = [&] {
        QTest::mouseClick(header->viewport(),
                          Qt::LeftButton,
                          {},
                          QPoint(header->sectionViewportPosition(nome) + 5, 5));
        return list.MainTable->SQL().last();
    };
    EXPECT_EQ(click(), "ORDER BY \"NOME\" ASC");
    EXPECT_EQ(columnValues(*list.MainTable, "NOME"), (QStringList{"ALFA", "BETA", "GAMA"}));
    EXPECT_EQ(click(), "ORDER BY \"NOME\" DESC");
    EXPECT_EQ(columnValues(*list.MainTable, "NOME"), (QStringList{"GAMA", "BETA", "ALFA"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // A third click goes back to ascending and still leaves a single ORDER BY line.
    EXPECT_EQ(click(), "ORDER BY \"NOME\" ASC");
    EXPECT_EQ(list.MainTable->SQL().filter("ORDER BY \"").size(), 1);
}

TEST(ListScreen, CriteriaAreCopiedRowByRowAndDiscardedOnClose)
{
    TestDatabase database;
    ExampleList list;
    list.ShowModeless();
    db::MemTable other;
    // Gives the source table the same field definitions, so the copy can match field by field.
    other.setFieldDefs(list.Q_Criterio_Filtro2->FieldDefs());
    other.Open();
    for (const char *value : {"1", "2"}) {
        other.Append();
        other.FieldByName("campo").setAsString("NOME");
        other.FieldByName("valor1").setAsString(value);
        other.Post();
    }
    TF_EntryGrid5::CopiaCriterios(*list.Q_Criterio_Filtro2, other);
    EXPECT_EQ(list.Q_Criterio_Filtro2->RecordCount(), 2);
    list.Q_Criterio_Filtro2->Last();
    EXPECT_EQ(list.Q_Criterio_Filtro2->FieldByName("valor1").AsString(), "2");

    // Closing discards the copied criteria, and showing the screen again starts with an empty
    // criteria table.
    list.close();
    EXPECT_FALSE(list.isVisible());
    list.ShowModeless();
    EXPECT_EQ(list.Q_Criterio_Filtro2->RecordCount(), 0) << "a new showing starts without criteria";
}

TEST(ListScreen, LanguageSwitchesCaptionsHintsAndTexts)
{
    TestDatabase database;
    LanguageDispatcher dispatcher;
    // Registers the dispatcher so screens created after this follow its language. The test
    // unregisters it at the end.
    LanguageDispatcher::setMain(&dispatcher);
    ExampleList list;
    // Before any switch the captions are Portuguese, the first entry of each caption triple.
    EXPECT_EQ(list.B_Localiza->text(), "&Localiza");
    EXPECT_EQ(list.siLang_F_EntryGrid5->text("IDS_0"), "Listagem ");
    dispatcher.setActiveLanguage(LanguageDispatcher::English);
    EXPECT_EQ(list.windowTitle(), "Example");
    EXPECT_EQ(list.B_Novo->text(), "&New");
    EXPECT_EQ(list.Novo1->text(), "&New");
    EXPECT_EQ(list.B_Sair->text(), "E&xit");
    EXPECT_EQ(list.B_Exclui->toolTip(), "Deletes the current record");
    EXPECT_EQ(list.siLang_F_EntryGrid5->text("IDS_0"), "Report");
    EXPECT_EQ(list.detail->B_Grava->text(), "&Save");
    EXPECT_EQ(list.detail->siLang_F_DetailGrid5->text("IDS_1"), "Do you save record?");
    dispatcher.setActiveLanguage(LanguageDispatcher::Spanish);
    EXPECT_EQ(list.B_Localiza->text(), "En&contra");
    EXPECT_EQ(list.detail->siLang_F_DetailGrid5->text("IDS_0"), "Desea borrar el registro?");
    dispatcher.setActiveLanguage(LanguageDispatcher::Portuguese);
    EXPECT_EQ(list.B_Exclui->toolTip(), "Exclui o registro corrente");
    LanguageDispatcher::setMain(nullptr);
}

TEST(ListScreen, ShortcutsClickTheirButtons)
{
    TestDatabase database;
    ExampleList list;
    list.ShowModeless();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    // The shortcut expected for each menu item of the list.
    const std::pair<MenuAction *, QKeySequence> expected[]
            = {{list.Novo1, QKeySequence(Qt::Key_Insert)},
               {list.Altera1, QKeySequence(Qt::ALT | Qt::Key_Return)},
               {list.Exclui1, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
               {list.Filtro1, QKeySequence(Qt::CTRL | Qt::Key_F)},
               {list.Imprime1, QKeySequence(Qt::CTRL | Qt::Key_P)},
               {list.Sair1, QKeySequence(Qt::ALT | Qt::Key_F4)}};
    for (const auto &[action, keys] : expected)
        EXPECT_EQ(action->shortcut(), keys) << action->objectName().toStdString();

    // Ctrl+Delete asks the detail screen's question; No keeps the row.
    ModalAnswerer script;
    script.answerBox(QMessageBox::No);
    // Ctrl+Delete on the grid reaches Exclui1 and asks the detail's delete question.
    QTest::keyClick(list.Grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.answeredTexts(), QStringList{"Deseja excluir registro?"});
    EXPECT_EQ(database.count(), 3);

    // Activates the list again after the message box, so Alt+F4 reaches it and closes it.
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QTest::keyClick(list.Grid, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(list.isVisible());
}

TEST(ListScreen, LooksTidy)
{
    TestDatabase database;
    ExampleList list;
    list.ShowModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QString path = screenshotDir() + "/example_list.png";
    ASSERT_TRUE(list.grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << std::endl;
}

} // namespace
} // namespace korva::framework::test
