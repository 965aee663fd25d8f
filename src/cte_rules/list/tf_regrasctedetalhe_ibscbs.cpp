// The IBS/CBS page of the rule detail screen: the situation and the
// classification of the consumption-tax reform, their rates and deferral,
// and what the classification's reductions leave of the rates. A rule of a
// host without the IBS/CBS columns does not show the page.
#include "cte_rules/list/tf_regrasctedetalhe.h"

#include "cte_rules/rule/codelookups.h"
#include "cte_rules/rule/ibscbsschema.h"
#include "cte_rules/rule/ruleversions.h"
#include "cte_rules/list/detailcontrols.h"
#include "db/datasource.h"
#include "db/field.h"
#include "db/query.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/dbedit.h"
#include "framework/dbtext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::cte_rules {

using framework::connectGuarded;

namespace {

// A reduction or an effective rate: as wide as a rate edit, read-only.
QLabel *rateValue(const QString &name, QWidget &widthOf)
{
    // The width is copied once from the rate edit's minimum width, so the reduction and
    // effective-rate labels line up with the rate columns. A later change to that edit's width
    // does not carry over.
    auto *value = named(new QLabel, name);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setFixedWidth(widthOf.minimumWidth());
    return value;
}

} // namespace

// This runs as buildHeader adds the fourth tab. It fills the members that connectIbsCbsHandlers
// and showIbsCbs dereference, so it must come before both. Groups, headers and row captions are
// made with empty text, and the translate helper gives them their captions.
QWidget *TF_RegrasCTeDetalhe::buildIbsCbsPage()
{
    tabIBSCBS = named(new QWidget, QStringLiteral("tabIBSCBS"));
    auto *page = new QVBoxLayout(tabIBSCBS);
    // Registering the target with siLang_F_DetailGrid5 lets its caption follow the language
    // applied to the form. That is why the groups and labels below are created with an empty
    // QString().
    const auto translate = [this](QObject *target, IbsCbsText id) {
        siLang_F_DetailGrid5->addCaption(target, ibsCbsTexts(id));
    };

    edtCstIbsCbs = codeEdit(QStringLiteral("edtCstIbsCbs"),
                            QStringLiteral("SITUACAO_TRIBUTARIA_IBS_CBS"));
    btnCstIbsCbs = lookupButton(QStringLiteral("btnCstIbsCbs"));
    txtCstIbsCbs = description(QStringLiteral("txtCstIbsCbs"),
                               QStringLiteral("DESC_SIT_TRIB_IBS_CBS"));
    edtClassTrib = codeEdit(QStringLiteral("edtClassTrib"),
                            QStringLiteral("CLASSIFICACAO_TRIB_IBS_CBS"));
    btnClassTrib = lookupButton(QStringLiteral("btnClassTrib"));
    txtClassTrib = description(QStringLiteral("txtClassTrib"),
                               QStringLiteral("DESC_CLASS_TRIB_IBS_CBS"));
    gpbIbsCbs = group(QStringLiteral("gpbIbsCbs"), QString());
    translate(gpbIbsCbs, IbsCbsText::CodesGroup);
    FieldRows codes(*gpbIbsCbs);
    codes.code(QStringLiteral("CST"), edtCstIbsCbs, btnCstIbsCbs, txtCstIbsCbs);
    // The CST row keeps fixed text. code() hands back the classification row's label so that its
    // caption can be translated like the rest.
    translate(codes.code(QString(), edtClassTrib, btnClassTrib, txtClassTrib),
              IbsCbsText::ClassificationLabel);
    page->addWidget(gpbIbsCbs);

    // One row per tax; the IBS of the state and of the municipality share
    // the classification's IBS reduction.
    edtAliqIbsUf = rateEdit(QStringLiteral("edtAliqIbsUf"), QStringLiteral("ALIQUOTA_IBS_UF"));
    edtAliqIbsMun = rateEdit(QStringLiteral("edtAliqIbsMun"), QStringLiteral("ALIQUOTA_IBS_MUN"));
    edtAliqCbs = rateEdit(QStringLiteral("edtAliqCbs"), QStringLiteral("ALIQUOTA_CBS"));
    edtDifIbsUf = rateEdit(QStringLiteral("edtDifIbsUf"), QStringLiteral("PERC_DIFERIMENTO_IBS_UF"));
    edtDifIbsMun = rateEdit(QStringLiteral("edtDifIbsMun"),
                            QStringLiteral("PERC_DIFERIMENTO_IBS_MUN"));
    edtDifCbs = rateEdit(QStringLiteral("edtDifCbs"), QStringLiteral("PERC_DIFERIMENTO_CBS"));
    txtRedIbs = rateValue(QStringLiteral("txtRedIbs"), *edtAliqIbsUf);
    txtRedCbs = rateValue(QStringLiteral("txtRedCbs"), *edtAliqIbsUf);
    txtAliqEfetIbsUf = rateValue(QStringLiteral("txtAliqEfetIbsUf"), *edtAliqIbsUf);
    txtAliqEfetIbsMun = rateValue(QStringLiteral("txtAliqEfetIbsMun"), *edtAliqIbsUf);
    txtAliqEfetCbs = rateValue(QStringLiteral("txtAliqEfetCbs"), *edtAliqIbsUf);

    gpbAliquotasIbsCbs = group(QStringLiteral("gpbAliquotasIbsCbs"), QString());
    translate(gpbAliquotasIbsCbs, IbsCbsText::RatesGroup);
    // Column 0 holds the row captions. Columns 1 to 4 hold rate, deferral, reduction and effective
    // rate. The stretch on column 5 keeps those columns packed to the left.
    auto *rates = new QGridLayout(gpbAliquotasIbsCbs);
    rates->setHorizontalSpacing(6);
    rates->setVerticalSpacing(4);
    rates->setContentsMargins(8, 4, 8, 6);
    rates->setColumnStretch(5, 1);
    // The headers go in row 0, starting at column 1, so column 0 stays free for the row captions
    // added below.
    int column = 1;
    for (IbsCbsText title : {IbsCbsText::RateColumn,
                             IbsCbsText::DeferralColumn,
                             IbsCbsText::ReductionColumn,
                             IbsCbsText::EffectiveRateColumn}) {
        auto *header = new QLabel;
        header->setAlignment(Qt::AlignCenter);
        translate(header, title);
        rates->addWidget(header, 0, column++);
    }
    const struct
    {
        IbsCbsText label;
        framework::DbEdit *rate;
        framework::DbEdit *deferral;
        QLabel *effective;
    } taxes[] = {{IbsCbsText::StateIbsRow, edtAliqIbsUf, edtDifIbsUf, txtAliqEfetIbsUf},
                 {IbsCbsText::MunicipalIbsRow, edtAliqIbsMun, edtDifIbsMun, txtAliqEfetIbsMun},
                 {IbsCbsText::CbsRow, edtAliqCbs, edtDifCbs, txtAliqEfetCbs}};
    // The rows come from the taxes array: 1 is the state IBS, 2 the municipal IBS and 3 the CBS.
    // Column 3 is left empty here for the reductions.
    int row = 1;
    for (const auto &tax : taxes) {
        QLabel *label = caption(QString());
        translate(label, tax.label);
        rates->addWidget(label, row, 0);
        rates->addWidget(tax.rate, row, 1, Qt::AlignHCenter);
        rates->addWidget(tax.deferral, row, 2, Qt::AlignHCenter);
        rates->addWidget(tax.effective, row, 4, Qt::AlignHCenter);
        ++row;
    }
    // txtRedIbs spans rows 1 and 2 (two rows, one column) because one IBS reduction serves both
    // the state and the municipal IBS. txtRedCbs covers only row 3.
    rates->addWidget(txtRedIbs, 1, 3, 2, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    rates->addWidget(txtRedCbs, 3, 3, Qt::AlignHCenter);
    // Children take the group box's font. Giving each child a non-bold copy keeps them regular
    // whatever the group's own font is. navyBold runs afterwards so that this loop does not
    // replace its styling of the five value labels.
    QFont regular = gpbAliquotasIbsCbs->font();
    regular.setBold(false);
    for (QWidget *child : gpbAliquotasIbsCbs->findChildren<QWidget *>())
        child->setFont(regular);
    for (QLabel *value : {txtRedIbs, txtRedCbs, txtAliqEfetIbsUf, txtAliqEfetIbsMun, txtAliqEfetCbs})
        navyBold(*value);
    page->addWidget(gpbAliquotasIbsCbs);
    page->addStretch(1);

    // The labels change with the language: their column follows.
    alignLabelColumns(*tabIBSCBS);
    // tabIBSCBS is the context object, so the connection ends when the page is destroyed.
    connect(siLang_F_DetailGrid5, &framework::FormTranslation::languageApplied, tabIBSCBS, [this] {
        alignLabelColumns(*tabIBSCBS);
    });

    // Tab moves through the two codes, then the three rates, then the three deferrals, which is
    // column by column in the grid. The lookup buttons are left out of the chain.
    QWidget *order[] = {edtCstIbsCbs,
                        edtClassTrib,
                        edtAliqIbsUf,
                        edtAliqIbsMun,
                        edtAliqCbs,
                        edtDifIbsUf,
                        edtDifIbsMun,
                        edtDifCbs};
    // Each edit is chained to the one before it. The eight entries give seven setTabOrder calls.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    return tabIBSCBS;
}

// A code left by the user and a code chosen through a lookup reach the same check. Any change to a
// field of the source refreshes the rates shown.
void TF_RegrasCTeDetalhe::connectIbsCbsHandlers(db::DataSource &source)
{
    edtCstIbsCbs->OnExit = [this](QObject *) { runIbsCbsCheck(&IbsCbsChecks::situationExit); };
    edtClassTrib->OnExit = [this](QObject *) { runIbsCbsCheck(&IbsCbsChecks::classificationExit); };
    // This lets the screen's eventFilter see the events of the two code edits.
    edtCstIbsCbs->installEventFilter(this);
    edtClassTrib->installEventFilter(this);
    connectGuarded(btnCstIbsCbs, &QToolButton::clicked, this, [this](bool) {
        pickCode(*edtCstIbsCbs, edtCstIbsCbs->dataField(), ibsCbsSituationsStatement(), [this] {
            runIbsCbsCheck(&IbsCbsChecks::situationExit);
        });
    });
    connectGuarded(btnClassTrib, &QToolButton::clicked, this, [this](bool) {
        // Leaving a situation just typed stores it before its list is made.
        edtClassTrib->setFocus();
        // The situation is read from the row after the focus change above. An empty situation is
        // passed on as it is, into the statement of the classification list.
        const QString situation = MainTable->FieldByName(edtCstIbsCbs->dataField()).AsString();
        // Codes valid on the day the edited values take effect: today's.
        const QDate validOn = ibsCbsDatesInHostSchema() ? RuleVersions::today() : QDate();
        pickCode(*edtClassTrib,
                 edtClassTrib->dataField(),
                 ibsCbsClassificationsStatement(situation, validOn),
                 [this] { runIbsCbsCheck(&IbsCbsChecks::classificationExit); });
    });
    // The field index is ignored, so every field change recomputes the rates. showRates takes no
    // row and works on whatever setRow last gave m_ibsCbsChecks.
    connect(&source, &db::DataSource::fieldChanged, this, [this](int) {
        m_ibsCbsChecks.showRates();
    });
}

// The row is set before the visibility test, so showRates also has the current row. The tab is
// hidden when IbsCbsTables::appliesTo rejects the row. Otherwise both exit checks run to refresh
// the page for the row just shown.
void TF_RegrasCTeDetalhe::showIbsCbs()
{
    m_ibsCbsChecks.setRow(MainTable);
    const bool shown = IbsCbsTables::appliesTo(MainTable);
    pgcImpostos->setTabVisible(pgcImpostos->indexOf(tabIBSCBS), shown);
    if (!shown)
        return;
    // The situation goes before the classification, since the classification lookup above is built
    // from the situation's value.
    m_ibsCbsChecks.situationExit();
    m_ibsCbsChecks.classificationExit();
}

// setRow runs before every check, so the check always reads the current MainTable row. `check` is
// called through the member pointer, which lets one helper serve both exit handlers.
void TF_RegrasCTeDetalhe::runIbsCbsCheck(void (IbsCbsChecks::*check)())
{
    m_ibsCbsChecks.setRow(MainTable);
    (m_ibsCbsChecks.*check)();
}

} // namespace korva::cte_rules
