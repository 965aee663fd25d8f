// The CT-e preview through the real widgets: opened from a rule not yet
// saved, it follows every input the user changes and saves nothing.
#include "cte_rules/preview/tf_simulacaocte.h"
#include "cte_rules/rule/ruleversions.h"
#include "framework/core/languagedispatcher.h"
#include "rulescreens.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTableWidget>

using korva::cte_rules::IbsCbs;
using korva::cte_rules::RuleVersions;
using korva::cte_rules::TF_SimulacaoCTe;
using korva::framework::LanguageDispatcher;
using korva::framework::ToolBarButton;

namespace {

// Drives the CT-e preview dialog, TF_SimulacaoCTe, through its widgets and checks what each input
// does to the XML text, the grid, the warnings label and the copy button. Some tests reach it the
// way a user would, through the RegrasCTeScreens fixture's rules list and detail screen. In those,
// a ModalAnswerer script's handlers fill the detail screen, work the preview, then leave or save
// the rule, and ruleCount before and after shows whether anything was saved. The other tests build
// the dialog directly from a function that returns one fixed SimulacaoRegra for any date, an issue
// date, and SP as the starting state. gridValues and choose read the grid and pick a state in the
// form the expectations need.
QStringList gridValues(QTableWidget *grid)
{
    QStringList values;
    // Each row must hold items in both columns; joined as item | value they match expected rows
    // such as "(−) ICMS | 140,00".
    for (int row = 0; row < grid->rowCount(); ++row)
        values << grid->item(row, 0)->text() + " | " + grid->item(row, 1)->text();
    return values;
}

void choose(QComboBox *box, const char *state)
{
    // The box gets focus and the state code is typed into it, so the entry is picked by keyboard
    // search as a user would pick it, not by setting the index.
    box->setFocus();
    QTest::keyClicks(box, QLatin1String(state));
}

// Once the preview is closed: the detail screen left, its new rule discarded.
void leaveUnsaved(RegrasCTeScreens &screens, ModalAnswerer &script)
{
    // The steps come in the order the dialogs appear once the preview closes: first the detail
    // screen on top again, closed with B_Sair, then the question that this exit raises, answered
    // No.
    script.then([&screens](QWidget *modal) { return screens.detailUp(modal); },
                [&screens](QWidget *) { ModalAnswerer::clickQueued(screens.m_detail->B_Sair); });
    script.then(isQuestion, [](QWidget *modal) {
        static_cast<QMessageBox *>(modal)->button(QMessageBox::No)->click();
    });
}

TEST_F(RegrasCTeScreens, PreviewOfAnUnsavedRuleFollowsItsInputs)
{
    // Counted before the run so the last expectation can show that previewing added no rule.
    const int before = ruleCount();
    // Set only as the preview handler's last step and checked after the run, so a preview that
    // never opened fails the test.
    bool previewed = false;
    ModalAnswerer script;
    // Fills what the preview reads: description, ICMS CST 00, a taxed IBS/CBS and, on the DIFAL
    // page, the destination's internal rate; the output-tax page is made current again before the
    // simulate button is clicked.
    script.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        enterText(control("edtDescricao"), "PREVIA");
        enterText(control("edtSitTritutaria"), "00");
        enterTaxedIbsCbs();
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tsDIFAL);
        // Typed with a decimal comma: 20.5%, the rate behind the 135.00 DIFAL expected once the
        // service goes to Bahia.
        enterText(control("edtAliquotaInternaDestino"), "20,5");
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tabImpostoSaida);
        ModalAnswerer::clickQueued(m_detail->btnSimularCTe);
    });
    script.whenModal("F_SimulacaoCTe", [&previewed](QWidget *modal) {
        auto *preview = static_cast<TF_SimulacaoCTe *>(modal);
        // Read afresh at each call, since the text changes with every input below.
        const auto xml = [preview] { return preview->mmXmlImp->toPlainText(); };
        // Within the company's state: no Senate rate, no DIFAL.
        EXPECT_EQ(preview->cbxUfInicio->currentText(), "SP");
        EXPECT_EQ(preview->edtAliquotaIcms->text(), "");
        // Within SP the ICMS00 group is written even with the rate left empty.
        EXPECT_TRUE(xml().contains("<ICMS00>")) << xml().toStdString();
        EXPECT_FALSE(xml().contains("<ICMSUFFim>"));

        // To Bahia: 7%, and the rule's 20.5% there. 1000.00 × 7% = 70.00;
        // (20.5% − 7%) × 1000.00 = 135.00; IBS/CBS base 1000 − 70 − 135 = 795.00,
        // CBS 795.00 × 0.9% = 7.155 → 7.16.
        choose(preview->cbxUfFim, "BA");
        // Choosing BA fills the interstate rate, shown with a decimal comma.
        EXPECT_EQ(preview->edtAliquotaIcms->text(), "7,00");
        for (const char *value : {"<pICMS>7.00</pICMS>",
                                  "<vICMS>70.00</vICMS>",
                                  "<vICMSUFFim>135.00</vICMSUFFim>",
                                  "<vBC>795.00</vBC>",
                                  "<vCBS>7.16</vCBS>"})
            EXPECT_TRUE(xml().contains(QLatin1String(value))) << value << "\n"
                                                              << xml().toStdString();

        // Twice the value: 140.00 ICMS, 270.00 DIFAL, base 1590.00, CBS 14.31.
        ::enterText(preview->edtValorPrestacao, "2000");
        // From 2000: 2000 × 7% = 140.00; (20.5% − 7%) × 2000 = 270.00; 2000 − 140 − 270 = 1590.00;
        // 1590.00 × 0.9% = 14.31.
        for (const char *value : {"<vICMS>140.00</vICMS>",
                                  "<vICMSUFFim>270.00</vICMSUFFim>",
                                  "<vBC>1590.00</vBC>",
                                  "<vCBS>14.31</vCBS>"})
            EXPECT_TRUE(xml().contains(QLatin1String(value))) << value << "\n"
                                                              << xml().toStdString();
        // The grid shows the same amounts with dot grouping and a decimal comma: 1590.00 in the
        // XML is 1.590,00 here.
        const QStringList rows = gridValues(preview->grdSimulacao);
        for (const char *row : {"(−) ICMS | 140,00",
                                "(−) ICMS UF Fim | 270,00",
                                "gIBSCBS vBC – Base de cálculo | 1.590,00"})
            EXPECT_TRUE(rows.contains(QString::fromUtf8(row))) << row << "\n"
                                                               << rows.join('\n').toStdString();

        // A taker that pays its own DIFAL.
        QTest::mouseClick(preview->chkTomadorContribuinte,
                          Qt::LeftButton,
                          {},
                          QPoint(8, preview->chkTomadorContribuinte->height() / 2));
        // Once ticked, the taker counts as a contributor and the DIFAL group leaves the XML.
        EXPECT_FALSE(xml().contains("<ICMSUFFim>"));

        // No value: said so, nothing to copy.
        ::enterText(preview->edtValorPrestacao, "");
        // An empty value puts a message where the XML would be.
        EXPECT_TRUE(xml().startsWith("Valor da Prestação inválido")) << xml().toStdString();
        // With a message shown there is nothing to copy.
        EXPECT_FALSE(preview->B_Copiar->isEnabled());
        ::enterText(preview->edtValorPrestacao, "1000");
        // Back at 1000 the XML returns, and copying puts exactly the shown text on the clipboard.
        QTest::mouseClick(preview->B_Copiar, Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), xml());
        previewed = true;
        ModalAnswerer::clickQueued(preview->B_Sair);
    });
    // Added after the two handlers, since these steps come only once the preview has closed.
    leaveUnsaved(*this, script);
    // B_Novo opens the detail screen for a new rule; the script answers each dialog from there on.
    run(script, m_list->B_Novo);
    EXPECT_TRUE(previewed);
    // Equal counts: the previewed rule was discarded, not saved.
    EXPECT_EQ(ruleCount(), before);
}

