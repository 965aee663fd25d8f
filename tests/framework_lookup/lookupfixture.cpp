/*
 * Implements the shared lookup fixture. SetUp creates a SQLite file in a temporary directory under
 * the module alias, fills an ITEM table with nine rows and starts a ModalAnswerer. The rows are
 * chosen to exercise quoting, case, accents, wildcards and nulls. TearDown fails the test if a
 * modal stayed open or if a message box appeared that readUnansweredBoxes never accounted for. The
 * helpers run SQL, snapshot the table, answer boxes, type text key by key, pick out condition
 * lines and save pictures of widgets.
 */
#include "lookupfixture.h"
#include "db/databasealias.h"

#include "db/query.h"
#include "db/updatesql.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QWidget>

namespace {

// Rows hold a single quote (6), a percent sign (7), an underscore (8), accented and plain
// spellings of one word (3 to 5) and NULLs (5 and 9), so filters can be shown to match literally.
const char *const items[] = {
        "INSERT INTO ITEM VALUES (1, 'Tributado integralmente', '2024-01-10 00:00:00', 18)",
        "INSERT INTO ITEM VALUES (2, 'Isenta', '2024-02-20 00:00:00', 0)",
        "INSERT INTO ITEM VALUES (3, 'Operação', '2024-03-05 00:00:00', 12)",
        "INSERT INTO ITEM VALUES (4, 'OPERAÇÃO', '2024-03-06 00:00:00', 7)",
        "INSERT INTO ITEM VALUES (5, 'operacao', NULL, 4.5)",
        "INSERT INTO ITEM VALUES (6, 'O''Brien', '2024-04-01 00:00:00', 1)",
        "INSERT INTO ITEM VALUES (7, '100%', '2024-05-01 00:00:00', 2)",
        "INSERT INTO ITEM VALUES (8, 'a_b', '2024-06-01 00:00:00', 3)",
        "INSERT INTO ITEM VALUES (9, NULL, '2024-07-01 00:00:00', NULL)",
};

} // namespace

void LookupFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_database = std::make_unique<korva::db::Database>();
    // Code that opens queries by the alias name reaches this database.
    m_database->setAliasName(korva::db::kDatabaseAlias);
    m_database->setParams({QStringLiteral("DRIVER=QSQLITE"),
                           QStringLiteral("DATABASE NAME=") + m_dir.filePath("lookup.db")});
    m_database->Open();
    exec(QStringLiteral("CREATE TABLE ITEM (CODIGO NUMBER(5), DESCRICAO VARCHAR2(60),"
                        " DATA_CADASTRO DATE, ALIQUOTA NUMBER(5,2))"));
    for (const char *item : items)
        exec(QString::fromUtf8(item));

    m_modals = std::make_unique<ModalAnswerer>(60000);
}

void LookupFixture::TearDown()
{
    EXPECT_FALSE(m_modals->timedOut()) << "a modal dialog was left open";
    // Every box the answerer counted must have been claimed through readUnansweredBoxes, which is
    // what advances m_boxesRead.
    EXPECT_EQ(m_modals->texts().size(), m_boxesRead)
            << "a message box nobody expected: "
            << m_modals->texts().join(QLatin1Char('|')).toStdString();
    m_modals.reset();
    m_database.reset();
}

void LookupFixture::exec(const QString &sql)
{
    QSqlQuery query(m_database->connection());
    ASSERT_TRUE(query.exec(sql)) << qPrintable(query.lastError().text()) << qPrintable(sql);
}

QVariant LookupFixture::scalar(const QString &sql)
{
    QSqlQuery query(m_database->connection());
    // A failed query or one with no row gives an invalid QVariant rather than failing the test.
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

QStringList LookupFixture::itemSnapshot()
{
    QStringList rows;
    QSqlQuery query(m_database->connection());
    // Table names come first, so a dropped or added table changes the snapshot as well as changed
    // rows.
    query.exec(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name"));
    while (query.next())
        rows << QStringLiteral("table ") + query.value(0).toString();
    query.exec(QStringLiteral("SELECT * FROM ITEM ORDER BY CODIGO"));
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

void LookupFixture::answerMessage(QString *text)
{
    whenModal<QMessageBox>([text](QMessageBox *box) {
        *text = box->text();
        box->accept();
    });
}

QStringList LookupFixture::readUnansweredBoxes(qsizetype from)
{
    // Marks every box seen so far as read, including those before from, so the count in TearDown
    // matches.
    m_boxesRead = m_modals->texts().size();
    return m_modals->texts().mid(from);
}

void LookupFixture::typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // ASCII characters go through keyClick, which takes a single char; others, such as ç or ã,
        // are sent as a key event carrying the character as text.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QStringList LookupFixture::conditionLines(const korva::framework::LookupDialog *dialog)
{
    QStringList lines;
    for (const QString &line : dialog->Query->SQL()) {
        // Only lines starting with WHERE and a space are kept; lines joined by AND or OR are left
        // out.
        if (line.startsWith(QLatin1String("WHERE ")))
            lines << line;
    }
    return lines;
}

void LookupFixture::activate(QWidget *window)
{
    window->activateWindow();
    // Offscreen windows are activated with both calls, and processEvents lets the activation take
    // effect before keys are sent.
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

void LookupFixture::savePicture(QWidget *widget, const QString &name)
{
    // Pictures go under KORVA_BUILD_DIR when it is set, otherwise under the temporary directory.
    const QString folder = qEnvironmentVariable("KORVA_BUILD_DIR", QDir::tempPath())
                           + QStringLiteral("/pictures/lookup");
    QDir().mkpath(folder);
    const QPixmap picture = widget->grab();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}
