/*
 * Tests the dataset layer through MemTable, an in-memory table. It covers states and the order of
 * their events, field typing and conversion, navigation and Locate, copying rows between tables,
 * the signals a DataSource relays, and large values. defineCriteria gives a table five text
 * fields, and appendCriterion posts one row with conector "E"; most tests start from these two.
 * The rule checked throughout is that a refused write, post or insert leaves the state and the
 * current row as they were.
 */
#include "db/datasource.h"
#include "db/dberror.h"
#include "db/memtable.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace korva::db;

namespace {

// The filter-criteria table the list screens keep.
void defineCriteria(MemTable &table)
{
    // These sizes are the text limits tested later: conector takes 2 characters and valor1 takes
    // 40.
    table.addFieldDef(QStringLiteral("conector"), FieldType::String, 2);
    table.addFieldDef(QStringLiteral("campo"), FieldType::String, 30);
    table.addFieldDef(QStringLiteral("operador"), FieldType::String, 15);
    table.addFieldDef(QStringLiteral("valor1"), FieldType::String, 40);
    table.addFieldDef(QStringLiteral("valor2"), FieldType::String, 40);
}

void appendCriterion(MemTable &table,
                     const QString &campo,
                     const QString &operador,
                     const QString &valor1)
{
    // Append enters Insert state, where fields may be written; Post returns the table to Browse.
    table.Append();
    table.FieldByName(QStringLiteral("conector")).setAsString(QStringLiteral("E"));
    table.FieldByName(QStringLiteral("campo")).setAsString(campo);
    table.FieldByName(QStringLiteral("operador")).setAsString(operador);
    table.FieldByName(QStringLiteral("valor1")).setAsString(valor1);
    table.Post();
}

QString stateName(DataSet::State state)
{
    // Turns each state into a word for the event log. The trailing return is reached only for a
    // value that matches none of the cases.
    switch (state) {
    case DataSet::State::Inactive:
        return QStringLiteral("inactive");
    case DataSet::State::Browse:
        return QStringLiteral("browse");
    case DataSet::State::Edit:
        return QStringLiteral("edit");
    case DataSet::State::Insert:
        return QStringLiteral("insert");
    }
    return {};
}

} // namespace

TEST(DataSetStates, EventsRunInOrderAndSeeTheStateTheyBelongTo)
{
    MemTable table;
    defineCriteria(table);
    QStringList log;
    // Returns a handler that captures log by reference and the event name. Each event appends
    // "Name:state", using the state the dataset is in when that event fires.
    const auto hook = [&](const char *name) {
        return [&log, name](DataSet &ds) {
            log << QStringLiteral("%1:%2").arg(QLatin1String(name), stateName(ds.state()));
        };
    };
    table.AfterOpen = hook("AfterOpen");
    table.AfterInsert = hook("AfterInsert");
    table.AfterEdit = hook("AfterEdit");
    table.BeforePost = hook("BeforePost");
    table.AfterPost = hook("AfterPost");
    table.AfterCancel = hook("AfterCancel");
    table.BeforeDelete = hook("BeforeDelete");
    table.AfterDelete = hook("AfterDelete");

    table.Open();
    appendCriterion(table,
                    QStringLiteral("DESCRICAO"),
                    QStringLiteral("IGUAL"),
                    QStringLiteral("A"));
    table.Edit();
    table.FieldByName(QStringLiteral("valor1")).setAsString(QStringLiteral("B"));
    // Cancel after Edit restores the value as posted, "A".
    table.Cancel();
    EXPECT_EQ(table.FieldByName(QStringLiteral("valor1")).AsString(), QStringLiteral("A"));
    table.Delete();

    // BeforePost still sees insert while AfterPost sees browse. Both delete events see browse, and
    // cancelling an edit fires only AfterCancel.
    EXPECT_EQ(log,
              (QStringList{"AfterOpen:browse",
                           "AfterInsert:insert",
                           "BeforePost:insert",
                           "AfterPost:browse",
                           "AfterEdit:edit",
                           "AfterCancel:browse",
                           "BeforeDelete:browse",
                           "AfterDelete:browse"}));
    EXPECT_TRUE(table.IsEmpty());
}