// Typed as people type them, or refused in words where the XML would be.
TEST_F(RegrasCTeScreens, PreviewReadsGroupedAmountsAndRefusesWhatItCannotTake)
{
    korva::cte_rules::SimulacaoRegra rule;
    rule.cstIcms = QStringLiteral("00");
    // The function ignores the issue date and returns this same rule for any date; SP is the
    // starting state and there is no parent.
    TF_SimulacaoCTe preview([rule](const QDate &) { return rule; },
                            QDate(2026, 12, 17),
                            "SP",
                            nullptr);
    preview.show();
    const auto xml = [&preview] { return preview.mmXmlImp->toPlainText(); };
    // 1.000.000,50 is 1000000.50, and × 12% = 120000.06. 1e18 and the rate 1e1 are refused as
    // text, since exponents are not read. 10.000.000.000.000,00 has 14 integer digits, one more
    // than the CT-e takes.
    const struct
    {
        const char *value;
        const char *rate;
        const char *shown; // how the XML begins, or what it holds
    } cases[] = {
            {"1.000.000,50", "12", "<vICMS>120000.06</vICMS>"},
            {"1e18", "12", "Valor da Prestação inválido"},
            {"1000", "1e1", "Alíquota ICMS inválida"},
            {"10.000.000.000.000,00",
             "12",
             "Valor da Prestação fora do intervalo: o CT-e aceita até 13 dígitos inteiros"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ::enterText(preview.edtValorPrestacao, QString::fromUtf8(c.value));
        ::enterText(preview.edtAliquotaIcms, QString::fromUtf8(c.rate));
        // The field keeps exactly what was typed; nothing is reformatted or cut.
        EXPECT_EQ(preview.edtValorPrestacao->text(), QString::fromUtf8(c.value));
        // A case is a refusal when its expected text is not XML, that is, when it does not start
        // with '<'.
        const bool refused = !QString::fromUtf8(c.shown).startsWith('<');
        // A refusal must begin the text, while an accepted case need only hold its element
        // somewhere.
        if (refused)
            EXPECT_TRUE(xml().startsWith(QString::fromUtf8(c.shown))) << xml().toStdString();
        else
            EXPECT_TRUE(xml().contains(QString::fromUtf8(c.shown))) << xml().toStdString();
        // Copying is offered exactly when XML is shown.
        EXPECT_EQ(preview.B_Copiar->isEnabled(), !refused);
    }
}

// Beside the XML, the preview says what the group cannot be right with.
TEST_F(RegrasCTeScreens, PreviewWarnsOfATaxedIcmsWithoutRateAndACfopOutOfPlace)
{
    korva::cte_rules::SimulacaoRegra rule;
    rule.cstIcms = QStringLiteral("00");
    // 5353 is the CFOP that the warnings below call in-state.
    rule.cfop = QStringLiteral("5353");
    TF_SimulacaoCTe preview([rule](const QDate &) { return rule; },
                            QDate(2026, 12, 17),
                            "SP",
                            nullptr);
    preview.show();
    // Within São Paulo the ICMS rate starts empty.
    EXPECT_TRUE(preview.lblAvisosSimulacao->isVisible());
    EXPECT_TRUE(preview.lblAvisosSimulacao->text().contains("a alíquota do ICMS está vazia"))
            << preview.lblAvisosSimulacao->text().toStdString();
    // Warnings leave the XML in place, so copying stays enabled.
    EXPECT_TRUE(preview.B_Copiar->isEnabled());
    ::enterText(preview.edtAliquotaIcms, "18");
    // With a rate typed the warning goes, and the label hides when no warning is left.
    EXPECT_FALSE(preview.lblAvisosSimulacao->isVisible());
    // To Bahia the Senate's rate comes in, and the in-state CFOP is out of place.
    choose(preview.cbxUfFim, "BA");
    // BA brings its 7%, so the rate warning stays gone and the label holds only the CFOP warning,
    // in full.
    EXPECT_EQ(preview.lblAvisosSimulacao->text().toStdString(),
              "⚠ O CFOP 5353 é de prestação dentro do estado, mas a prestação vai de SP para BA.");
    const QStringList rows = gridValues(preview.grdSimulacao);
    // The grid repeats the warning as a row named Aviso with its value column empty.
    EXPECT_TRUE(rows.contains("Aviso | ")) << rows.join('\n').toStdString();
}

// A rate the screen holds that is no rate, as typed into the DIFAL page
// before any save: the preview names it instead of writing a number.
TEST_F(RegrasCTeScreens, PreviewOfARuleWithARateOutOfRangeNamesIt)
{
    bool previewed = false;
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        enterText(control("edtDescricao"), "PREVIA");
        enterText(control("edtSitTritutaria"), "00");
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tsDIFAL);
        // Twenty nines, far outside the 0 to 100 a rate may take.
        enterText(control("edtAliquotaInternaDestino"), "99999999999999999999");
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tabImpostoSaida);
        ModalAnswerer::clickQueued(m_detail->btnSimularCTe);
    });
    script.whenModal("F_SimulacaoCTe", [&previewed](QWidget *modal) {
        auto *preview = static_cast<TF_SimulacaoCTe *>(modal);
        // DIFAL applies only between states, so the end state is set to BA before the text is
        // read.
        choose(preview->cbxUfFim, "BA");
        // The whole text is the message naming the stored column, with no XML at all.
        EXPECT_EQ(preview->mmXmlImp->toPlainText().toStdString(),
                  "ALIQUOTA_INTERNA_DEST_DIFAL fora do intervalo: a alíquota vai de 0 a 100, com "
                  "até 4 casas decimais.");
        EXPECT_FALSE(preview->B_Copiar->isEnabled());
        previewed = true;
        ModalAnswerer::clickQueued(preview->B_Sair);
    });
    leaveUnsaved(*this, script);
    // Counted before the run, as in the first test, to show that nothing was saved.
    const int before = ruleCount();
    run(script, m_list->B_Novo);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(ruleCount(), before);
}

