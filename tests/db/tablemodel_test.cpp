/*
 * Checks DatasetTableModel reading a Query through a DataSource, over a REGRA table of 500 rows.
 * QAbstractItemModelTester watches the model, so every row and column change must be signalled
 * consistently. One test walks through open, moving the current row, edit and post, insert and
 * cancel, append and delete, hiding and relabelling fields, cancelling cached updates, close, and
 * reopen. Along the way it checks counts, formatted text and header roles.
 */
#include "dbfixture.h"

#include "db/datasettablemodel.h"
#include "db/datasource.h"
#include "db/updatesql.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace korva::db;

namespace {

class TableModelTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE REGRA (ID NUMBER(10), DESCRICAO VARCHAR2(40), ALIQUOTA "
                            "NUMBER(15,2))"));
        // ALIQUOTA is ID / 4.0, so model row 1 (ID 2) holds 0.5.
        exec(QStringLiteral(
                "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 500) "
                "INSERT INTO REGRA SELECT I, 'REGRA ' || I, I / 4.0 FROM N"));
    }
};

} // namespace

TEST_F(TableModelTest, ShowsFormattedFieldsAndStaysConsistentThroughEveryChange)
{
    auto q = query({QStringLiteral("SELECT * FROM (SELECT * FROM REGRA ORDER BY ID)")});
    // Cached updates are switched on so that Edit, Insert, Append and Delete are allowed on this
    // Query and CancelUpdates can be called later.
    q->setCachedUpdates(true);
    DataSource source(q.get());
    DatasetTableModel model(&source);
    // Fatal mode stops the test at the first inconsistent model signal.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Before Open, the model has no rows.
    EXPECT_EQ(model.rowCount(), 0);

    q->AfterOpen = [](DataSet &ds) {
        ds.FieldByName(QStringLiteral("ALIQUOTA")).setDisplayFormat(QStringLiteral(",0.00,%"));
    };
    q->Open();
    ASSERT_EQ(model.rowCount(), 500);
    ASSERT_EQ(model.columnCount(), 3);
    // DisplayRole applies the display format, while EditRole below returns the raw 0.5.
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("0,50%"));
    EXPECT_EQ(model.data(model.index(499, 1)).toString(), QStringLiteral("REGRA 500"));
    EXPECT_EQ(model.data(model.index(1, 2), Qt::EditRole).toDouble(), 0.5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESCRICAO"));
    // DisplayWidthRole gives the field size, 40 from VARCHAR2(40).
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, DatasetTableModel::DisplayWidthRole).toInt(), 40);
    EXPECT_TRUE(model.data(model.index(0, 0), DatasetTableModel::CurrentRowRole).toBool());

    QSignalSpy current(&model, &DatasetTableModel::currentRowChanged);
    // RecNo counts from 1 and model rows count from 0, so record 10 is row 9, both in the signal
    // and in CurrentRowRole.
    q->setRecNo(10);
    EXPECT_EQ(current.last().at(0).toInt(), 9);
    EXPECT_TRUE(model.data(model.index(9, 0), DatasetTableModel::CurrentRowRole).toBool());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    q->Edit();
    q->FieldByName(QStringLiteral("ALIQUOTA")).setAsFloat(1234.5);
    EXPECT_EQ(model.data(model.index(9, 2)).toString(), QStringLiteral("1.234,50%"));
    q->Post();
    // The field change and the Post are both expected to reach the view, so at least two
    // dataChanged signals are seen.
    EXPECT_GE(changed.count(), 2);

    // Insert adds a row at once and Cancel removes it. Append then Post adds a 501st row, and
    // deleting the first record brings the count back to 500.
    q->Insert();
    EXPECT_EQ(model.rowCount(), 501);
    q->Cancel();
    EXPECT_EQ(model.rowCount(), 500);
    q->Append();
    q->FieldByName(QStringLiteral("ID")).setAsInteger(501);
    q->Post();
    q->First();
    q->Delete();
    EXPECT_EQ(model.rowCount(), 500);

    // Hiding a field removes its column, and a display label replaces the field name in the
    // header.
    q->FieldByName(QStringLiteral("ID")).setVisible(false);
    q->FieldByName(QStringLiteral("DESCRICAO")).setDisplayLabel(QStringLiteral("Descrição"));
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descrição"));

    q->CancelUpdates();
    EXPECT_EQ(model.rowCount(), 500);
    // Close empties the model and Open refills it, while the hidden-field setting stays.
    q->Close();
    EXPECT_EQ(model.rowCount(), 0);
    q->Open();
    EXPECT_EQ(model.rowCount(), 500);
    EXPECT_EQ(model.columnCount(), 2) << "field settings survive a reopen";
}