TEST(DataSetStates, ARefusingBeforePostKeepsTheRowInEditing)
{
    MemTable table;
    defineCriteria(table);
    // BeforePost refuses the row by throwing when campo is empty.
    table.BeforePost = [](DataSet &ds) {
        if (ds.FieldByName(QStringLiteral("campo")).AsString().isEmpty())
            throw DbError(QStringLiteral("campo em branco"));
    };
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("valor1")).setAsString(QStringLiteral("x"));
    // The throw leaves the row in Insert with its typed value. Filling campo and posting again
    // then succeeds and yields exactly one row.
    EXPECT_THROW(table.Post(), DbError);
    EXPECT_EQ(table.state(), DataSet::State::Insert);
    EXPECT_EQ(table.FieldByName(QStringLiteral("valor1")).AsString(), QStringLiteral("x"));

    table.FieldByName(QStringLiteral("campo")).setAsString(QStringLiteral("ID"));
    table.Post();
    EXPECT_EQ(table.state(), DataSet::State::Browse);
    EXPECT_EQ(table.RecordCount(), 1);
}

TEST(DataSetStates, AFailingAfterInsertLeavesTheRowsAsTheyWere)
{
    MemTable table;
    defineCriteria(table);
    table.Open();
    appendCriterion(table, QStringLiteral("ID"), QStringLiteral("IGUAL"), QStringLiteral("1"));
    appendCriterion(table, QStringLiteral("NOME"), QStringLiteral("IGUAL"), QStringLiteral("2"));
    table.First();
    bool cancelled = false;
    table.AfterCancel = [&](DataSet &) { cancelled = true; };
    // AfterInsert writes a field and then throws. Insert must cancel the new row, which fires
    // AfterCancel. It must then return to the row current before it, with two rows and nothing
    // pending.
    table.AfterInsert = [](DataSet &ds) {
        ds.FieldByName(QStringLiteral("campo")).setAsString(QStringLiteral("CHAVE"));
        throw DbError(QStringLiteral("Sequence SQ_X não existe!"));
    };
    EXPECT_THROW(table.Insert(), DbError);
    EXPECT_EQ(table.state(), DataSet::State::Browse);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.FieldByName(QStringLiteral("campo")).AsString(), QStringLiteral("ID"))
            << "the row current before the insert";
    EXPECT_FALSE(table.UpdatesPending());
}

TEST(DataSetStates, WritingOutsideEditAndOverlongTextsAreRefusedWithoutLosingTheRow)
{
    MemTable table;
    defineCriteria(table);
    table.Open();
    appendCriterion(table, QStringLiteral("ID"), QStringLiteral("IGUAL"), QStringLiteral("1"));
    // Writing a field in Browse state is refused.
    EXPECT_THROW(table.FieldByName(QStringLiteral("campo")).setAsString(QStringLiteral("X")),
                 DbError);

    table.Edit();
    // "OUX" is 3 characters for a 2-character field, and 41 nines exceed valor1's 40, while
    // exactly 40 is accepted. The refused writes leave conector at "E".
    EXPECT_THROW(table.FieldByName(QStringLiteral("conector")).setAsString(QStringLiteral("OUX")),
                 DbError);
    EXPECT_THROW(table.FieldByName(QStringLiteral("valor1")).setAsString(QString(41, u'9')),
                 DbError);
    table.FieldByName(QStringLiteral("valor1")).setAsString(QString(40, u'9'));
    table.Post();
    EXPECT_EQ(table.FieldByName(QStringLiteral("conector")).AsString(), QStringLiteral("E"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("valor1")).AsString(), QString(40, u'9'));
    // An unknown field name throws rather than returning a field.
    EXPECT_THROW(table.FieldByName(QStringLiteral("nao_existe")), DbError);

    table.Edit();
    table.FieldByName(QStringLiteral("valor1")).setAsString(QString());
    table.Post();
    EXPECT_TRUE(table.FieldByName(QStringLiteral("valor1")).IsNull())
            << "empty text is stored as null";
}

