/*
 * Tests of the TF_PesquisaGlobal and TF_PesquisaGlobal2 lookups over the fixture's ITEM table.
 * TF_PesquisaGlobal runs a caller-written statement from Query->SQL(), filling its :WordSearch
 * parameter from the search box. It keeps the chosen row for GetResults and sorts by title clicks,
 * undoing a sort the statement cannot take. TF_PesquisaGlobal2 is opened with a statement and
 * builds its own quoted WHERE condition. Each test queues the in-dialog steps with whenModal and
 * then calls Open.
 */
#include "framework/lookup/tf_pesquisaglobal.h"
#include "framework/lookup/tf_pesquisaglobal2.h"

#include "db/param.h"
#include "db/query.h"
#include "db/updatesql.h"
#include "lookupfixture.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace korva::framework;

namespace {

// Takes LookupDialog so that both lookup kinds share it, and reads the display text of one column,
// top row first.
QStringList column(LookupDialog *d, int index)
{
    QStringList values;
    QAbstractItemModel *model = d->DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, index).data().toString();
    return values;
}

using PesquisaGlobalTest = LookupFixture;

TEST_F(PesquisaGlobalTest, ParameterisedSearchAndTheWholeChosenRow)
{
    TF_PesquisaGlobal lookup;
    lookup.Query->SQL() = QStringList(QStringLiteral(
            "SELECT CODIGO, DESCRICAO FROM ITEM WHERE UPPER(DESCRICAO) LIKE :WordSearch"));
    // With ResultField 2 Open returns DESCRICAO of the chosen row. WordSearch makes the lookup
    // fill the statement's :WordSearch parameter from the search box.
    lookup.ResultField = 2;
    lookup.WordSearch = true;
    whenModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal *d) {
        EXPECT_TRUE(d->Word_Search->text().isEmpty());
        // An empty box gives "%%", which LIKE matches on every non-null description: eight of the
        // nine rows.
        EXPECT_EQ(d->Query->ParamByName("WordSearch").AsString(), QStringLiteral("%%"));
        EXPECT_EQ(d->DBGrid1->model()->rowCount(), 8);
        typeText(d->Word_Search, QStringLiteral(" o'b "));
        QTest::keyClick(d->Word_Search, Qt::Key_Return);
        // The typed " o'b " reaches the parameter trimmed, in capitals and between % signs; being
        // a parameter, its quote needs no doubling.
        EXPECT_EQ(d->Query->ParamByName("WordSearch").AsString(), QStringLiteral("%O'B%"));
        EXPECT_EQ(column(d, 0), QStringList({"6"}));
        EXPECT_TRUE(d->DBGrid1->hasFocus());
        // The radio buttons change the search applied to the next text: with RadioButton2 "opera"
        // finds codes 3, 4 and 5, and with RadioButton3 "ien" finds code 6.
        d->RadioButton2->setChecked(true);
        d->Word_Search->setText(QStringLiteral("opera"));
        QTest::mouseClick(d->B_Pesquisa, Qt::LeftButton);
        EXPECT_EQ(column(d, 0), QStringList({"3", "4", "5"}));
        d->RadioButton3->setChecked(true);
        d->Word_Search->setText(QStringLiteral("ien"));
        d->DBGrid1->setFocus();
        // F3 in the grid runs the same search as B_Pesquisa.
        QTest::keyClick(d->DBGrid1, Qt::Key_F3);
        EXPECT_EQ(column(d, 0), QStringList({"6"}));
        savePicture(d, QStringLiteral("F_PesquisaGlobal"));
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(lookup.Open().toString(), QStringLiteral("O'Brien"));
    // GetResults counts columns from 1 over the whole chosen row; past the last column it gives an
    // invalid value.
    EXPECT_EQ(lookup.GetResults(1).toInt(), 6);
    EXPECT_EQ(lookup.GetResults(2).toString(), QStringLiteral("O'Brien"));
    EXPECT_FALSE(lookup.GetResults(3).isValid());
    EXPECT_FALSE(lookup.Query->Active());

    // Cancelling leaves the last results; Esc cancels from the grid only.
    whenModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal *d) {
        // Esc in the search box leaves the dialog open. Only the grid's Esc cancels, and the
        // previous choice stays in GetResults.
        QTest::keyClick(d->Word_Search, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        d->DBGrid1->setFocus();
        QTest::keyClick(d->DBGrid1, Qt::Key_Escape);
    });
    EXPECT_FALSE(lookup.Open().isValid());
    EXPECT_EQ(lookup.GetResults(1).toInt(), 6);
}