// A saved rule is previewed as the version in force on the issue date: its
// 2027 rates and the 2027 document total only from 2027 on.
TEST_F(RegrasCTeScreens, PreviewOfASavedRuleFollowsTheIssueDate)
{
    const QDate today(2026, 12, 17);
    // The server clock fixes today; the preview's issue date opens on it, as checked below.
    m_host.setServerTime(QDateTime(today, QTime(10, 0)));
    // Today's values of rule 1, with IBS/CBS present, are the base of the version scheduled below.
    QVariantMap values = RuleVersions::valuesOn(1, today, IbsCbs::Present);
    values.insert("ALIQUOTA_IBS_UF", 0.05);
    values.insert("ALIQUOTA_IBS_MUN", 0.05);
    // From the start of 2027, rule 1 has a version with IBS UF and municipal IBS at 0.05 each.
    RuleVersions::schedule(1, QDate(2027, 1, 1), values, IbsCbs::Present);
    // Selects rule 1 in the list so that B_Altera opens it; without it there is no rule to
    // preview.
    ASSERT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {1}));

    bool previewed = false;
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe",
                     [this](QWidget *) { ModalAnswerer::clickQueued(m_detail->btnSimularCTe); });
    script.whenModal("F_SimulacaoCTe", [&previewed, today](QWidget *modal) {
        auto *preview = static_cast<TF_SimulacaoCTe *>(modal);
        const auto xml = [preview] { return preview->mmXmlImp->toPlainText(); };
        EXPECT_EQ(preview->edtDataEmissao->date(), today);
        // Before 2027 the version in force has the IBS UF rate 0.10.
        EXPECT_TRUE(xml().contains("<pIBSUF>0.10</pIBSUF>")) << xml().toStdString();
        // In 2026 the document total is the service value, 1000.00, alone.
        EXPECT_TRUE(xml().contains("<vTotDFe>1000.00</vTotDFe>")) << xml().toStdString();
        EXPECT_EQ(preview->lblValidacaoSchema->text(), "Grupo válido no schema do CT-e 4.00");

        // An issue date after the new version starts; the preview follows it with no other input.
        preview->edtDataEmissao->setDate(QDate(2027, 1, 5));
        EXPECT_TRUE(xml().contains("<pIBSUF>0.05</pIBSUF>")) << xml().toStdString();
        EXPECT_TRUE(xml().contains("<pIBSMun>0.05</pIBSMun>")) << xml().toStdString();
        // From 2027 the total adds the IBS and the CBS, so it is no longer 1000.00.
        EXPECT_FALSE(xml().contains("<vTotDFe>1000.00</vTotDFe>")) << xml().toStdString();
        EXPECT_EQ(preview->lblValidacaoSchema->text(), "Grupo válido no schema do CT-e 4.00");
        previewed = true;
        ModalAnswerer::clickQueued(preview->B_Sair);
    });
    // After the preview, the detail screen is closed with B_Grava rather than left unsaved.
    script.then([this](QWidget *modal) { return detailUp(modal); },
                [this](QWidget *) { ModalAnswerer::clickQueued(m_detail->B_Grava); });
    run(script, m_list->B_Altera);
    EXPECT_TRUE(previewed);
}

