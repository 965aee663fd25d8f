/*
 * Tests of the TF_PesquisaGlobal5 lookup dialog over the ITEM table that LookupFixture provides.
 * Each test queues with whenModal what to do inside the dialog, then calls Open and checks the
 * value it returns and, in several tests, that its Query is closed afterwards. Inside the dialog
 * the tests type into Word_Search and search with Enter, F3, B_Localiza or Pesquisar1. They also
 * pick rows in DBGrid1 and click titles, reading the rows back from the grid's model and the
 * generated statement from Query->SQL(). One fixture dialog is reused across the opens of a test,
 * so what one lookup leaves behind is visible to the next.
 */
#include "framework/lookup/tf_pesquisaglobal5.h"

#include "db/query.h"
#include "db/updatesql.h"
#include "lookupfixture.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using korva::framework::pgSingle;
using korva::framework::pgWordSearch;
using korva::framework::TF_PesquisaGlobal5;

namespace {

// The unfiltered lookup over this statement shows nine rows. One of them has a null DESCRICAO,
// which is why a "Contendo" search on an empty text finds eight.
const QString itemSql = QStringLiteral("SELECT CODIGO, DESCRICAO FROM ITEM");

class PesquisaGlobal5Test : public LookupFixture
{
protected:
    // Returns column 1 (CODIGO) of the chosen row and searches on column 2 (DESCRICAO) by default.
    // With the default operator 3 the operator box opens on "Contendo". An invalid QVariant means
    // nothing was chosen.
    QVariant open(const QString &sql = itemSql, int defaultOperator = 3)
    {
        return dialog.Open(sql, 1, 2, defaultOperator, pgWordSearch, QString());
    }
    // Reads the display text of one grid column, top row first, so an expected list also checks
    // the order of the rows.
    static QStringList column(TF_PesquisaGlobal5 *d, int index)
    {
        QStringList values;
        QAbstractItemModel *model = d->DBGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->index(row, index).data().toString();
        return values;
    }
    // Clearing first makes the text replace what an earlier search or lookup left in the box,
    // instead of being appended to it.
    static void type(TF_PesquisaGlobal5 *d, const QString &text)
    {
        d->Word_Search->clear();
        typeText(d->Word_Search, text);
    }
    // Return searches only while Word_Search has the focus; pressed in DBGrid1 it confirms the
    // current row instead.
    static void searchWithEnter(TF_PesquisaGlobal5 *d)
    {
        d->Word_Search->setFocus();
        QTest::keyClick(d->Word_Search, Qt::Key_Return);
    }

    // Kept across every Open of a test, so a later lookup starts from the state the previous one
    // left.
    TF_PesquisaGlobal5 dialog;
};

TEST_F(PesquisaGlobal5Test, CancelReturnsNullAndClosesTheQuery)
{
    // Four ways out: the cancel button, the cancel action, and Esc from either the search box or
    // the grid. Each must give an invalid result.
    const std::function<void(TF_PesquisaGlobal5 *)> cancels[] = {
            [](TF_PesquisaGlobal5 *d) { QTest::mouseClick(d->B_Cancela, Qt::LeftButton); },
            [](TF_PesquisaGlobal5 *d) { d->Cancela1->trigger(); },
            [](TF_PesquisaGlobal5 *d) { QTest::keyClick(d->Word_Search, Qt::Key_Escape); },
            [](TF_PesquisaGlobal5 *d) { QTest::keyClick(d->DBGrid1, Qt::Key_Escape); },
    };
    // Reopening the same dialog for each way also shows that a cancelled lookup can be opened
    // again with its query reopened.
    for (const auto &cancel : cancels) {
        whenModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 *d) {
            EXPECT_TRUE(d->Query->Active());
            EXPECT_EQ(d->DBGrid1->model()->rowCount(), 9);
            cancel(d);
        });
        const QVariant result = open();
        EXPECT_FALSE(result.isValid());
        EXPECT_FALSE(dialog.Query->Active());
    }
}

TEST_F(PesquisaGlobal5Test, ConfirmReturnsTheResultColumnOfTheCurrentRow)
{
    whenModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Pesquisa "));
        EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("DESCRICAO"));
        EXPECT_EQ(d->ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_TRUE(d->Word_Search->hasFocus());
        // The click selects row 2, whose CODIGO is 3, on its DESCRICAO cell. Return in the grid
        // then confirms it, and the result still comes from column 1.
        QTest::mouseClick(d->DBGrid1->viewport(),
                          Qt::LeftButton,
                          {},
                          d->DBGrid1->visualRect(d->DBGrid1->model()->index(2, 1)).center());
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(open().toInt(), 3);
    EXPECT_FALSE(dialog.Query->Active());

    // A double click confirms the row under the mouse: row 1 gives code 2.
    whenModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 *d) {
        const QRect cell = d->DBGrid1->visualRect(d->DBGrid1->model()->index(1, 0));
        QTest::mouseClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(open().toInt(), 2);
}