TEST(DataSetFields, ValuesConvertToTheFieldTypeOrAreRefused)
{
    MemTable table;
    table.addFieldDef(QStringLiteral("QTD"), FieldType::Integer);
    table.addFieldDef(QStringLiteral("TAXA"), FieldType::Float);
    table.addFieldDef(QStringLiteral("DIA"), FieldType::DateTime);
    table.Open();
    table.Append();
    // Field lookup ignores case: "qtd" finds QTD.
    Field &qtd = table.FieldByName(QStringLiteral("qtd"));
    Field &taxa = table.FieldByName(QStringLiteral("taxa"));
    Field &dia = table.FieldByName(QStringLiteral("dia"));
    // The text form is read with a comma as the decimal mark: "1.234,56" gives 1234.56. "0.5"
    // still reads as 0.5, and the value shows back as "0,5".
    taxa.setAsString(QStringLiteral("1.234,56"));
    EXPECT_DOUBLE_EQ(taxa.AsFloat(), 1234.56);
    taxa.setAsString(QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(taxa.AsFloat(), 0.5);
    EXPECT_EQ(taxa.AsString(), QStringLiteral("0,5"));
    qtd.setAsString(QStringLiteral("42"));
    EXPECT_EQ(qtd.AsInteger(), 42);
    // Dates are read and shown as day/month/year. A day that does not exist, such as 31/02, is
    // refused.
    dia.setAsString(QStringLiteral("31/12/2023"));
    EXPECT_EQ(dia.AsDateTime().date(), QDate(2023, 12, 31));
    EXPECT_EQ(dia.AsString(), QStringLiteral("31/12/2023"));

    for (Field *field : {&qtd, &taxa, &dia})
        EXPECT_THROW(field->setAsString(QStringLiteral("abc")), DbError)
                << field->FieldName().toStdString();
    // A fractional value in an integer field is refused, not truncated, and the old 42 stays.
    EXPECT_THROW(qtd.setAsFloat(1.5), DbError);
    EXPECT_THROW(dia.setAsString(QStringLiteral("31/02/2023")), DbError);
    EXPECT_EQ(qtd.AsInteger(), 42) << "a refused value leaves the old one";
    // Text of only whitespace makes the field null.
    qtd.setAsString(QStringLiteral(" "));
    EXPECT_TRUE(qtd.IsNull());
    table.Post();
    EXPECT_DOUBLE_EQ(table.FieldByName(QStringLiteral("TAXA")).AsFloat(), 0.5);
}

TEST(DataSetNavigation, MovesAndReportsEnds)
{
    MemTable table;
    defineCriteria(table);
    table.Open();
    // An open, empty table reports both ends at once.
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Bof());
    for (const char *campo : {"A", "B", "C"})
        appendCriterion(table,
                        QLatin1String(campo),
                        QStringLiteral("IGUAL"),
                        QStringLiteral("v") + QLatin1String(campo));

    QStringList seen;
    for (table.First(); !table.Eof(); table.Next())
        seen << table.FieldByName(QStringLiteral("campo")).AsString();
    EXPECT_EQ(seen, (QStringList{"A", "B", "C"}));
    // After the loop runs off the end, RecNo stays at 3, the last row.
    EXPECT_EQ(table.RecNo(), 3);

    // Last leaves Eof true. One Prior from there reads B, and two more reach the first row and
    // Bof.
    table.Last();
    EXPECT_TRUE(table.Eof());
    table.Prior();
    EXPECT_FALSE(table.Bof());
    EXPECT_EQ(table.FieldByName(QStringLiteral("campo")).AsString(), QStringLiteral("B"));
    table.Prior();
    table.Prior();
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.RecNo(), 1);

    // Locate takes field names joined by ';' with values in the same order. With the third
    // argument true, "c" and "VC" match C and vC regardless of case. With the fourth argument
    // true, "v" matches a prefix and lands on row 1. Without these flags the same "c" fails and
    // the position stays at 3.
    EXPECT_TRUE(table.Locate(QStringLiteral("campo;valor1"),
                             {QStringLiteral("c"), QStringLiteral("VC")},
                             true));
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_FALSE(table.Locate(QStringLiteral("campo"), {QStringLiteral("c")}));
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_TRUE(table.Locate(QStringLiteral("valor1"), {QStringLiteral("v")}, false, true));
    EXPECT_EQ(table.RecNo(), 1);

    table.setRecNo(2);
    // The new row goes before row 2, and Next posts it, giving the order A, AB, B, C.
    table.Insert(); // before the current row
    table.FieldByName(QStringLiteral("campo")).setAsString(QStringLiteral("AB"));
    table.Next(); // moving on posts
    EXPECT_EQ(table.state(), DataSet::State::Browse);
    table.First();
    seen.clear();
    for (; !table.Eof(); table.Next())
        seen << table.FieldByName(QStringLiteral("campo")).AsString();
    EXPECT_EQ(seen, (QStringList{"A", "AB", "B", "C"}));

    table.setRecNo(2);
    // Insert followed by Cancel removes the new row and returns to row 2, AB, with the count still
    // 4.
    table.Insert();
    table.Cancel();
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(table.FieldByName(QStringLiteral("campo")).AsString(), QStringLiteral("AB"));
}

