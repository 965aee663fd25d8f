/*
 * Widget tests for the single-record form base and its toolbar buttons. The fixture fills the
 * form's client area with two line edits, a multi-line editor and a grid bound through a
 * DataSource to an open query. It then shows the form and waits until it is active, so key clicks
 * reach the focused widget. The tests check where Enter moves focus, that Esc closes the form
 * through its exit handler, and the toolbar buttons' caption fit and icon densities.
 */
#include "db/databasealias.h"
#include "framework/dbgrid.h"
#include "framework/menuaction.h"
#include "framework/tf_single_form5.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"

#include "testdatabase.h"

#include "db/datasource.h"
#include "db/query.h"

#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace korva::framework::test {
namespace {

// Counts calls to the exit handler, then defers to the base so the form still closes.
class CountingForm : public TF_Single_Form5
{
public:
    int exits = 0;

protected:
    void B_SairClick() override
    {
        ++exits;
        TF_Single_Form5::B_SairClick();
    }
};

class SingleForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The query is opened before the grid is bound, so the grid starts on the first of the
        // rows ordered by CODIGO.
        query.setDatabaseName(korva::db::kDatabaseAlias);
        query.SQL() << "SELECT CODIGO, NOME, ATIVO FROM KORVA_FIS.EXEMPLO ORDER BY CODIGO";
        query.Open();
        auto *layout = new QVBoxLayout(form.clientArea());
        first = new QLineEdit(form.clientArea());
        second = new QLineEdit(form.clientArea());
        memo = new QPlainTextEdit(form.clientArea());
        grid = new DbGrid(form.clientArea());
        grid->setDataSource(&source);
        for (QWidget *widget : {static_cast<QWidget *>(first),
                                static_cast<QWidget *>(second),
                                static_cast<QWidget *>(memo),
                                static_cast<QWidget *>(grid)})
            layout->addWidget(widget);
        form.show();
        form.activateWindow();
        // An ASSERT in SetUp stops the test if the window never becomes active, since focus and
        // key checks would be meaningless.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Members are built in declaration order: database before query, query before the source that
    // points to it, and the form last; destruction runs in reverse.
    TestDatabase database;
    db::Query query;
    db::DataSource source{&query};
    CountingForm form;
    // These widgets are parented to the form's client area, so the form deletes them.
    QLineEdit *first;
    QLineEdit *second;
    QPlainTextEdit *memo;
    DbGrid *grid;
};

TEST_F(SingleForm, EnterMovesOnExceptInMultiLineTextAndGrids)
{
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    // Enter moves focus to the next editor and inserts no text into the first one.
    EXPECT_TRUE(first->text().isEmpty());

    memo->setFocus();
    QTest::keyClicks(memo, "a");
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), "a\n");

    grid->setFocus();
    query.Next();
    grid->setFocusedColumn(2);
    // Column 2 is the last of CODIGO, NOME and ATIVO. Return there wraps to column 0 and stays on
    // record 2.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->focusedColumn(), 0) << "the last column wraps to the first";
    EXPECT_EQ(query.RecNo(), 2) << "the row stays";
    // The keypad Enter key moves one column, just as Return does.
    QTest::keyClick(grid, Qt::Key_Enter);
    EXPECT_EQ(grid->focusedColumn(), 1);
}

TEST_F(SingleForm, EscClosesThroughTheExitButton)
{
    EXPECT_EQ(form.windowTitle(), "<Inserir um Título>");
    second->setFocus();
    // Esc pressed in a line edit must go through B_SairClick exactly once and hide the form.
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_EQ(form.exits, 1);
    EXPECT_FALSE(form.isVisible());
}

TEST(ToolBarButton, EveryCaptionFitsUnderItsPicture)
{
    // On a real bar, whose sheet gives the buttons their look.
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    ToolBarFrame bar(&form, layout);
    // The button is created on a real bar so its style sheet applies. Each caption's size hint
    // must fit within the fixed Width and Height.
    ToolBarButton *button = bar.addButton("B_Test", "icon_novo");
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    const QStringList captions{"Novo",      "Nuevo",     "New",      "Altera",   "Edita",
                               "Edit",      "Exclui",    "Borra",    "Delete",   "Localiza",
                               "Encontra",  "Find",      "Pesquisa", "Filtro",   "Filter",
                               "Imprime",   "Print",     "Sair",     "Salir",    "Exit",
                               "Grava",     "Graba",     "Save",     "Copiar",   "Copy",
                               "Histórico", "Historial", "History",  "Exportar", "Export",
                               "Importar",  "Import",    "Importa"};
    for (const QString &caption : captions) {
        button->setText(caption);
        EXPECT_LE(button->sizeHint().width(), ToolBarButton::Width) << caption.toStdString();
        EXPECT_LE(button->sizeHint().height(), ToolBarButton::Height) << caption.toStdString();
    }
}

TEST(ToolBarButton, EveryPictureComesAtOneAndTwiceTheDensity)
{
    for (const char *picture : {"icon_novo",
                                "icon_altera",
                                "icon_exclui",
                                "icon_localiza",
                                "icon_pesquisa",
                                "icon_filtro",
                                "icon_imprime",
                                "icon_sair",
                                "icon_grava",
                                "icon_copiar",
                                "icon_historico",
                                "icon_exportar",
                                "icon_importar",
                                "icon_confirma"}) {
        SCOPED_TRACE(picture);
        const QIcon icon = ToolBarButton::picture(picture);
        // At device pixel ratio 1.0 a 16x16 request gives 16x16 pixels, and at 2.0 it gives 32x32.
        EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).size(), QSize(16, 16));
        EXPECT_EQ(icon.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
    }
}

} // namespace
} // namespace korva::framework::test