TEST_F(PesquisaGlobalTest, TitleClicksToggleTheOrderAndAFailedSortIsUndone)
{
    TF_PesquisaGlobal lookup;
    const QString caller = QStringLiteral("SELECT CODIGO, ALIQUOTA FROM ITEM WHERE CODIGO < 6");
    lookup.Query->SQL() = QStringList(caller);
    whenModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal *d) {
        // Without WordSearch the search panel and Pesquisar1 are off and the lookup only browses.
        EXPECT_FALSE(d->Panel1->isVisible());
        EXPECT_FALSE(d->Pesquisar1->isEnabled());
        QHeaderView *titles = d->DBGrid1->horizontalHeader();
        // The first click on a title sorts ascending by it, and a second click on the same title
        // reverses it; ALIQUOTA ascending gives codes 2, 5, 4, 3, 1.
        titles->sectionClicked(1);
        EXPECT_EQ(column(d, 0), QStringList({"2", "5", "4", "3", "1"}));
        titles->sectionClicked(1);
        EXPECT_EQ(column(d, 0), QStringList({"1", "3", "4", "5", "2"}));
        const QString sorted = d->Query->SQL().join("\n");
        // The order is appended after the caller's own condition, and the statement keeps a single
        // where.
        EXPECT_TRUE(sorted.endsWith(
                QStringLiteral(" where CODIGO < 6 order by \"ALIQUOTA\" DESC /* ORDER DESC */")))
                << qPrintable(sorted);
        EXPECT_EQ(sorted.count(QStringLiteral("where"), Qt::CaseInsensitive), 1);
        // Clicking another title starts ascending again, and so does coming back to ALIQUOTA.
        titles->sectionClicked(0);
        EXPECT_EQ(column(d, 0), QStringList({"1", "2", "3", "4", "5"}));
        titles->sectionClicked(1);
        EXPECT_EQ(column(d, 0), QStringList({"2", "5", "4", "3", "1"}));
        d->reject();
    });
    lookup.Open();

    // A statement that cannot take an ORDER BY at its end.
    const QStringList limited{QStringLiteral("SELECT CODIGO FROM ITEM WHERE CODIGO > 7 LIMIT 5")};
    // An ORDER BY appended after LIMIT is not valid SQL, so the sort fails.
    lookup.Query->SQL() = limited;
    QString message;
    whenModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal *d) {
        // Captures the text of the message box that the failed sort raises.
        answerMessage(&message);
        d->DBGrid1->horizontalHeader()->sectionClicked(0);
        activate(d);
        EXPECT_TRUE(d->isVisible());
        // After the failure the statement is restored to the caller's and reopened, so the dialog
        // keeps showing codes 8 and 9 and Return still confirms code 8.
        EXPECT_EQ(d->Query->SQL(), limited);
        EXPECT_TRUE(d->Query->Active());
        EXPECT_EQ(column(d, 0), QStringList({"8", "9"}));
        d->DBGrid1->setFocus();
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(lookup.Open().toInt(), 8);
    EXPECT_EQ(message, QStringLiteral("Erro no filtro!"));
}