TEST(MemTableCriteria, ReopeningEmptiesAndCopyingByPositionKeepsEveryValue)
{
    MemTable kept, dialog;
    defineCriteria(kept);
    defineCriteria(dialog);
    kept.Open();
    appendCriterion(kept,
                    QStringLiteral("DESCRICAO"),
                    QStringLiteral("CONTENDO"),
                    QStringLiteral("O'Brien"));
    appendCriterion(kept,
                    QStringLiteral("ID_CTE_REGRA"),
                    QStringLiteral("ENTRE"),
                    QStringLiteral("1"));
    // Edit applies to the current row, which after the second append is the ID_CTE_REGRA row. That
    // is why valor2 is null on the first copied row and "9" on the second.
    kept.Edit();
    kept.FieldByName(QStringLiteral("valor2")).setAsString(QStringLiteral("9"));
    kept.Post();

    dialog.Open();
    appendCriterion(dialog, QStringLiteral("STALE"), QStringLiteral("NULO"), QString());
    // Closing and reopening discards the STALE row.
    dialog.Close();
    dialog.Open();
    EXPECT_TRUE(dialog.IsEmpty());
    for (kept.First(); !kept.Eof(); kept.Next()) {
        dialog.Append();
        // Copying by position works because both tables get the same field order from
        // defineCriteria. A null valor2 arrives as null, and the apostrophe in "O'Brien" arrives
        // unchanged.
        for (int i = 0; i < kept.FieldCount(); ++i)
            dialog.Fields(i).setValue(kept.Fields(i).Value());
        dialog.Post();
    }
    ASSERT_EQ(dialog.RecordCount(), 2);
    dialog.First();
    EXPECT_EQ(dialog.FieldByName(QStringLiteral("valor1")).AsString(), QStringLiteral("O'Brien"));
    EXPECT_TRUE(dialog.FieldByName(QStringLiteral("valor2")).IsNull());
    dialog.Next();
    EXPECT_EQ(dialog.FieldByName(QStringLiteral("valor2")).AsString(), QStringLiteral("9"));
    EXPECT_EQ(dialog.FieldByName(QStringLiteral("CAMPO")).Size(), 30);
}

