/*
 * Exercises the data-aware widgets against real data. A fixture opens a Query on the example table
 * and binds an edit, a check box, a radio group and a text label to it through one DataSource,
 * while NumberEdits binds edits to a MemTable row. Tests drive the widgets with QTest keys, clicks
 * and focus moves, then read both the widget and the field. Refusals appear as message boxes whose
 * texts a ModalAnswerer reports. Radio group layout and the grid's row-number column are measured
 * from geometry.
 */
#include "db/databasealias.h"
#include "modalanswerer.h"
#include "testdatabase.h"

#include "framework/core/actionguard.h"
#include "framework/dbcheckbox.h"
#include "framework/dbedit.h"
#include "framework/dbmemo.h"
#include "framework/dbradiogroup.h"
#include "framework/dbtableview.h"
#include "framework/dbtext.h"

#include "db/datasource.h"
#include "db/field.h"
#include "db/memtable.h"
#include "db/query.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace korva::framework::test {
namespace {

using db::DataSet;

// A window with a name edit bound to the example table and a plain edit to
// move the focus to.
class DataAwareWidgets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The query is sorted by CODIGO, so it opens on row 1 (ALFA, ATIVO '1', TIPO 'A'), the
        // state every test starts from.
        query.setDatabaseName(korva::db::kDatabaseAlias);
        query.setCachedUpdates(true);
        query.SQL()
                << "SELECT CODIGO, NOME, ATIVO, TIPO, OBS FROM KORVA_FIS.EXEMPLO ORDER BY CODIGO";
        query.Open();
        auto *layout = new QVBoxLayout(&window);
        edit = new DbEdit(&window);
        edit->setDataSource(&source);
        edit->setDataField("NOME");
        // Upper case turns typed "delta" into "DELTA" in the edit itself, before anything is
        // stored.
        edit->setUpperCase(true);
        other = new QLineEdit(&window);
        check = new DbCheckBox(&window);
        check->setDataSource(&source);
        check->setDataField("ATIVO");
        radio = new DbRadioGroup(&window);
        // cellsOf and the click tests find the buttons by this name plus _0, _1 and so on, in item
        // order.
        radio->setObjectName("rgTipo");
        // Captions first, then stored values; row 1's TIPO 'A' checks item 0.
        radio->setItems({"A", "B"}, {"A", "B"});
        radio->setDataSource(&source);
        radio->setDataField("TIPO");
        text = new DbText(&window);
        text->setDataSource(&source);
        text->setDataField("NOME");
        for (QWidget *widget : {static_cast<QWidget *>(edit),
                                static_cast<QWidget *>(other),
                                static_cast<QWidget *>(check),
                                static_cast<QWidget *>(radio),
                                static_cast<QWidget *>(text)})
            layout->addWidget(widget);
        window.show();
        window.activateWindow();
        // The tests below move the focus with keys and setFocus, which expects this window to be
        // the active one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Records the field's value at each exit of the edit, so tests can count exit checks and
        // see that they run after the text is stored.
        edit->OnExit = [this](QObject *sender) {
            EXPECT_EQ(sender, edit);
            exits << query.FieldByName("NOME").AsString();
        };
    }

    // Members are built in declaration order, so the database exists before SetUp opens the query.
    // They are destroyed in reverse, so window and its child widgets go before source and query.
    TestDatabase database;
    db::Query query;
    db::DataSource source{&query};
    QWidget window;
    DbEdit *edit;
    QLineEdit *other;
    DbCheckBox *check;
    DbRadioGroup *radio;
    DbText *text;
    QStringList exits;
};

// Typing changes only the edit. The first focus loss stores the text, puts the query in Edit,
// updates the DbText on the same field and runs OnExit once.
TEST_F(DataAwareWidgets, EditStoresUpperCaseTextOnceWhenTheFocusLeaves)
{
    EXPECT_EQ(edit->text(), "ALFA");
    // The limit of 20 comes from NOME VARCHAR2(20) in the test table.
    EXPECT_EQ(edit->maxLength(), 20);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "delta");
    EXPECT_EQ(edit->text(), "DELTA");
    EXPECT_EQ(query.FieldByName("NOME").AsString(), "ALFA") << "written before leaving";

    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(query.state(), DataSet::State::Edit);
    EXPECT_EQ(query.FieldByName("NOME").AsString(), "DELTA");
    EXPECT_EQ(text->text(), "DELTA") << "other controls on the field follow";
    EXPECT_EQ(exits, QStringList{"DELTA"}) << "the exit check sees the stored text, once";

    // Leaving again without typing runs the check again but writes nothing new.
    edit->setFocus();
    // Two focus changes with no typing in between: OnExit runs a second time, so exits holds two
    // entries.
    other->setFocus();
    EXPECT_EQ(exits.size(), 2);
}

