/*
 * Checks the inconsistency screen by itself, after grava_inconsistencia has moved the fixture's
 * pending rows into the table the screen reads. It covers window title, size and maximise hint,
 * the six column titles and five fixed widths, ordering by date, the 250-character description and
 * the company name. Further tests rebuild the table in another column order and check the footer
 * with 1234 rows. A screenshot shows where the footer count sits.
 */
#include "accounting/gridfooter.h"
#include "accounting/tf_processarcontabilizacaoinconsistencia.h"
#include "db/query.h"
#include "framework/dbtableview.h"
#include "inconsistencyfixture.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>

using Screen = korva::accounting::TF_ProcessarContabilizacaoInconsistencia;

namespace {

using InconsistencyScreen = InconsistencyTest;

TEST_F(InconsistencyScreen, ShowsSixColumnsWithTheShortTextAndTheCompany)
{
    addThree();
    // Moves the pending rows into the recorded table the screen lists.
    m_host->execute(QStringLiteral(
            "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    Screen screen;
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(screen.size(), QSize(885, 560));
    EXPECT_TRUE(screen.windowFlags() & Qt::WindowMaximizeButtonHint);

    const QAbstractItemModel *model = screen.cxGrid1DBTableView1->model();
    const QStringList expected{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
    ASSERT_EQ(model->columnCount(), expected.size());
    for (int column = 0; column < expected.size(); ++column)
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), expected[column]);
    // Only the first five columns have fixed widths; the description is not checked.
    const int widths[] = {76, 74, 69, 126, 146};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(screen.cxGrid1DBTableView1->columnWidth(column), widths[column]);

    // Ordered by date, then kind.
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("04/03/2024"));
    // The second row by date holds the long error, cut to 250 characters.
    EXPECT_EQ(model->index(1, 5).data().toString().size(), 250);
    EXPECT_EQ(screen.cxGrid1Footer->text(), QStringLiteral("Total:3"));

    const auto company = m_host->execute(
            QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = "
                           "KORVA.PKG_KORVA.GET_EMPRESA"));
    // The screen shows the current company's name upper-cased, and it must not be empty.
    EXPECT_EQ(screen.sEmpresaContabil, company.rows.value(0).value(0).toString().toUpper());
    EXPECT_FALSE(screen.sEmpresaContabil.isEmpty());
}

TEST_F(InconsistencyScreen, ColumnsFollowTheirNamesWhateverTheTablesOrder)
{
    // The same table with its columns in another physical order.
    m_host->execute(QStringLiteral("DROP TABLE KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO"));
    m_host->execute(QStringLiteral(
            "CREATE TABLE KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO (DESCRICAO_ERRO VARCHAR2(4000), "
            "DOCUMENTO VARCHAR2(30), CHAVE NUMBER(15), DATA DATE, ESPECIE VARCHAR2(30), "
            "CODIGO_EMPRESA NUMBER(10))"));
    addThree();
    m_host->execute(QStringLiteral(
            "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    Screen screen;
    const QHeaderView *header = screen.cxGrid1DBTableView1->horizontalHeader();
    const QAbstractItemModel *model = screen.cxGrid1DBTableView1->model();
    struct Column
    {
        const char *title;
        int width;
    };
    const Column expected[] = {{"Empresa", 76},
                               {"Data", 74},
                               {"Chave", 69},
                               {"Espécie", 126},
                               {"Documento", 146},
                               {"Descrição", 0}};
    ASSERT_EQ(header->count(), int(std::size(expected)));
    for (int visual = 0; visual < header->count(); ++visual) {
        SCOPED_TRACE(expected[visual].title);
        // The visual position is what the user sees; the logical index maps it to the model's
        // column for title and width.
        const int logical = header->logicalIndex(visual);
        EXPECT_EQ(model->headerData(logical, Qt::Horizontal).toString(),
                  QString::fromUtf8(expected[visual].title));
        // Zero marks the description, whose width is not checked.
        if (expected[visual].width) {
            EXPECT_EQ(header->sectionSize(logical), expected[visual].width);
        }
    }
    // Date is the second visible column, whatever its logical index.
    const int date = header->logicalIndex(1);
    EXPECT_EQ(model->index(0, date).data().toString(), QStringLiteral("04/03/2024"));
}

TEST_F(InconsistencyScreen, FooterCountsWithThousandsSeparators)
{
    QSqlQuery insert(m_host->connection());
    // The 1234 inserts run in one transaction and are committed together before the screen opens.
    m_host->connection().transaction();
    insert.prepare(QStringLiteral("INSERT INTO KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO "
                                  "(CODIGO_EMPRESA, CHAVE, DESCRICAO_ERRO) VALUES (1, ?, 'erro')"));
    for (int key = 1; key <= 1234; ++key) {
        insert.addBindValue(key);
        ASSERT_TRUE(insert.exec());
    }
    m_host->connection().commit();

    Screen screen;
    // 1234 is shown with a dot as thousands separator.
    EXPECT_EQ(screen.cxGrid1Footer->text(), QStringLiteral("Total:1.234"));
    // Closing the dataset brings the footer back to zero, so the footer tracks the dataset's
    // state.
    screen.Q_Inconsistencia->Close();
    EXPECT_EQ(screen.cxGrid1Footer->text(), QStringLiteral("Total:0"));
}

TEST_F(InconsistencyScreen, LooksRightOnScreen)
{
    addThree();
    m_host->execute(QStringLiteral(
            "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    Screen screen;
    screen.show();
    QCoreApplication::processEvents();
    // The screenshot goes under KORVA_BUILD_DIR, or under the temp directory when that variable is
    // unset.
    const QString path = qEnvironmentVariable("KORVA_BUILD_DIR", QDir::tempPath())
                         + QStringLiteral("/report-output/inconsistencias-tela.png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(screen.grab().save(path));
    // The count sits under the "Empresa" column.
    const QPoint footerText = screen.cxGrid1Footer
                                      ->findChild<QWidget *>(QStringLiteral("FooterText"))
                                      ->mapTo(&screen, QPoint(0, 0));
    const QPoint firstColumn = screen.cxGrid1DBTableView1->viewport()->mapTo(&screen, QPoint(0, 0));
    // The footer text's left edge must lie within 4 pixels of the grid viewport's left edge, under
    // the first column.
    EXPECT_NEAR(footerText.x(), firstColumn.x(), 4);
}

} // namespace
