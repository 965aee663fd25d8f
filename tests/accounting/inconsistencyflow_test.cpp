/*
 * Runs the posting inconsistency flow end to end on the fixture's seeded rows. ModalAnswerer
 * callbacks act inside the screen's modal loop: they copy out what it shows and press its buttons.
 * After the flow returns, the tests check that both tables are empty. They also check that the
 * printed PDF holds the period, column titles, keys and full error texts. A failing record step
 * must throw with the original error text and never show the screen.
 */
#include "accounting/gridfooter.h"
#include "accounting/postinginconsistencyflow.h"
#include "accounting/tf_processarcontabilizacaoinconsistencia.h"
#include "db/query.h"
#include "framework/dbtableview.h"
#include "framework/toolbarbutton.h"
#include "inconsistencyfixture.h"
#include "modalanswerer.h"
#include "pdfinspection.h"
#include "reportoutputdir.h"

#include <QDate>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTest>

using korva::accounting::runPostingInconsistencyFlow;
using Screen = korva::accounting::TF_ProcessarContabilizacaoInconsistencia;

namespace {

using PostingInconsistencyFlow = InconsistencyTest;

// Drops every whitespace character, so a wrapped text can be compared with its source wherever its
// lines were broken.
QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

TEST_F(PostingInconsistencyFlow, ListsPrintsAndClearsThreeInconsistencies)
{
    addThree();
    const QString pdfPath = reportOutputPath(QStringLiteral("inconsistencias.pdf"));
    QString footer;
    int gridRows = 0;
    QString gridText;
    QString period;
    ModalAnswerer answer;
    // Values are copied while the screen is open; Imprime prints to the path answered below, then
    // Sair closes the screen and lets the flow finish.
    answer.whenShown<Screen>([&](Screen *screen) {
        footer = screen->cxGrid1Footer->text();
        gridRows = screen->cxGrid1DBTableView1->model()->rowCount();
        // Row 1, column 5 is the description of the 05/03 row, the long error.
        gridText = screen->cxGrid1DBTableView1->model()->index(1, 5).data().toString();
        period = screen->sPeriodoContabil;
        QTest::mouseClick(screen->B_Imprime, Qt::LeftButton);
        QTest::mouseClick(screen->B_Sair, Qt::LeftButton);
    });
    // The print's file dialog is answered with pdfPath.
    answer.answerFileDialog(pdfPath);

    runPostingInconsistencyFlow(QStringLiteral("ORA-20001: CTB_ONLINE falha na contabilização"));

    EXPECT_EQ(footer, QStringLiteral("Total:3"));
    EXPECT_EQ(gridRows, 3);
    // Ordered by date: the long text is the second row; the grid keeps 250 characters.
    EXPECT_EQ(gridText, longError().left(250));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The period is built from the current date on both ends, so the expectation is built the same
    // way.
    EXPECT_EQ(period, today + QStringLiteral(" a ") + today);
    EXPECT_EQ(recorded(), 0);
    // The flow recorded the rows for the screen, then cleared both tables once it closed.
    EXPECT_EQ(pending(), 0);

    const PdfInspection pdf(pdfPath);
    ASSERT_EQ(pdf.pageCount(), 1);
    const QString text = pdf.pageText(1);
    EXPECT_TRUE(text.contains(QStringLiteral("Relação Inconsistências Contabilização")));
    EXPECT_TRUE(text.contains(QStringLiteral("Período:")));
    EXPECT_TRUE(text.contains(today + QStringLiteral(" a ") + today));
    EXPECT_TRUE(text.contains(QStringLiteral("Empresa:")));
    // Each column title lies whole within the page's margin and left of the next.
    const PdfInspection::Word *previous = nullptr;
    for (const char *title : {"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}) {
        const auto *word = pdf.find(QString::fromUtf8(title));
        ASSERT_NE(word, nullptr) << title;
        // The 6.35 mm margin in points: 6.35 * 72 / 25.4 = 18, less half a point of tolerance.
        EXPECT_GE(word->xMin, 6.35 * 72 / 25.4 - 0.5) << title;
        if (previous) {
            EXPECT_GT(word->xMin, previous->xMax) << title;
        }
        previous = word;
    }
    for (const char *key : {"350001", "350002", "350003"})
        EXPECT_NE(pdf.find(QString::fromLatin1(key)), nullptr) << key;
    // The PDF prints the whole long error, not the grid's 250 characters.
    EXPECT_TRUE(withoutBlanks(text).contains(withoutBlanks(longError())));
    EXPECT_TRUE(text.contains(QStringLiteral("Histórico padrão ausente")));
    EXPECT_TRUE(text.contains(QStringLiteral("Período contábil encerrado")));
    // The full text is printed in the same 8-point type as the other columns.
    const auto *memoWord = pdf.find(QStringLiteral("Histórico"));
    const auto *fieldWord = pdf.find(QStringLiteral("NF-e"));
    ASSERT_TRUE(memoWord && fieldWord);
    // Word height stands for type size: the description text and a plain field must agree within
    // one point.
    EXPECT_NEAR(memoWord->yMax - memoWord->yMin, fieldWord->yMax - fieldWord->yMin, 1.0);
    // Renders page 1 to an image for inspection; nothing is asserted on it.
    pdf.renderPng(1);
}

TEST_F(PostingInconsistencyFlow, ClosingWithoutPrintingAlsoClears)
{
    addThree();
    bool shown = false;
    ModalAnswerer answer;
    answer.whenShown<Screen>([&](Screen *screen) {
        shown = true;
        // Escape closes the screen without printing, yet the clear step still runs.
        QTest::keyClick(screen, Qt::Key_Escape);
    });
    runPostingInconsistencyFlow(QStringLiteral("CTB_ONLINE"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(recorded(), 0);
    EXPECT_EQ(pending(), 0);
}

TEST_F(PostingInconsistencyFlow, NothingRecordedShowsNoScreen)
{
    bool shown = false;
    ModalAnswerer answer;
    answer.whenShown<Screen>([&](Screen *screen) {
        shown = true;
        screen->reject();
    });
    runPostingInconsistencyFlow(QStringLiteral("CTB_ONLINE"));
    // With no pending rows there is nothing to show.
    EXPECT_FALSE(shown);
    EXPECT_EQ(recorded(), 0);
}

TEST_F(PostingInconsistencyFlow, FailingRecordStepEndsTheFlowAndKeepsEveryText)
{
    // A leftover row shows that the clear step did not run either.
    m_host->execute(QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                   "(CODIGO_EMPRESA, DESCRICAO_ERRO) VALUES (1, 'anterior')"));
    // Without the pending table the record step fails.
    m_host->execute(QStringLiteral("DROP TABLE KORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE"));
    bool shown = false;
    ModalAnswerer answer;
    answer.whenShown<Screen>([&](Screen *screen) {
        shown = true;
        screen->reject();
    });
    // The flow must throw; reaching FAIL means the error was swallowed.
    try {
        runPostingInconsistencyFlow(QStringLiteral("ORA-20001: CTB_ONLINE lote 42"));
        FAIL() << "the flow reported no failure";
    } catch (const std::runtime_error &error) {
        const QString message = QString::fromUtf8(error.what());
        // The message names the failed step, keeps the error that started the flow and carries the
        // database's own text naming the missing table.
        EXPECT_TRUE(message.contains(QStringLiteral("registrar as inconsistências")));
        EXPECT_TRUE(message.contains(QStringLiteral("ORA-20001: CTB_ONLINE lote 42")));
        EXPECT_TRUE(message.contains(QStringLiteral("INCONSISTENCIA_CONTABIL_PENDENTE"),
                                     Qt::CaseInsensitive))
                << message.toStdString();
    }
    EXPECT_FALSE(shown);
    // The leftover row survives.
    EXPECT_EQ(recorded(), 1);
}

} // namespace
