/*
 * Drives the filter dialog TF_FiltroGlobal2 against a query over the fixture's ITEM table, the way
 * the list screen uses it. The fixture opens the list query. filter builds a fresh dialog, loads
 * the criteria kept from the last accepted use, and lets a step add or delete criteria through the
 * panel widgets and press OK or Cancel, all inside Filtro on the list. Afterwards any message box
 * shown is read, and the criteria are kept again only if the dialog reports OK. The tests check
 * the list's SQL lines, the codes it returns, and that a wrong value or a cancel leaves the list,
 * its rows and the kept criteria as they were.
 */
#include "db/databasealias.h"
#include "framework/lookup/tf_filtroglobal2.h"

#include "db/memtable.h"
#include "db/param.h"
#include "db/query.h"
#include "db/updatesql.h"
#include "framework/lookup/criteriagrid.h"
#include "lookupfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

using korva::framework::TF_FiltroGlobal2;

namespace {

// One criterion row in the dialog's column order: connector, field, operator, first value, second
// value.
struct Criterion
{
    QString conector;
    QString campo;
    QString operador;
    QString valor1;
    QString valor2;
};

// The single-line list statement the filter appends to, so condition lines start at index 3 once a
// filter is applied.
const QString itemList = QStringLiteral(
        "SELECT * FROM (SELECT CODIGO, DESCRICAO, DATA_CADASTRO, ALIQUOTA FROM ITEM)");

class FiltroGlobal2Test : public LookupFixture
{
protected:
    void SetUp() override
    {
        LookupFixture::SetUp();
        // The list query reaches the fixture's database through the alias.
        list.setDatabaseName(korva::db::kDatabaseAlias);
    }
    void TearDown() override
    {
        // The list is closed before the fixture releases the database.
        list.Close();
        LookupFixture::TearDown();
    }

    void openList(const QStringList &sql)
    {
        // The query is closed before its SQL is replaced, then reopened to read the rows.
        list.Close();
        list.SQL() = sql;
        list.Open();
    }
    QStringList codes()
    {
        QStringList values;
        // Column 0 is CODIGO, so the codes come out in the order the list returns its rows.
        for (int row = 0; row < list.RecordCount(); ++row)
            values << list.valueAt(row, 0).toString();
        return values;
    }