TEST_F(DataAwareWidgets, EditShowsTheDisplayFormatExceptWhileEditing)
{
    // CODIGO 1 shows as "1,00%" without the focus and as plain "1" with it. After typing 1234 and
    // tabbing out, the field holds 1234 and the edit shows "1.234,00%".
    query.FieldByName("CODIGO").setDisplayFormat(",0.00,%");
    // The edit must not hold the focus when rebound, since it shows the formatted text only while
    // unfocused.
    other->setFocus();
    edit->setUpperCase(false);
    edit->setDataField("CODIGO");
    EXPECT_EQ(edit->text(), "1,00%");

    edit->setFocus();
    EXPECT_EQ(edit->text(), "1") << "the plain value to edit";
    edit->selectAll();
    QTest::keyClicks(edit, "1234");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(query.FieldByName("CODIGO").AsInteger(), 1234);
    EXPECT_EQ(edit->text(), "1.234,00%");

    // In and out without typing writes nothing and shows the format again.
    edit->setFocus();
    EXPECT_EQ(edit->text(), "1234");
    other->setFocus();
    EXPECT_EQ(edit->text(), "1.234,00%");
    EXPECT_EQ(query.FieldByName("CODIGO").AsInteger(), 1234);
}

TEST_F(DataAwareWidgets, EditFollowsTheCursorAndGreysWhenReadOnly)
{
    // Moving the query to row 2 refreshes the bound edit.
    query.Next();
    EXPECT_EQ(edit->text(), "BETA");
    const QColor editable = edit->palette().color(QPalette::Base);
    edit->setReadOnly(true);
    EXPECT_NE(edit->palette().color(QPalette::Base), editable);
}

// Thirty characters in a 20-character field are refused when the focus leaves. The test expects
// one message with both counts, the focus back on the edit, the text kept, the field still ALFA
// and no exit check.
TEST_F(DataAwareWidgets, EditRefusingTextSaysSoOnceAndKeepsItWithTheFocusForCorrection)
{
    edit->setUpperCase(false);
    // Lifting the widget's limit lets setText put all 30 characters in.
    edit->setMaxLength(32767); // typed past the field's size by code
    edit->setFocus();
    edit->setText(QString(30, QLatin1Char('X')));
    // QLineEdit::setText does not emit textEdited, so it is emitted here to make the text count as
    // typed.
    emit edit->textEdited(edit->text());
    // Created before the focus moves, so it is in place when the refusal message opens.
    ModalAnswerer answer;
    other->setFocus();
    EXPECT_EQ(answer.texts(),
              QStringList{"O texto informado tem 30 caracteres; este campo aceita no máximo 20."});
    // The message box took the activation; the window is activated again and given 20 ms so the
    // returned focus settles before it is checked.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(20);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QString(30, QLatin1Char('X')));
    EXPECT_EQ(query.FieldByName("NOME").AsString(), "ALFA");
    EXPECT_TRUE(exits.isEmpty()) << "no exit check on a value the row refused";
}

TEST_F(DataAwareWidgets, EditOnAPageLeftWithRefusedTextShowsTheStoredValue)
{
    QTabWidget pages(&window);
    auto *onPage = new DbEdit;
    onPage->setDataSource(&source);
    onPage->setDataField("NOME");
    pages.addTab(onPage, "1");
    pages.addTab(new QLineEdit, "2");
    window.layout()->addWidget(&pages);
    onPage->setFocus();
    onPage->setMaxLength(32767);
    onPage->setText(QString(30, QLatin1Char('X')));
    emit onPage->textEdited(onPage->text());

    // The focus cannot come back to a hidden page.
    ModalAnswerer answer;
    // Leaving the page brings one message; afterwards the edit drops the 30 X's for the stored
    // ALFA, which the test polls for up to 1000 ms, and the field is unchanged.
    pages.setCurrentIndex(1);
    EXPECT_EQ(answer.texts().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return onPage->text() == "ALFA"; }, 1000));
    EXPECT_EQ(query.FieldByName("NOME").AsString(), "ALFA");
}