TEST_F(PesquisaGlobal5Test, SingleMatchConfirmsAtOnceAndSeveralStayOpenOnTheFirst)
{
    // "isent" matches only code 2, so the search confirms by itself and Open returns without the
    // callback closing the dialog.
    whenModal<TF_PesquisaGlobal5>([this](TF_PesquisaGlobal5 *d) {
        type(d, QStringLiteral("isent"));
        searchWithEnter(d);
    });
    EXPECT_EQ(open().toInt(), 2);

    whenModal<TF_PesquisaGlobal5>([this](TF_PesquisaGlobal5 *d) {
        type(d, QStringLiteral("opera"));
        searchWithEnter(d);
        // "opera" matches codes 3, 4 and 5. With several matches the dialog stays open with the
        // first row current, which Query->RecNo counts from 1 and the grid from 0.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(column(d, 0), QStringList({"3", "4", "5"}));
        EXPECT_EQ(d->Query->RecNo(), 1);
        EXPECT_EQ(d->DBGrid1->currentIndex().row(), 0);
        EXPECT_TRUE(d->Word_Search->hasFocus()); // the search ended without choosing
        savePicture(d, QStringLiteral("F_PesquisaGlobal5"));

        // With no match the focus moves to the empty grid, and OK there returns an invalid result.
        type(d, QStringLiteral("nothing like it"));
        searchWithEnter(d);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->DBGrid1->model()->rowCount(), 0);
        EXPECT_TRUE(d->DBGrid1->hasFocus());
        QTest::mouseClick(d->B_OK, Qt::LeftButton);
    });
    EXPECT_FALSE(open().isValid()); // OK on an empty list chooses nothing
}

TEST_F(PesquisaGlobal5Test, TypingEnablesLocalizaAndF3SearchesEvenWithoutText)
{
    whenModal<TF_PesquisaGlobal5>([this](TF_PesquisaGlobal5 *d) {
        d->Word_Search->clear();
        // B_Localiza follows the text: one typed letter enables it, and it is disabled again once
        // the box is empty.
        EXPECT_FALSE(d->B_Localiza->isEnabled());
        QTest::keyClicks(d->Word_Search, QStringLiteral("o"));
        EXPECT_TRUE(d->B_Localiza->isEnabled());
        QTest::keyClick(d->Word_Search, Qt::Key_Backspace);
        EXPECT_FALSE(d->B_Localiza->isEnabled());

        QTest::keyClick(d->DBGrid1, Qt::Key_F3); // "Contendo" with nothing: every non-null row
        EXPECT_EQ(d->DBGrid1->model()->rowCount(), 8);
        EXPECT_TRUE(d->isVisible());
        // "BRIEN" matches only code 6, so clicking B_Localiza confirms it at once and Open returns
        // 6.
        typeText(d->Word_Search, QStringLiteral("BRIEN"));
        QTest::mouseClick(d->B_Localiza, Qt::LeftButton);
    });
    EXPECT_EQ(open().toInt(), 6);
}