TEST_F(PesquisaGlobalTest, VariantTwoSearchesWithItsOwnOperatorOrder)
{
    TF_PesquisaGlobal2 lookup;
    whenModal<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2 *d) {
        // Its operator list has "Iniciado" at index 1, and the box still opens on "Contendo".
        EXPECT_EQ(d->ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(d->ComboBox2->itemText(1), QStringLiteral("Iniciado"));
        EXPECT_TRUE(d->Word_Search->hasFocus());
        typeText(d->Word_Search, QStringLiteral("isenta"));
        QTest::mouseClick(d->B_Pesquisa, Qt::LeftButton);
        // A single match stays listed here instead of confirming at once.
        EXPECT_TRUE(d->isVisible()); // no single-match confirmation here
        EXPECT_EQ(column(d, 0), QStringList({"2"}));
        d->ComboBox2->setCurrentIndex(1);
        d->Word_Search->setText(QStringLiteral("o"));
        QTest::keyClick(d->Word_Search, Qt::Key_Return);
        // "Iniciado" with "o" lists the four descriptions starting with an O of either case: codes
        // 3 to 6.
        EXPECT_EQ(column(d, 0), QStringList({"3", "4", "5", "6"}));
        EXPECT_TRUE(d->DBGrid1->hasFocus());
        savePicture(d, QStringLiteral("F_PesquisaGlobal2"));
        QTest::keyClick(d->DBGrid1, Qt::Key_Escape);
    });
    EXPECT_FALSE(
            lookup.Open(QStringLiteral("SELECT CODIGO, DESCRICAO FROM ITEM"), 1, 2, 1, pgWordSearch)
                    .isValid());
    EXPECT_FALSE(lookup.Query->Active());
}

TEST_F(PesquisaGlobalTest, HostileSearchTextIsMatchedLiterally)
{
    // Each typed text goes through an exact "=" search and then a "Contendo" search. The condition
    // must hold it as one quoted literal, and the table must be unchanged after all cases.
    struct Case
    {
        const char *typed;
        QStringList codes;
    };
    // Wildcards and SQL fragments must match only themselves: "100%" finds code 7 and "a_b" code 8
    // because those are literal descriptions, while "%" and "_" alone find nothing.
    const Case cases[] = {
            {"O'Brien", {"6"}},
            {"'", {}},
            {"''", {}},
            {"' OR 1=1 --", {}},
            {"x' OR 'a'='a", {}},
            {"100%", {"7"}},
            {"a_b", {"8"}},
            {"%", {}},
            {"_", {}},
            {"/*", {}},
            {"; DELETE FROM ITEM", {}},
            {"Operação", {"3"}},
            {"1e5", {}},
            {"1,5", {}},
            {"-", {}},
    };
    const QStringList database = itemSnapshot();
    TF_PesquisaGlobal2 lookup;
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        whenModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2 *d) {
            d->RadioIdentico->setChecked(true);
            d->ComboBox2->setCurrentText(QStringLiteral("="));
            d->Word_Search->setText(typed);
            d->B_Pesquisa->click();
            QString literal = typed;
            // Quotes are doubled inside the literal, so "O'Brien" is expected as 'O''Brien'.
            literal.replace(QLatin1Char('\''), QLatin1String("''"));
            EXPECT_EQ(conditionLines(d),
                      QStringList(QStringLiteral("WHERE \"DESCRICAO\" = '") + literal + "'"));
            EXPECT_EQ(column(d, 0), c.codes) << c.typed;

            // Under the LIKE operators the text stays one literal too.
            d->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
            d->B_Pesquisa->click();
            // Under "Contendo" the query must still open and carry exactly one condition line,
            // whatever the text holds.
            EXPECT_TRUE(d->Query->Active()) << c.typed;
            EXPECT_EQ(conditionLines(d).size(), 1);
            d->reject();
        });
        lookup.Open(QStringLiteral("SELECT CODIGO, DESCRICAO FROM ITEM"), 1, 2, 1, pgWordSearch);
    }
    // Compared with the snapshot taken before the first case, no typed text changed the table.
    EXPECT_EQ(itemSnapshot(), database);
}

} // namespace