// A float and a whole-number field in memory, with one edit each.
class NumberEdits : public ::testing::Test
{
protected:
    // One appended row with both fields null; the edits are never shown, and tests read their text
    // or the field directly.
    void SetUp() override
    {
        table.addFieldDef("ALIQUOTA", db::FieldType::Float);
        table.addFieldDef("CODIGO", db::FieldType::Integer);
        table.Open();
        table.Append();
        rate.setDataSource(&source);
        rate.setDataField("ALIQUOTA");
        code.setDataSource(&source);
        code.setDataField("CODIGO");
    }
    // The edit's text after the keys, as the user typed them.
    static QString typed(DbEdit &edit, const QString &keys)
    {
        // Clearing first makes each case start from an empty edit, and keyClicks sends one key at
        // a time as a user would.
        edit.clear();
        QTest::keyClicks(&edit, keys);
        return edit.text();
    }

    db::MemTable table;
    db::DataSource source{&table};
    DbEdit rate;
    DbEdit code;
};

// What is typed stays, so that nothing else is read than what the user
// sees; only a minus sign where the field takes none never goes in.
TEST_F(NumberEdits, KeepWhatIsTypedButAMisplacedSign)
{
    struct Case
    {
        const char *keys;
        const char *rate;       // without a sign
        const char *signedRate; // with one
        const char *code;
    };
    // Columns are rate without a sign, rate with one, and the integer code, which never gets
    // setAcceptsSign. Only a minus is ever dropped: "-5" keeps it only on the signed rate, and
    // "5-" loses it everywhere. Letters, exponents and separators all stay.
    const Case cases[] = {
            {"7,6", "7,6", "7,6", "7,6"},
            {"1.000.000,50", "1.000.000,50", "1.000.000,50", "1.000.000,50"},
            {"1e18", "1e18", "1e18", "1e18"},
            {"abc1x2", "abc1x2", "abc1x2", "abc1x2"},
            {"-5", "5", "-5", "5"},
            {"5-", "5", "5", "5"}, // the sign leads
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        rate.setAcceptsSign(false);
        EXPECT_EQ(typed(rate, c.keys), c.rate);
        rate.setAcceptsSign(true);
        EXPECT_EQ(typed(rate, c.keys), c.signedRate);
        EXPECT_EQ(typed(code, c.keys), c.code);
    }
}