TEST_F(PesquisaGlobal5Test, SearchingAgainReplacesTheConditionAndKeepsTheCallersOrder)
{
    const QString sorted = itemSql + QStringLiteral(" ORDER BY CODIGO DESC");
    whenModal<TF_PesquisaGlobal5>([this](TF_PesquisaGlobal5 *d) {
        // The caller's statement, with its own ORDER BY, is wrapped as a subquery. The two marker
        // lines are where the search condition and a title order go; with no title order the
        // subquery's DESC order shows through.
        EXPECT_EQ(d->Query->SQL(),
                  QStringList({"SELECT * FROM (",
                               itemSql + " ORDER BY CODIGO DESC",
                               ")",
                               "/* Clausula WHERE */",
                               "/* Clausula ORDER BY */"}));
        type(d, QStringLiteral("a"));
        d->B_Localiza->click();
        type(d, QStringLiteral("o"));
        d->B_Localiza->click();
        // The second search replaces the first condition instead of adding one, and the order
        // marker is still in place, so the rows keep the caller's descending codes.
        EXPECT_EQ(conditionLines(d).size(), 1);
        EXPECT_EQ(d->Query->SQL().last(), QStringLiteral("/* Clausula ORDER BY */"));
        EXPECT_EQ(column(d, 0), QStringList({"6", "5", "4", "3", "1"}));

        // A title click sorts ascending by that column; the condition stays.
        d->DBGrid1->horizontalHeader()->sectionClicked(1);
        // Clicking DESCRICAO replaces the order marker with an ascending ORDER BY on that column,
        // while the search condition stays as it was.
        EXPECT_EQ(d->Query->SQL().last(), QStringLiteral("ORDER BY \"DESCRICAO\""));
        EXPECT_EQ(column(d, 1),
                  QStringList({"O'Brien",
                               "OPERAÇÃO",
                               "Operação",
                               "Tributado integralmente",
                               "operacao"}));
        d->DBGrid1->horizontalHeader()->sectionClicked(0);
        EXPECT_EQ(column(d, 0), QStringList({"1", "3", "4", "5", "6"}));
        // A new search after a title click keeps that title's ORDER BY and writes it only once.
        type(d, QStringLiteral("ra"));
        d->B_Localiza->click();
        EXPECT_EQ(column(d, 0), QStringList({"1", "3", "4", "5"})); // order kept
        EXPECT_EQ(d->Query->SQL().last(), QStringLiteral("ORDER BY \"CODIGO\""));
        EXPECT_EQ(d->Query->SQL().filter(QStringLiteral("ORDER BY \"")).size(), 1);
        d->reject();
    });
    open(sorted);
}

TEST_F(PesquisaGlobal5Test, CaseOptionsChangeOnlyTheLettersAToZ)
{
    struct Case
    {
        const char *option;
        const char *typed;
        const char *condition;
        QStringList codes;
    };
    // The database folds accented letters too; the typed text keeps them as
    // typed, so "operação" in capitals is "OPERAçãO" and finds nothing.
    const Case cases[] = {
            {"RadioMaiuscula", "operação", "WHERE Upper(\"DESCRICAO\") = 'OPERAçãO'", {}},
            {"RadioMaiuscula", "OPERAÇÃO", "WHERE Upper(\"DESCRICAO\") = 'OPERAÇÃO'", {"3", "4"}},
            {"RadioMaiuscula", "operacao", "WHERE Upper(\"DESCRICAO\") = 'OPERACAO'", {"5"}},
            {"RadioMinuscula", "OPERAÇÃO", "WHERE Lower(\"DESCRICAO\") = 'operaÇÃo'", {}},
            {"RadioMinuscula", "OPERAção", "WHERE Lower(\"DESCRICAO\") = 'operação'", {"3", "4"}},
            {"RadioIdentico", "Operação", "WHERE \"DESCRICAO\" = 'Operação'", {"3"}},
            {"RadioIdentico", "operação", "WHERE \"DESCRICAO\" = 'operação'", {}},
    };
    // Each option applies Upper, Lower or nothing to the column in SQL, while only A to Z change
    // case in the typed text; the "=" operator makes the condition an exact comparison.
    for (const Case &c : cases) {
        whenModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 *d) {
            // The case option is found by its object name.
            d->findChild<QRadioButton *>(QString::fromLatin1(c.option))->setChecked(true);
            d->ComboBox2->setCurrentText(QStringLiteral("="));
            type(d, QString::fromUtf8(c.typed));
            d->Pesquisar1->trigger();
            EXPECT_EQ(conditionLines(d), QStringList(QString::fromUtf8(c.condition)));
            // A single match confirms by itself and hides the dialog, so only with none or several
            // rows is there a list to check and a dialog to reject.
            if (d->isVisible()) {
                EXPECT_EQ(column(d, 0), c.codes) << c.option << " " << c.typed;
                d->reject();
            }
        });
        const QVariant result = open();
        // One code means the search confirmed at once and Open returns that code; none or several
        // mean the callback rejected.
        if (c.codes.size() == 1)
            EXPECT_EQ(result.toString(), c.codes.first()) << c.option << " " << c.typed;
        else
            EXPECT_FALSE(result.isValid()) << c.option << " " << c.typed;
    }
}

