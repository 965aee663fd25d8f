/*
 * Runs the lookup and filter screens against the embedded host database instead of the fixture's
 * own file. SetUp drops the fixture database and adopts the host's connection as the module
 * database. count queries the host directly to work out expected numbers. The first test types a
 * word in a code lookup, picks the first matching row and checks the returned code against the
 * host table. The second applies a filter on a list screen and shows the criteria are kept after
 * OK and left unchanged by a cancelled use.
 */
#include "db/database.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/updatesql.h"
#include "framework/lookup/criteriagrid.h"
#include "framework/lookup/tf_filtroglobal2.h"
#include "framework/lookup/tf_pesquisaglobal5.h"
#include "framework/tf_entrygrid5.h"
#include "framework/toolbarbutton.h"
#include "moduledatabasetest.h"
#include "lookupfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace korva::framework;

namespace {

// The screens on the embedded host database, as the module sees it: the
// host's connection adopted under "Data_Base".
class HostLookupTest : public LookupFixture
{
protected:
    void SetUp() override
    {
        LookupFixture::SetUp();
        m_database.reset(); // the fixture's own file gives way to the host's
        // A new Database is created to receive the host's connection through adoptAsDataBase.
        m_database = std::make_unique<korva::db::Database>();
        adoptAsDataBase(*m_database, host);
    }
    int count(const QString &sql)
    {
        QSqlQuery query(host->connection());
        EXPECT_TRUE(query.exec(sql));
        // -1 marks a query that returned no row, which no expected count can match.
        return query.next() ? query.value(0).toInt() : -1;
    }

    FreshHostDatabase host;
};

TEST_F(HostLookupTest, CodeLookupOnTheTaxTable)
{
    // The expected count is read from the host before the screen opens; at least one row must
    // match for the selection below to exist.
    const int expected = count(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS__SITUACAO_TRIBUTARIA "
                                              "WHERE UPPER(DESCRICAO) LIKE '%ISENTA%'"));
    ASSERT_GE(expected, 1);
    TF_PesquisaGlobal5 lookup;
    // Runs when the lookup's modal opens: checks the default search column, types the word and
    // presses Return.
    whenModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 *d) {
        EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("Descrição"));
        typeText(d->Word_Search, QStringLiteral("isenta"));
        QTest::keyClick(d->Word_Search, Qt::Key_Return);
        // If the dialog is still shown after Return, the grid must hold exactly the expected rows,
        // and the first row is clicked and confirmed with Return.
        if (d->isVisible()) {
            EXPECT_EQ(d->DBGrid1->model()->rowCount(), expected);
            savePicture(d, QStringLiteral("F_PesquisaGlobal5_cst"));
            const QRect first = d->DBGrid1->visualRect(d->DBGrid1->model()->index(0, 0));
            QTest::mouseClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, first.center());
            d->DBGrid1->setFocus();
            QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        }
    });
    // The returned code must be valid and name a row whose description matches the search word.
    const QVariant code = lookup.Open(
            QStringLiteral("SELECT CODIGO_SITUACAO_TRIBUTARIA \"Código\", DESCRICAO \"Descrição\""
                           " FROM KORVA_FIS.SITUACAO_TRIBUTARIA"),
            1,
            2,
            3,
            pgWordSearch,
            QString());
    ASSERT_TRUE(code.isValid());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS__SITUACAO_TRIBUTARIA WHERE "
                                   "CODIGO_SITUACAO_TRIBUTARIA = '%1' AND UPPER(DESCRICAO) LIKE "
                                   "'%ISENTA%'")
                            .arg(code.toString())),
              1);
}

TEST_F(HostLookupTest, ListScreenKeepsTheCriteriaOfAnAppliedFilterOnly)
{
    TF_EntryGrid5 screen;
    screen.MainTable->SQL() = QStringList(QStringLiteral(
            "SELECT * FROM (SELECT CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO"
            " FROM KORVA_FIS.SITUACAO_TRIBUTARIA)"));
    screen.ShowModeless();
    const int all = screen.MainTable->RecordCount();
    const int taxed = count(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS__SITUACAO_TRIBUTARIA "
                                           "WHERE CODIGO_TIPO_TRIBUTACAO = 1"));
    ASSERT_GT(all, taxed);

    const auto choose = [](QComboBox *combo, const QString &text) {
        // Only moves down, so it relies on the combo starting at or above the target item.
        while (combo->currentIndex() < combo->findText(text))
            QTest::keyClick(combo, Qt::Key_Down);
    };
    whenModal<TF_FiltroGlobal2>([&](TF_FiltroGlobal2 *d) {
        QTest::mouseClick(d->InsertCriterion, Qt::LeftButton);
        QWidget *panel = d->DBCtrlGrid1->panel(0);
        choose(panel->findChild<QComboBox *>(QStringLiteral("DBComboBox1")),
               QStringLiteral("CODIGO_TIPO_TRIBUTACAO"));
        typeText(panel->findChild<QLineEdit *>(QStringLiteral("DBEdit1")), QStringLiteral("1"));
        QTest::mouseClick(d->B_OK, Qt::LeftButton);
    });
    // Clicking the filter button opens the filter modal, which the step registered above answers.
    QTest::mouseClick(screen.B_Filtro, Qt::LeftButton);
    EXPECT_EQ(screen.MainTable->RecordCount(), taxed);
    // After OK the screen keeps one criterion row, whose second column holds the field name.
    ASSERT_EQ(screen.Q_Criterio_Filtro2->RecordCount(), 1);
    EXPECT_EQ(screen.Q_Criterio_Filtro2->valueAt(0, 1).toString(),
              QStringLiteral("CODIGO_TIPO_TRIBUTACAO"));

    // The next use starts from the kept criteria; cancelling keeps them.
    whenModal<TF_FiltroGlobal2>([](TF_FiltroGlobal2 *d) {
        EXPECT_EQ(d->Q_Criterio->RecordCount(), 1);
        EXPECT_EQ(d->DBCtrlGrid1->panel(0)->findChild<QLineEdit *>(QStringLiteral("DBEdit1"))->text(),
                  QStringLiteral("1"));
        // The criterion is deleted inside the dialog; Cancel must then discard that deletion, as
        // the checks after the click show.
        QTest::mouseClick(d->DeleteCriterion, Qt::LeftButton);
        QTest::mouseClick(d->B_Cancela, Qt::LeftButton);
    });
    QTest::mouseClick(screen.B_Filtro, Qt::LeftButton);
    EXPECT_EQ(screen.MainTable->RecordCount(), taxed);
    EXPECT_EQ(screen.Q_Criterio_Filtro2->RecordCount(), 1);
    screen.close();
}

} // namespace