// Points group thousands, a comma separates the decimals; an exponent or
// anything else a number does not hold is refused with the usual words and
// stores nothing.
TEST_F(NumberEdits, ReadNumbersAsPeopleTypeThemAndRefuseTheRest)
{
    struct Case
    {
        DbEdit *edit;
        const char *keys;
        double stored;       // when taken
        const char *refusal; // otherwise
    };
    // Worked readings: "1.000.000,50" is 1000000.5 and "1.000" is 1000, while "7.6" is 7.6 since
    // that point groups no three digits. For CODIGO, "7,0" is 7 and "7,6" is refused. Exponents,
    // repeated commas and a two-digit group as in "1.00.0" are refused.
    const Case cases[] = {
            {&rate, "1.000.000,50", 1000000.5, nullptr},
            {&rate, "1.000", 1000, nullptr},
            {&rate, "7.6", 7.6, nullptr}, // a point that groups nothing is the decimal comma
            {&rate, "1e18", 0, "\"1e18\" não é um número válido."},
            {&rate, "1E5", 0, "\"1E5\" não é um número válido."},
            {&rate, "abc1x2", 0, "\"abc1x2\" não é um número válido."},
            {&rate, "1,2,3", 0, "\"1,2,3\" não é um número válido."},
            {&rate, "1.00.0", 0, "\"1.00.0\" não é um número válido."},
            {&code, "1.000", 1000, nullptr},
            {&code, "7,0", 7, nullptr},
            {&code, "7,6", 0, "\"7,6\" não é um número inteiro."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        const QString field = c.edit == &rate ? QStringLiteral("ALIQUOTA")
                                              : QStringLiteral("CODIGO");
        // Clearing the field first keeps an earlier case's value from hiding a refusal that stored
        // nothing.
        table.FieldByName(field).Clear();
        c.edit->setFocus();
        typed(*c.edit, c.keys);
        // Set up after typing and before commitText, which is where a refusal message appears.
        ModalAnswerer answer;
        if (c.refusal) {
            // A refusal shows one message, throws SilentAbort out of commitText and leaves the
            // field null.
            EXPECT_THROW(c.edit->commitText(), SilentAbort);
            EXPECT_EQ(answer.texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_TRUE(table.FieldByName(field).IsNull());
        } else {
            c.edit->commitText();
            EXPECT_TRUE(answer.texts().isEmpty());
            EXPECT_DOUBLE_EQ(table.FieldByName(field).AsFloat(), c.stored);
        }
    }
}

// A lone comma is refused but stays in the edit, so typing 5 after it gives ",5", which commits as
// 0.5.
TEST_F(NumberEdits, ACommaAloneIsRefusedInWordsAndNotStored)
{
    rate.setFocus();
    QTest::keyClicks(&rate, ",");
    ModalAnswerer answer;
    EXPECT_THROW(rate.commitText(), SilentAbort);
    EXPECT_EQ(answer.texts(), QStringList{"\",\" não é um número válido."});
    EXPECT_TRUE(table.FieldByName("ALIQUOTA").IsNull());
    QTest::keyClicks(&rate, "5");
    rate.commitText();
    EXPECT_DOUBLE_EQ(table.FieldByName("ALIQUOTA").AsFloat(), 0.5);
}

// The memo's limit of 200 comes from OBS VARCHAR2(200). 199 letters plus a line break fill it, so
// "bcd" is dropped.
TEST_F(DataAwareWidgets, MemoStopsAtTheFieldsSize)
{
    DbMemo memo(&window);
    memo.setDataSource(&source);
    memo.setDataField("OBS");
    memo.show();
    EXPECT_EQ(memo.maximumLength(), 200);
    memo.setFocus();
    QTest::keyClicks(&memo, QString(199, QLatin1Char('a')));
    QTest::keyClick(&memo, Qt::Key_Return); // a line break is a character too
    QTest::keyClicks(&memo, "bcd");
    EXPECT_EQ(memo.toPlainText(), QString(199, QLatin1Char('a')) + "\n");

    // A paste takes what fits in place of the selection.
    memo.selectAll();
    // Pasting 250 z over the selected 200 characters leaves 200 z, which the focus loss then
    // stores in OBS.
    QApplication::clipboard()->setText(QString(250, QLatin1Char('z')));
    memo.paste();
    EXPECT_EQ(memo.toPlainText(), QString(200, QLatin1Char('z')));
    other->setFocus();
    EXPECT_EQ(query.FieldByName("OBS").AsString(), QString(200, QLatin1Char('z')));
}

// Clicking the box turns ATIVO from '1' to '0', and clicking the second button rgTipo_1 stores
// 'B'. A TIPO of Z matches no value, so nothing is checked. Cancel puts back the row's A and '1',
// and both widgets follow.
TEST_F(DataAwareWidgets, CheckBoxAndRadioGroupStoreTheirValues)
{
    EXPECT_TRUE(check->isChecked()); // ATIVO '1'
    // On the box itself: the widget is wider than what takes a click.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    EXPECT_EQ(query.FieldByName("ATIVO").AsString(), "0");

    EXPECT_EQ(radio->itemIndex(), 0);
    auto *tipoB = radio->findChild<QRadioButton *>("rgTipo_1");
    QTest::mouseClick(tipoB, Qt::LeftButton, {}, QPoint(8, tipoB->height() / 2));
    EXPECT_EQ(query.FieldByName("TIPO").AsString(), "B");

    query.FieldByName("TIPO").setAsString("Z");
    EXPECT_EQ(radio->itemIndex(), -1) << "a value of no item checks nothing";
    query.Cancel();
    EXPECT_EQ(radio->itemIndex(), 0);
    EXPECT_TRUE(check->isChecked());
}

// Row and column of each item as the user sees them: distinct left edges
// number the columns, distinct top edges the rows.
QList<QPoint> cellsOf(const DbRadioGroup &group)
{
    // Walks the buttons named after the group plus _0, _1 and so on until a name is missing,
    // gathering distinct x and y positions. After sorting, a button's column is the rank of its x
    // and its row the rank of its y. For example, five items in two columns give two lefts, so the
    // fourth button gets column 1, row 0.
    QList<QRadioButton *> buttons;
    QList<int> lefts;
    QList<int> tops;
    const QString name = group.objectName() + QStringLiteral("_%1");
    while (auto *button = group.findChild<QRadioButton *>(name.arg(buttons.size()))) {
        buttons << button;
        if (!lefts.contains(button->x()))
            lefts << button->x();
        if (!tops.contains(button->y()))
            tops << button->y();
    }
    std::sort(lefts.begin(), lefts.end());
    std::sort(tops.begin(), tops.end());
    QList<QPoint> cells; // x: column, y: row
    for (QRadioButton *button : buttons)
        cells << QPoint(int(lefts.indexOf(button->x())), int(tops.indexOf(button->y())));
    return cells;
}

TEST(DbRadioGroupColumns, ItemsFillEachColumnTopToBottomBeforeTheNext)
{
    struct Case
    {
        int columns;
        QList<QPoint> cells; // (column, row) of the five items
    };
    // Five items fill columns top to bottom: 2 columns give 3 then 2, 3 columns give 2, 2 and 1,
    // and 5 columns give one row. A count of 0 lays them out as 1 column, and columns() reports 1.
    const Case cases[] = {
            {1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
            {0, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
            {2, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}},
            {3, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
            {5, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
    };
    for (const Case &c : cases) {
        DbRadioGroup group;
        group.setObjectName("rgCase");
        group.setItems({"one", "two", "three", "four", "five"});
        group.setColumns(c.columns);
        group.show();
        // Activating the layout computes the button positions now, before cellsOf reads them.
        group.layout()->activate();
        EXPECT_EQ(cellsOf(group), c.cells) << "columns " << c.columns;
        EXPECT_EQ(group.columns(), std::max(c.columns, 1));
    }
}

TEST_F(DataAwareWidgets, RadioGroupKeepsItsValuesWhenLaidOutAgain)
{
    // Three items in two columns put A and B in the first column and C in the second. The row's
    // TIPO 'A' stays checked, a click on rgTipo_2 stores C, and going back to one column keeps
    // item 2 checked.
    radio->setColumns(2);
    radio->setItems({"Tipo A", "Tipo B", "Tipo C"}, {"A", "B", "C"});
    QCoreApplication::processEvents(); // new buttons of a shown group appear from the event loop
    window.layout()->activate();
    EXPECT_EQ(cellsOf(*radio), (QList<QPoint>{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(radio->itemIndex(), 0) << "the row's value stays checked";
    auto *tipoC = radio->findChild<QRadioButton *>("rgTipo_2");
    QTest::mouseClick(tipoC, Qt::LeftButton, {}, QPoint(8, tipoC->height() / 2));
    EXPECT_EQ(query.FieldByName("TIPO").AsString(), "C");
    radio->setColumns(1);
    EXPECT_EQ(radio->itemIndex(), 2);
}

// The row numbers of a grid stay whole however many rows it lists.
TEST(DatasetViewIndicator, FitsTheLargestRowNumber)
{
    TestDatabase database;
    // Inserts CODIGO 4 to 12345 after the three seeded rows, so codes run from 1 to 12345 without
    // a gap and "CODIGO <= n" lists exactly n rows.
    database.exec("WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 12345) "
                  "INSERT INTO KORVA_FIS__EXEMPLO SELECT i, 'N' || i, '1', 'A', NULL FROM n");
    db::Query query;
    query.setDatabaseName(korva::db::kDatabaseAlias);
    db::DataSource source{&query};
    DbTableView view;
    view.setDataSource(&source);
    view.resize(400, 300);
    view.show();
    const QHeaderView *numbers = view.verticalHeader();
    const int margin = numbers->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, numbers);
    int previous = 0;
    // Row counts of 1, 2, 3 and 5 digits. Each needs room for the count itself plus the header
    // margin on both sides, and each must be wider than the one before.
    for (const int rows : {3, 10, 999, 12345}) {
        // Close, clear and reopen replaces the query text, and the view follows through the same
        // data source without being rebound.
        query.Close();
        query.SQL().clear();
        query.SQL() << QStringLiteral(
                               "SELECT CODIGO, NOME FROM KORVA_FIS.EXEMPLO WHERE CODIGO <= %1")
                               .arg(rows);
        query.Open();
        ASSERT_EQ(view.model()->rowCount(), rows);
        const int needed = numbers->fontMetrics().horizontalAdvance(QString::number(rows))
                           + 2 * margin;
        EXPECT_GE(numbers->width(), needed) << rows << " rows";
        EXPECT_GT(numbers->width(), previous) << "one more digit widens the column, " << rows;
        previous = numbers->width();
    }
    query.Close();
    query.SQL().clear();
    query.SQL() << "SELECT CODIGO, NOME FROM KORVA_FIS.EXEMPLO WHERE CODIGO <= 2";
    query.Open();
    // Two rows need one digit, which is narrower than the five-digit width kept in previous.
    EXPECT_LT(numbers->width(), previous) << "fewer rows give the room back";
}

} // namespace
} // namespace korva::framework::test