TEST_F(PesquisaGlobal5Test, RowIdIsNeitherOfferedNorShown)
{
    // ROWID is kept out of both the search column list and the grid, leaving two columns, even
    // after a title click rebuilds the query.
    whenModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 *d) {
        QStringList offered;
        for (int i = 0; i < d->ComboBox1->count(); ++i)
            offered << d->ComboBox1->itemText(i);
        EXPECT_EQ(offered, QStringList({"CODIGO", "DESCRICAO"}));
        EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("CODIGO"));
        EXPECT_EQ(d->DBGrid1->model()->columnCount(), 2);
        // Sorting by DESCRICAO, the grid's second column, puts the null description first, so OK
        // returns code 9.
        d->DBGrid1->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(d->DBGrid1->model()->columnCount(), 2); // still hidden after a reopen
        EXPECT_EQ(d->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("CODIGO"));
        d->B_OK->click();
    });
    // The default position counts ROWID as the caller wrote it; then ROWID leaves the list.
    const QVariant chosen = dialog.Open(QStringLiteral("SELECT ROWID, CODIGO, DESCRICAO FROM ITEM"),
                                        2,
                                        2,
                                        3,
                                        pgWordSearch,
                                        QString());
    EXPECT_EQ(chosen.toInt(), 9); // first by description: the null one
}

TEST_F(PesquisaGlobal5Test, BrowseOnlyHidesTheSearchAndHonoursTheOrderField)
{
    // With pgSingle the search panel, B_Localiza and Pesquisar1 are off and the grid has the
    // focus. The order field " DESCRICAO " reaches the SQL trimmed and quoted.
    whenModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 *d) {
        EXPECT_FALSE(d->Panel1->isVisible());
        EXPECT_FALSE(d->B_Localiza->isVisible());
        EXPECT_FALSE(d->Pesquisar1->isEnabled());
        EXPECT_TRUE(d->DBGrid1->hasFocus());
        EXPECT_EQ(d->Query->SQL().last(), QStringLiteral("ORDER BY \"DESCRICAO\""));
        QTest::keyClick(d->DBGrid1, Qt::Key_F3); // no search without the panel
        EXPECT_TRUE(conditionLines(d).isEmpty());
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
    });
    const QVariant first = dialog.Open(itemSql, 1, 1, 1, pgSingle, QStringLiteral(" DESCRICAO "));
    EXPECT_EQ(first.toInt(), 9); // a null description sorts first
}

TEST_F(PesquisaGlobal5Test, TheSearchTextStaysForTheNextLookup)
{
    whenModal<TF_PesquisaGlobal5>([this](TF_PesquisaGlobal5 *d) {
        type(d, QStringLiteral("opera"));
        d->reject();
    });
    open();
    whenModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 *d) {
        // The next lookup shows the text again, selected so that typing replaces it, with
        // B_Localiza enabled. The list still opens over all nine rows, because the text is not
        // applied until a search.
        EXPECT_EQ(d->Word_Search->text(), QStringLiteral("opera"));
        EXPECT_EQ(d->Word_Search->selectedText(), QStringLiteral("opera"));
        EXPECT_TRUE(d->B_Localiza->isEnabled());
        EXPECT_EQ(d->DBGrid1->model()->rowCount(), 9); // over the unfiltered list
        d->reject();
    });
    open();
}

} // namespace

namespace {

// A long result keeps its row numbers whole; a short one gives the room back.
TEST_F(PesquisaGlobal5Test, RowNumbersFitTheLongestResult)
{
    // Adds codes 10 to 1200, that is 1191 rows. With the nine fixture rows the lookup lists 1200,
    // so the row numbers need four digits.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < 1200) INSERT INTO ITEM (CODIGO, DESCRICAO) "
                        "SELECT i, 'ITEM ' || i FROM n"));
    int longWidth = 0;
    int needed = 0;
    whenModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 *d) {
        const QHeaderView *numbers = d->DBGrid1->verticalHeader();
        const int rows = d->DBGrid1->model()->rowCount();
        // needed is the pixel width of the largest row number, "1200"; the header must be wider
        // than that for the number not to be cut.
        needed = numbers->fontMetrics().horizontalAdvance(QString::number(rows));
        longWidth = numbers->width();
        QTest::mouseClick(d->B_Cancela, Qt::LeftButton);
    });
    open();
    EXPECT_GT(longWidth, needed) << "1200 rows: the numbers are cut";

    int shortWidth = 0;
    whenModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 *d) {
        shortWidth = d->DBGrid1->verticalHeader()->width();
        QTest::mouseClick(d->B_Cancela, Qt::LeftButton);
    });
    // Codes below 10 leave only the nine fixture rows, whose one-digit numbers need a narrower
    // header than the long list did.
    open(QStringLiteral("SELECT CODIGO, DESCRICAO FROM ITEM WHERE CODIGO < 10"));
    EXPECT_LT(shortWidth, longWidth);
}

} // namespace