TEST(DataSourceSignals, TellWhatChanged)
{
    MemTable table;
    defineCriteria(table);
    DataSource source(&table);
    QSignalSpy reset(&source, &DataSource::dataSetReset);
    QSignalSpy state(&source, &DataSource::stateChanged);
    QSignalSpy moved(&source, &DataSource::currentRowChanged);
    QSignalSpy field(&source, &DataSource::fieldChanged);
    QSignalSpy row(&source, &DataSource::rowChanged);
    QSignalSpy aboutToInsert(&source, &DataSource::rowAboutToBeInserted);
    QSignalSpy inserted(&source, &DataSource::rowInserted);
    QSignalSpy removed(&source, &DataSource::rowRemoved);
    QSignalSpy layout(&source, &DataSource::fieldLayoutChanged);

    table.Open();
    EXPECT_EQ(reset.count(), 1);
    // takeFirst removes the first recorded state change, which is Browse from Open.
    EXPECT_EQ(state.takeFirst().at(0).value<DataSet::State>(), DataSet::State::Browse);

    appendCriterion(table, QStringLiteral("A"), QStringLiteral("IGUAL"), QStringLiteral("1"));
    appendCriterion(table, QStringLiteral("B"), QStringLiteral("IGUAL"), QStringLiteral("2"));
    // Two appends give two aboutToInsert signals and a last inserted index of 1 (zero-based). They
    // give 8 fieldChanged signals, four fields set per append, and one rowChanged per post.
    EXPECT_EQ(aboutToInsert.count(), 2);
    EXPECT_EQ(inserted.last().at(0).toInt(), 1);
    EXPECT_EQ(field.count(), 8);
    EXPECT_EQ(row.count(), 2);

    moved.clear();
    table.First();
    // Signals count rows from 0, so First reports 0, while RecNo counts from 1.
    EXPECT_EQ(moved.takeFirst().at(0).toInt(), 0);

    field.clear();
    table.Edit();
    table.FieldByName(QStringLiteral("valor1")).setAsString(QStringLiteral("9"));
    // valor1 is field index 3 in defineCriteria's order.
    EXPECT_EQ(field.takeFirst().at(0).toInt(), 3);

    table.Delete();
    // After Edit, Delete removes row 0 and reports that index.
    EXPECT_EQ(removed.takeFirst().at(0).toInt(), 0);

    table.FieldByName(QStringLiteral("valor2")).setVisible(false);
    EXPECT_EQ(layout.count(), 1);

    // Closing resets the view again and reports the Inactive state.
    table.Close();
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(state.last().at(0).value<DataSet::State>(), DataSet::State::Inactive);
}

TEST(DataSetRows, ValuesLargerThanAStorageBlockSurviveIntact)
{
    MemTable table;
    table.addFieldDef(QStringLiteral("N"), FieldType::Integer);
    table.addFieldDef(QStringLiteral("TEXTO"), FieldType::String);
    table.addFieldDef(QStringLiteral("DADOS"), FieldType::Blob);
    table.Open();
    for (int i = 0; i < 4; ++i) {
        table.Append();
        // N takes 1, 2^20, 2^40 and 2^60, so integers beyond 32 bits are checked. The texts run
        // from 100000 to 400000 characters of a, b, c and d, and each blob is 300000 bytes filled
        // with the row index.
        table.FieldByName(QStringLiteral("N")).setAsInteger(qint64(1) << (20 * i));
        table.FieldByName(QStringLiteral("TEXTO"))
                .setAsString(QString(100000 * (i + 1), QChar(u'a' + i)));
        table.FieldByName(QStringLiteral("DADOS")).setValue(QByteArray(300000, char(i)));
        table.Post();
    }
    int i = 0;
    for (table.First(); !table.Eof(); table.Next(), ++i) {
        EXPECT_EQ(table.FieldByName(QStringLiteral("N")).AsInteger(), qint64(1) << (20 * i));
        EXPECT_EQ(table.FieldByName(QStringLiteral("TEXTO")).AsString(),
                  QString(100000 * (i + 1), QChar(u'a' + i)));
        EXPECT_EQ(table.FieldByName(QStringLiteral("DADOS")).AsBytes(), QByteArray(300000, char(i)));
    }
    EXPECT_EQ(i, 4);
}