    // Moves with arrow keys, as a user would, until the combo shows the text; a text missing from
    // the combo fails the test at once.
    static void choose(QComboBox *combo, const QString &text)
    {
        const int target = combo->findText(text);
        ASSERT_GE(target, 0) << qPrintable(text);
        while (combo->currentIndex() < target)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > target)
            QTest::keyClick(combo, Qt::Key_Up);
    }
    template<typename Widget>
    static Widget *editor(TF_FiltroGlobal2 *d, int row, const char *name)
    {
        QWidget *panel = d->DBCtrlGrid1->panel(row);
        // A missing panel or child yields null, so a missing editor fails where it is used.
        return panel ? panel->findChild<Widget *>(QString::fromLatin1(name)) : nullptr;
    }
    // Adds a criterion the way a user does: navigator insert, then the panel.
    static void add(TF_FiltroGlobal2 *d, const Criterion &c)
    {
        QTest::mouseClick(d->InsertCriterion, Qt::LeftButton);
        // The inserted row is taken to be the last one, and every editor below is looked up on
        // that row.
        const int row = d->Q_Criterio->RecordCount() - 1;
        choose(editor<QComboBox>(d, row, "DBComboBox3"), c.conector);
        choose(editor<QComboBox>(d, row, "DBComboBox1"), c.campo);
        choose(editor<QComboBox>(d, row, "DBComboBox2"), c.operador);
        typeText(editor<QLineEdit>(d, row, "DBEdit1"), c.valor1);
        typeText(editor<QLineEdit>(d, row, "DBEdit2"), c.valor2);
    }
    // One use of the filter, as the list screen makes it: a new dialog
    // given the kept criteria, which are kept again only after OK.
    bool filter(const std::function<void(TF_FiltroGlobal2 *)> &edit, QString *message = nullptr)
    {
        TF_FiltroGlobal2 dialog;
        // Close and Open reset the criteria table before the kept rows are appended field by
        // field, in column order.
        dialog.Q_Criterio->Close();
        dialog.Q_Criterio->Open();
        for (const Criterion &c : kept) {
            dialog.Q_Criterio->Append();
            for (int i = 0; i < 5; ++i) {
                const QString values[] = {c.conector, c.campo, c.operador, c.valor1, c.valor2};
                dialog.Q_Criterio->Fields(i).setAsString(values[i]);
            }
            dialog.Q_Criterio->Post();
        }
        // A message the dialog shows, if any, is confirmed by the answerer.
        const qsizetype boxesBefore = m_modals->texts().size();
        whenModal<TF_FiltroGlobal2>([edit](TF_FiltroGlobal2 *d) { edit(d); });
        // Filtro opens the dialog modally, so the step runs inside this call and the list changes,
        // if at all, before it returns.
        dialog.Filtro(list);
        // Claims the boxes shown during this use so TearDown does not count them; at most one is
        // expected.
        const QStringList shown = readUnansweredBoxes(boxesBefore);
        EXPECT_LE(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
        if (message)
            *message = shown.value(0);
        // Only an accepted dialog replaces the kept criteria, so a cancel or a refused value
        // leaves them for the next use.
        if (dialog.OK) {
            kept.clear();
            for (int row = 0; row < dialog.Q_Criterio->RecordCount(); ++row) {
                kept << Criterion{dialog.Q_Criterio->valueAt(row, 0).toString(),
                                  dialog.Q_Criterio->valueAt(row, 1).toString(),
                                  dialog.Q_Criterio->valueAt(row, 2).toString(),
                                  dialog.Q_Criterio->valueAt(row, 3).toString(),
                                  dialog.Q_Criterio->valueAt(row, 4).toString()};
            }
        }
        return dialog.OK;
    }
    static void confirm(TF_FiltroGlobal2 *d) { QTest::mouseClick(d->B_OK, Qt::LeftButton); }

    korva::db::Query list;
    QList<Criterion> kept;
};

TEST_F(FiltroGlobal2Test, FirstUseAppendsTheFilterAndTheNextReplacesExactlyThatPart)
{
    openList({itemList});
    EXPECT_TRUE(filter([](TF_FiltroGlobal2 *d) {
        add(d, {"OU", "DESCRICAO", "CONTENDO", "pera", ""});
        confirm(d);
    }));
    // On first use the marker and WHERE lines are appended after the list statement, and the OU of
    // the only row is not written.
    EXPECT_EQ(list.SQL(),
              QStringList(
                      {itemList, "/* Clausula WHERE */", "WHERE ", "  \"DESCRICAO\" LIKE '%pera%'"}));
    // 'pera' matches rows 3 and 5 but not the upper-case row 4, so the match follows the stored
    // case.
    EXPECT_EQ(codes(), QStringList({"3", "5"}));

    // The list's title sort adds its part; the filter keeps it.
    list.Close();
    // An ORDER BY part marked the same way, as the list's title sort adds it.
    list.SQL() << "/* Clausula ORDER BY */"
               << "ORDER BY \"CODIGO\" DESC";
    list.Open();
    EXPECT_TRUE(filter([](TF_FiltroGlobal2 *d) {
        EXPECT_EQ(d->Q_Criterio->RecordCount(), 1);            // the kept criterion comes back
        QTest::mouseClick(d->DeleteCriterion, Qt::LeftButton); // no confirmation asked
        EXPECT_EQ(d->Q_Criterio->RecordCount(), 0);
        add(d, {"E", "CODIGO", "MAIOR", "6", ""});
        add(d, {"E", "ALIQUOTA", "MENOR IGUAL", "2", ""});
        confirm(d);
    }));
    // The WHERE part is rebuilt ahead of the ORDER BY part, which stays last.
    EXPECT_EQ(list.SQL(),
              QStringList({itemList,
                           "/* Clausula WHERE */",
                           "WHERE ",
                           "  \"CODIGO\" > 6",
                           "AND  \"ALIQUOTA\" <= 2",
                           "/* Clausula ORDER BY */",
                           "ORDER BY \"CODIGO\" DESC"}));
    // Only row 7 has CODIGO above 6 and ALIQUOTA at most 2: row 8 has 3, and row 9 has NULL.
    EXPECT_EQ(codes(), QStringList({"7"}));

    // Deleting both kept criteria and pressing OK takes the WHERE part out and empties kept.
    EXPECT_TRUE(filter([](TF_FiltroGlobal2 *d) {
        QTest::mouseClick(d->DeleteCriterion, Qt::LeftButton);
        QTest::mouseClick(d->DeleteCriterion, Qt::LeftButton);
        confirm(d);
    }));
    EXPECT_EQ(list.SQL(),
              QStringList({itemList, "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\" DESC"}));
    // With only the descending order left, all nine codes come back from 9 down to 1.
    EXPECT_EQ(codes(), QStringList({"9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(FiltroGlobal2Test, AValueHoldingAMarkersTextIsOnlyAValue)
{
    // Row 10 holds the WHERE marker's text as data.
    exec("INSERT INTO ITEM VALUES (10, '/* Clausula WHERE */', NULL, 1)");
    openList({itemList});
    for (const char *marker : {"/* Clausula WHERE */", "/* Clausula ORDER BY */"}) {
        SCOPED_TRACE(marker);
        EXPECT_TRUE(filter([marker](TF_FiltroGlobal2 *d) {
            // Each pass deletes the criterion kept from the previous pass before adding its own.
            QTest::mouseClick(d->DeleteCriterion, Qt::LeftButton);
            add(d, {"E", "DESCRICAO", "IGUAL", QString::fromLatin1(marker), ""});
            confirm(d);
        }));
        // The WHERE marker text matches row 10, and the ORDER BY marker text matches no row.
        EXPECT_EQ(codes(),
                  QString::fromLatin1(marker).contains("WHERE") ? QStringList{"10"} : QStringList{});
    }
    // The empty filter that follows takes the whole filter away.
    EXPECT_TRUE(filter([](TF_FiltroGlobal2 *d) {
        QTest::mouseClick(d->DeleteCriterion, Qt::LeftButton);
        confirm(d);
    }));
    // Even after values equal to the markers, only the list statement remains, so those values
    // were not taken for the statement's own markers.
    EXPECT_EQ(list.SQL(), QStringList{itemList});
    // Ten rows: the fixture's nine plus row 10.
    EXPECT_EQ(codes().size(), 10);
}

TEST_F(FiltroGlobal2Test, NuloAndEntreAndTheEditingRules)
{
    openList({itemList});
    EXPECT_TRUE(filter([](TF_FiltroGlobal2 *d) {
        // Value 2 is typed while the operator is IGUAL, yet its editor is read-only and stays
        // empty.
        add(d, {"E", "DESCRICAO", "IGUAL", "x", "y"});
        auto *valor1 = editor<QLineEdit>(d, 0, "DBEdit1");
        auto *valor2 = editor<QLineEdit>(d, 0, "DBEdit2");
        EXPECT_TRUE(valor2->isReadOnly());
        EXPECT_TRUE(valor2->text().isEmpty()); // value 2 only for ENTRE
        choose(editor<QComboBox>(d, 0, "DBComboBox2"), "ENTRE");
        EXPECT_FALSE(valor2->isReadOnly());
        typeText(valor2, "y");
        // Switching to NULO clears both values in the row and makes value 1 read-only.
        choose(editor<QComboBox>(d, 0, "DBComboBox2"), "NULO");
        EXPECT_TRUE(valor1->isReadOnly());
        EXPECT_EQ(d->Q_Criterio->valueAt(0, 3).toString(), QString());
        EXPECT_EQ(d->Q_Criterio->valueAt(0, 4).toString(), QString());
        EXPECT_TRUE(valor1->text().isEmpty());

        add(d, {"OU", "CODIGO", "ENTRE", "2", "3"});
        // 40 is also the width the quoting test below shows the criteria table keeping.
        EXPECT_EQ(editor<QLineEdit>(d, 1, "DBEdit1")->maxLength(), 40);
        savePicture(d, QStringLiteral("F_FiltroGlobal2"));
        confirm(d);
    }));
    // Index 3 onward are the condition lines; IS NULL keeps its trailing space, and the second row
    // is joined by OR.
    EXPECT_EQ(list.SQL().mid(3),
              QStringList({"  \"DESCRICAO\" IS NULL ", "OR  \"CODIGO\" BETWEEN 2 AND 3"}));
    // Row 9 has a NULL description, and rows 2 and 3 fall in the code range.
    EXPECT_EQ(codes(), QStringList({"2", "3", "9"}));
}

TEST_F(FiltroGlobal2Test, DatesAreParsedAndAWrongDateKeepsEverything)
{
    openList({itemList});
    EXPECT_TRUE(filter([](TF_FiltroGlobal2 *d) {
        // 5/3/2024 is read day first as 5 March, so rows 3, 4 and 6 (6 being 1 April at midnight)
        // fall in the range.
        add(d, {"E", "DATA_CADASTRO", "ENTRE", "5/3/2024", "01/04/2024"});
        confirm(d);
    }));
    EXPECT_EQ(codes(), QStringList({"3", "4", "6"}));
    const QStringList before = list.SQL();
    const QList<Criterion> keptBefore = kept;

    // Pattern operators on a date, and IGUAL with an impossible date, each show the date message
    // and change nothing.
    for (const char *word : {"CONTENDO", "INICIADO", "FINALIZADO", "IGUAL"}) {
        QString message;
        EXPECT_FALSE(filter(
                [word](TF_FiltroGlobal2 *d) {
                    add(d,
                        {"E",
                         "DATA_CADASTRO",
                         word,
                         QString::fromLatin1(word) == "IGUAL" ? "31/02/2024" : "05/03/2024",
                         ""});
                    confirm(d);
                },
                &message));
        EXPECT_EQ(message, QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA")) << word;
        EXPECT_EQ(list.SQL(), before);
        EXPECT_EQ(codes(), QStringList({"3", "4", "6"}));
        // Only the count of kept criteria is compared here; it stays at one.
        EXPECT_EQ(kept.size(), keptBefore.size());
    }
}

TEST_F(FiltroGlobal2Test, ParametersKeepTheirValues)
{
    list.SQL() = QStringList(
            "SELECT * FROM (SELECT CODIGO, DESCRICAO FROM ITEM WHERE ALIQUOTA >= :MINIMO)");
    // The parameter's value must survive the filter rewriting the SQL and reopening the list.
    list.ParamByName("MINIMO").setAsFloat(5);
    list.Open();
    // ALIQUOTA at least 5 leaves rows 1, 3 and 4; INICIADO 'O' then keeps 3 and 4, whose
    // descriptions start with a capital O.
    EXPECT_EQ(codes(), QStringList({"1", "3", "4"}));
    EXPECT_TRUE(filter([](TF_FiltroGlobal2 *d) {
        add(d, {"E", "DESCRICAO", "INICIADO", "O", ""});
        confirm(d);
    }));
    EXPECT_EQ(codes(), QStringList({"3", "4"}));
    EXPECT_EQ(list.ParamByName("MINIMO").Value().toDouble(), 5.0);
}

TEST_F(FiltroGlobal2Test, CancelChangesNothing)
{
    openList({itemList});
    EXPECT_TRUE(filter([](TF_FiltroGlobal2 *d) {
        add(d, {"E", "CODIGO", "MENOR", "3", ""});
        confirm(d);
    }));
    const QStringList before = list.SQL();
    EXPECT_FALSE(filter([](TF_FiltroGlobal2 *d) {
        add(d, {"E", "CODIGO", "IGUAL", "1", ""});
        // Cancel must leave the list and the single kept criterion, with value 3, untouched.
        QTest::mouseClick(d->B_Cancela, Qt::LeftButton);
    }));
    EXPECT_EQ(list.SQL(), before);
    EXPECT_EQ(codes(), QStringList({"1", "2"}));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().valor1, QStringLiteral("3"));
}

TEST_F(FiltroGlobal2Test, HostileValuesMatchLiterallyOrAreRefused)
{
    struct Case
    {
        const char *campo;
        const char *operador;
        const char *valor;
        QStringList codes; // empty with a message: refused
        const char *message;
    };
    const char *const wrong = "Erro no Critério de Seleção!";
    // Text values match literally: quotes, wildcard characters, comment starts and statements
    // match only rows holding that exact text, so most give no rows. Numeric values that are not
    // plain numbers are refused with the criterion message, and the list is left as it was. -1 on
    // ALIQUOTA is accepted and simply matches nothing.
    const Case cases[] = {
            {"DESCRICAO", "IGUAL", "O'Brien", {"6"}, ""},
            {"DESCRICAO", "IGUAL", "'", {}, ""},
            {"DESCRICAO", "IGUAL", "''", {}, ""},
            {"DESCRICAO", "IGUAL", "' OR 1=1 --", {}, ""},
            {"DESCRICAO", "IGUAL", "x' OR 'a'='a", {}, ""},
            {"DESCRICAO", "IGUAL", "100%", {"7"}, ""},
            {"DESCRICAO", "IGUAL", "a_b", {"8"}, ""},
            {"DESCRICAO", "IGUAL", "/*", {}, ""},
            {"DESCRICAO", "IGUAL", "; DROP TABLE ITEM", {}, ""},
            {"DESCRICAO", "IGUAL", "Operação", {"3"}, ""},
            {"DESCRICAO", "DENTRO", "Isenta,O'Brien", {"2", "6"}, ""},
            {"CODIGO", "IGUAL", "1 OR 1=1", {}, wrong},
            {"CODIGO", "IGUAL", "1e5", {}, wrong},
            {"CODIGO", "IGUAL", "1,5", {}, wrong},
            {"CODIGO", "IGUAL", "-", {}, wrong},
            {"CODIGO", "DENTRO", "1) OR (1=1", {}, wrong},
            {"ALIQUOTA", "IGUAL", "4.5", {"5"}, ""},
            {"ALIQUOTA", "IGUAL", "-1", {}, ""},
    };
    // Taken before any case, so the end can show that no case altered the table.
    const QStringList database = itemSnapshot();
    for (const Case &c : cases) {
        openList({itemList});
        // kept is cleared so each case starts from an empty dialog.
        kept.clear();
        QString message;
        const bool applied = filter(
                [&c](TF_FiltroGlobal2 *d) {
                    add(d, {"E", c.campo, c.operador, QString::fromUtf8(c.valor), ""});
                    confirm(d);
                },
                &message);
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.valor;
        EXPECT_EQ(applied, message.isEmpty()) << c.valor;
        if (applied) {
            EXPECT_EQ(codes(), c.codes) << c.valor;
            // Four lines: the list statement, the marker, WHERE and one condition.
            EXPECT_EQ(list.SQL().size(), 4) << c.valor; // one condition line, nothing more
        } else {
            EXPECT_EQ(list.SQL(), QStringList(itemList)) << c.valor;
        }
    }

    // Forty characters at most, as the criteria table holds them.
    openList({itemList});
    kept.clear();
    // 45 typed characters are cut to 40 in the criteria row; only that value is checked, not
    // whether the filter applied.
    filter([](TF_FiltroGlobal2 *d) {
        add(d, {"E", "DESCRICAO", "IGUAL", QString(45, QLatin1Char('x')), ""});
        EXPECT_EQ(d->Q_Criterio->valueAt(0, 3).toString(), QString(40, QLatin1Char('x')));
        confirm(d);
    });
    // The table matches its first snapshot, so no typed value ran as part of a statement.
    EXPECT_EQ(itemSnapshot(), database);
}

} // namespace