TEST_F(RegrasCTeScreens, PreviewButtonsFitTheirCaptionsInEveryLanguage)
{
    LanguageDispatcher dispatcher;
    // Made the main dispatcher for the rest of the test and unset at the end, before this local
    // object goes out of scope.
    LanguageDispatcher::setMain(&dispatcher);
    TF_SimulacaoCTe preview([](const QDate &) { return korva::cte_rules::SimulacaoRegra{}; },
                            QDate(2026, 12, 17),
                            "SP",
                            nullptr);
    // Each language changes the captions, and each caption must still fit the toolbar button size.
    for (int language : {LanguageDispatcher::Portuguese,
                         LanguageDispatcher::Spanish,
                         LanguageDispatcher::English}) {
        dispatcher.setActiveLanguage(language);
        // The detail screen's simulate button and the preview's copy button.
        for (ToolBarButton *button : {m_detail->btnSimularCTe, preview.B_Copiar}) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_FALSE(button->icon().isNull());
            // The preferred size, caption and icon together, must stay within ToolBarButton::Width
            // and ToolBarButton::Height.
            EXPECT_LE(button->sizeHint().width(), ToolBarButton::Width);
            EXPECT_LE(button->sizeHint().height(), ToolBarButton::Height);
        }
    }
    // Clears the main dispatcher so nothing points at the local one once the test ends.
    LanguageDispatcher::setMain(nullptr);
}

} // namespace
