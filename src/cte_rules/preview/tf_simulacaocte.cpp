/*
 * Dialog that previews the CT-e `imp` group a rule would produce. The left side holds the service
 * inputs above the XML, its warnings and its schema check; the right side holds the calculation
 * lines above the simulated observation. Every input change ends in recompute, which reads the
 * service from the fields and calls simularCTe with m_rule. m_rule is the rule for the issue date,
 * and issueDateChanged refreshes it through m_ruleOn. ruleOnDate decides whether that callback
 * follows saved versions or the values on screen, and showTaxGroupPreview builds the dialog and
 * runs it modally.
 */
#include "cte_rules/preview/tf_simulacaocte.h"

#include "cte_rules/preview/cteschema.h"
#include "cte_rules/preview/simulationrule.h"
#include "cte_rules/rule/ibscbsschema.h"
#include "cte_rules/rule/ruleversions.h"
#include "db/dataset.h"
#include "db/field.h"
#include "cte_rules/rule/rulewindows.h"

#include "cte_rules/preview/interstaterate.h"
#include "cte_rules/rule/simulationtexts.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/core/gridstyle.h"
#include "framework/fieldinput.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"
#include "routines/rotinas.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korva::cte_rules {

using framework::connectGuarded;

namespace {

template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit *numberEdit(const char *name, const QString &text)
{
    auto *edit = named(new QLineEdit(text), name);
    edit->setValidator(framework::inputValidator(db::FieldType::Float, false, false, edit));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QPlainTextEdit *readOnlyText(const char *name)
{
    auto *text = named(new QPlainTextEdit, name);
    text->setReadOnly(true);
    return text;
}

// The cases of the observation, in the order the list offers them.
const struct
{
    ObservationCase kind;
    SimulationText caption;
} kCases[] = {{ObservationCase::Frota, SimulationText::CaseFleet},
              {ObservationCase::SubcontratadoPF, SimulationText::CaseSubcontractedPerson},
              {ObservationCase::SubcontratadoPJ, SimulationText::CaseSubcontractedCompany},
              {ObservationCase::Subcontratante, SimulationText::CaseSubcontracting}};

} // namespace

TF_SimulacaoCTe::TF_SimulacaoCTe(RuleOnDate rule,
                                 const QDate &today,
                                 const QString &homeState,
                                 QWidget *parent)
    : TF_Single_Form5(parent)
    , m_ruleOn(std::move(rule))
    , m_translation(new framework::FormTranslation(QStringLiteral("siLang_F_SimulacaoCTe"), this))
{
    setObjectName(QStringLiteral("F_SimulacaoCTe"));
    m_translation->addCaption(this, simulationTexts(SimulationText::Caption));
    // B_Copiar is created before buildOutputs and the first recompute, both of which use it.
    B_Copiar = toolBarFrame()->addButton(QStringLiteral("B_Copiar"),
                                         QStringLiteral("icon_copiar"),
                                         B_Sair);
    m_translation->addCaption(B_Copiar, simulationTexts(SimulationText::CopyButton));
    m_translation->addHint(B_Copiar, simulationTexts(SimulationText::CopyHint));
    connectGuarded(B_Copiar, &QToolButton::clicked, this, [this](bool) { B_CopiarClick(); });

    // buildOutputs also builds the inputs through buildInputs, so every widget exists before the
    // date and states are set below.
    buildOutputs();
    edtDataEmissao->setDate(today);
    // m_rule must be ready before the first recompute, which statesChanged triggers.
    m_rule = m_ruleOn(today);
    // indexOf gives -1 when the company's state is not in the list, for example when it is empty.
    // std::max then selects the first state.
    const int home = brazilianStates().indexOf(homeState);
    cbxUfInicio->setCurrentIndex(std::max(home, 0));
    cbxUfFim->setCurrentIndex(std::max(home, 0));
    // The signals are connected only after the initial date and states are set. Otherwise setDate
    // and each setCurrentIndex would start their own recompute.
    connectInputs();
    // Called by hand once, so it fills the ICMS rate for the initial pair of states and computes
    // the first preview.
    statesChanged();
    resize(1100, 660);
}

QWidget *TF_SimulacaoCTe::buildInputs()
{
    auto *group = named(new QGroupBox, "gpbPrestacao");
    m_translation->addCaption(group, simulationTexts(SimulationText::ServiceGroup));
    auto *form = new QFormLayout(group);
    edtDataEmissao = named(new QDateEdit, "edtDataEmissao");
    edtDataEmissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataEmissao->setCalendarPopup(true);
    // The default value uses a decimal comma, and service parses it to two places.
    edtValorPrestacao = numberEdit("edtValorPrestacao", QStringLiteral("1000,00"));
    cbxUfInicio = named(new QComboBox, "cbxUfInicio");
    cbxUfFim = named(new QComboBox, "cbxUfFim");
    for (QComboBox *states : {cbxUfInicio, cbxUfFim})
        states->addItems(brazilianStates());
    chkTomadorContribuinte = named(new QCheckBox, "chkTomadorContribuinte");
    m_translation->addCaption(chkTomadorContribuinte,
                              simulationTexts(SimulationText::TakerContributor));
    edtAliquotaIcms = numberEdit("edtAliquotaIcms", QString());
    edtReducaoBase = numberEdit("edtReducaoBase", QString());
    cbxCasoObservacao = named(new QComboBox, "cbxCasoObservacao");
    // Cases are added in kCases order, so a combo index maps straight back to kCases in service
    // and on a language change.
    for (const auto &item : kCases)
        cbxCasoObservacao->addItem(simulationText(item.caption));

    const auto row = [&](SimulationText label, QWidget *field) {
        auto *caption = new QLabel;
        m_translation->addCaption(caption, simulationTexts(label));
        // Making the field the label's buddy lets the label's mnemonic focus the field.
        caption->setBuddy(field);
        form->addRow(caption, field);
    };
    row(SimulationText::IssueDate, edtDataEmissao);
    row(SimulationText::ServiceValue, edtValorPrestacao);
    row(SimulationText::StartState, cbxUfInicio);
    row(SimulationText::EndState, cbxUfFim);
    // The checkbox carries its own caption, so its row has no label.
    form->addRow(QString(), chkTomadorContribuinte);
    row(SimulationText::IcmsRate, edtAliquotaIcms);
    row(SimulationText::BaseReduction, edtReducaoBase);
    row(SimulationText::ObservationCaseLabel, cbxCasoObservacao);
    return group;
}

void TF_SimulacaoCTe::buildOutputs()
{
    mmXmlImp = readOnlyText("mmXmlImp");
    mmXmlImp->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mmXmlImp->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmObservacaoSimulada = readOnlyText("mmObservacaoSimulada");
    // The grid has three columns: item, value and calculation. showLines sets their headers.
    grdSimulacao = named(new QTableWidget(0, 3), "grdSimulacao");
    grdSimulacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSimulacao->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSimulacao->verticalHeader()->hide();
    // Rows are sized from the font plus a 6-pixel margin, not from Qt's default height.
    grdSimulacao->verticalHeader()->setDefaultSectionSize(grdSimulacao->fontMetrics().height() + 6);
    grdSimulacao->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdSimulacao->horizontalHeader()->setStretchLastSection(true);
    framework::GridStyle::Default().apply(grdSimulacao);

    auto *xml = named(new QGroupBox, "gpbXmlImp");
    m_translation->addCaption(xml, simulationTexts(SimulationText::XmlGroup));
    lblValidacaoSchema = named(new QLabel, "lblValidacaoSchema");
    lblValidacaoSchema->setTextFormat(Qt::PlainText);
    lblValidacaoSchema->setWordWrap(true);
    lblAvisosSimulacao = named(new QLabel, "lblAvisosSimulacao");
    lblAvisosSimulacao->setTextFormat(Qt::PlainText);
    lblAvisosSimulacao->setWordWrap(true);
    QPalette warning = lblAvisosSimulacao->palette();
    warning.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    lblAvisosSimulacao->setPalette(warning);
    // Hidden until recompute has at least one warning to show.
    lblAvisosSimulacao->hide();
    auto *xmlLayout = new QVBoxLayout(xml);
    xmlLayout->addWidget(lblAvisosSimulacao);
    xmlLayout->addWidget(mmXmlImp);
    xmlLayout->addWidget(lblValidacaoSchema);
    auto *observation = named(new QGroupBox, "gpbObservacaoSimulada");
    m_translation->addCaption(observation, simulationTexts(SimulationText::ObservationGroup));
    (new QVBoxLayout(observation))->addWidget(mmObservacaoSimulada);

    // Inputs over the XML on the left; the readable account over the observation on the right.
    auto *left = new QVBoxLayout;
    left->addWidget(buildInputs());
    left->addWidget(xml, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(grdSimulacao, 3);
    right->addWidget(observation, 1);
    // The columns share the width in a 2:3 ratio. On the right, the grid and the observation share
    // the height in a 3:1 ratio.
    auto *columns = new QHBoxLayout(clientArea());
    columns->addLayout(left, 2);
    columns->addLayout(right, 3);
}

void TF_SimulacaoCTe::connectInputs()
{
    // Every input change goes through connectGuarded and ends in a recompute. The state combos go
    // through statesChanged first, and the date goes through issueDateChanged.
    for (QLineEdit *edit : {edtValorPrestacao, edtAliquotaIcms, edtReducaoBase})
        connectGuarded(edit, &QLineEdit::textChanged, this, [this](const QString &) {
            recompute();
        });
    for (QComboBox *states : {cbxUfInicio, cbxUfFim})
        connectGuarded(states, &QComboBox::currentIndexChanged, this, [this](int) {
            statesChanged();
        });
    connectGuarded(edtDataEmissao, &QDateEdit::dateChanged, this, [this](const QDate &) {
        issueDateChanged();
    });
    connectGuarded(chkTomadorContribuinte, &QCheckBox::toggled, this, [this](bool) { recompute(); });
    connectGuarded(cbxCasoObservacao, &QComboBox::currentIndexChanged, this, [this](int) {
        recompute();
    });
    // On a language change, the case captions are rewritten by index, which matches kCases because
    // of the order in buildInputs. recompute then redraws the grid headers and texts in the new
    // language.
    connect(m_translation, &framework::FormTranslation::languageApplied, this, [this] {
        for (int i = 0; i < int(std::size(kCases)); ++i)
            cbxCasoObservacao->setItemText(i, simulationText(kCases[i].caption));
        recompute();
    });
}

void TF_SimulacaoCTe::issueDateChanged()
{
    // A saved rule can differ from one version to another, so the rule is fetched for the new date
    // before recomputing.
    m_rule = m_ruleOn(edtDataEmissao->date());
    recompute();
}

void TF_SimulacaoCTe::statesChanged()
{
    // The Senate's rate for the pair; within one state the user gives the internal rate.
    const std::optional<Rate> rate = senateInterstateRate(cbxUfInicio->currentText(),
                                                          cbxUfFim->currentText());
    // Any rate the user typed is overwritten. When there is no Senate rate, as within one state,
    // the field is emptied, and service reads an empty rate as 0.
    edtAliquotaIcms->setText(rate ? shownRate(*rate).chopped(1) : QString());
    recompute();
}

// Returns the service typed on screen, or nothing with `refusal` set to the message for the first
// field that fails.
std::optional<SimulacaoPrestacao> TF_SimulacaoCTe::service(QString &refusal) const
{
    SimulacaoPrestacao service;
    // The value is scaled to two decimal places, the unit of Cents.
    const std::optional<qint64> value = parseScaled(edtValorPrestacao->text(), 2);
    if (!value) {
        refusal = simulationText(SimulationText::InvalidMoney)
                          .arg(simulationText(SimulationText::ServiceValue));
        return std::nullopt;
    }
    service.valor = *value;
    const struct
    {
        QLineEdit *edit;
        SimulationText label;
        Rate *rate;
    } rates[] = {{edtAliquotaIcms, SimulationText::IcmsRate, &service.aliquotaIcms},
                 {edtReducaoBase, SimulationText::BaseReduction, &service.reducaoBase}};
    for (const auto &[edit, label, rate] : rates) {
        // An empty rate is none.
        const std::optional<qint64> read = edit->text().trimmed().isEmpty()
                                                   ? std::optional<qint64>(0)
                                                   : parseScaled(edit->text(), 4);
        if (!read || *read > kHundredPercent) {
            refusal = simulationText(SimulationText::InvalidRate).arg(simulationText(label));
            return std::nullopt;
        }
        *rate = *read;
    }
    service.ufInicio = cbxUfInicio->currentText();
    service.ufFim = cbxUfFim->currentText();
    service.tomadorContribuinte = chkTomadorContribuinte->isChecked();
    // currentIndex is -1 when no item is selected, so it is clamped to the first case.
    service.caso = kCases[std::max(cbxCasoObservacao->currentIndex(), 0)].kind;
    // Only the year of the issue date reaches the simulation.
    service.ano = edtDataEmissao->date().year();
    return service;
}

void TF_SimulacaoCTe::recompute()
{
    QString refusal;
    const std::optional<SimulacaoPrestacao> typed = service(refusal);
    // On a refusal, the XML box shows the reason, warnings and the schema message are cleared,
    // copying is disabled and the grid is emptied.
    if (!typed) {
        mmXmlImp->setPlainText(refusal);
        lblAvisosSimulacao->hide();
        lblValidacaoSchema->clear();
        B_Copiar->setEnabled(false);
        showLines({});
        return;
    }
    const SimulacaoResultado result = simularCTe(m_rule, *typed);
    // The box shows the finding when simularCTe gives one, otherwise the indented group.
    mmXmlImp->setPlainText(result.finding.isEmpty() ? result.imp.indented() : result.finding);
    QStringList warnings;
    for (const QString &warning : result.avisos)
        warnings << QStringLiteral("⚠ ") + warning;
    lblAvisosSimulacao->setText(warnings.join(QLatin1Char('\n')));
    lblAvisosSimulacao->setVisible(!warnings.isEmpty());
    // The schema is checked only when a group was produced. A finding leaves the schema label
    // empty.
    if (!result.finding.isEmpty()) {
        lblValidacaoSchema->clear();
    } else if (const std::optional<QString> error = CteSchema::firstError(result.imp)) {
        lblValidacaoSchema->setText(simulationText(SimulationText::SchemaInvalid).arg(*error));
    } else {
        lblValidacaoSchema->setText(simulationText(SimulationText::SchemaValid));
    }
    mmObservacaoSimulada->setPlainText(result.observacao);
    // Copying is enabled only while the box holds XML, so the clipboard never receives a refusal
    // or a finding.
    B_Copiar->setEnabled(result.finding.isEmpty());
    showLines(result.linhas);
}

void TF_SimulacaoCTe::showLines(const std::vector<SimulacaoLinha> &lines)
{
    // Headers are set on every call, so they follow the current language.
    grdSimulacao->setHorizontalHeaderLabels({simulationText(SimulationText::ItemColumn),
                                             simulationText(SimulationText::ValueColumn),
                                             simulationText(SimulationText::CalculationColumn)});
    // setRowCount drops the rows of the previous result before the new ones are filled in.
    grdSimulacao->setRowCount(int(lines.size()));
    for (int row = 0; row < int(lines.size()); ++row) {
        const SimulacaoLinha &line = lines[size_t(row)];
        grdSimulacao->setItem(row, 0, new QTableWidgetItem(line.item));
        auto *value = new QTableWidgetItem(line.valor);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdSimulacao->setItem(row, 1, value);
        grdSimulacao->setItem(row, 2, new QTableWidgetItem(line.calculo));
    }
    grdSimulacao->resizeColumnsToContents();
}

void TF_SimulacaoCTe::B_CopiarClick()
{
    // Copies the shown text, which is the indented XML whenever the button is enabled.
    QApplication::clipboard()->setText(mmXmlImp->toPlainText());
}

namespace {

// A new rule, or one with changes not yet saved, is previewed as it stands
// on the screen, on any date; a saved one as the version in force on the
// issue date.
TF_SimulacaoCTe::RuleOnDate ruleOnDate(const db::DataSet &row)
{
    // The on-screen values are read once, when the dialog opens, and captured by value. Later
    // edits to the row do not reach an open preview.
    const SimulacaoRegra shown = simulationRuleOf(row);
    // New rows, and schemas without rule versions, always preview the on-screen rule.
    if (row.state() == db::DataSet::State::Insert || !RuleVersions::inHostSchema())
        return [shown](const QDate &) { return shown; };
    const qint64 id = row.FieldByName(QStringLiteral("ID_CTE_REGRA")).AsInteger();
    const IbsCbs ibsCbs = ibsCbsInHostSchema();
    QVariantMap onScreen;
    // The on-screen values of the version columns are compared with the version in force today.
    // Any difference is treated as unsaved changes, so the screen is previewed on every date.
    for (const QString &column : RuleVersions::columns(ibsCbs)) {
        const db::Field &field = row.FieldByName(column);
        onScreen.insert(column, field.IsNull() ? QVariant() : field.Value());
    }
    if (!RuleVersions::sameValues(onScreen,
                                  RuleVersions::valuesOn(id, RuleVersions::today(), ibsCbs),
                                  ibsCbs))
        return [shown](const QDate &) { return shown; };
    // Otherwise each issue date loads the version in force on that date. When no version exists
    // for a date, valuesOn gives an empty map and the on-screen rule is used.
    return [shown, id, ibsCbs](const QDate &issued) {
        const QVariantMap version = RuleVersions::valuesOn(id, issued, ibsCbs);
        return version.isEmpty() ? shown : simulationRuleOf(version);
    };
}

} // namespace

void showTaxGroupPreview(const db::DataSet &rule, QWidget &parent)
{
    // The home state is the UF column of the current company's row, used to preselect both state
    // combos.
    const QString homeState = routines::BuscaCampo(QStringLiteral("KORVA_FIS.EMPRESA"),
                                                   QStringLiteral("UF"),
                                                   QStringLiteral("CODIGO_EMPRESA"),
                                                   QString(),
                                                   routines::EmpresaAtual())
                                      .toString();
    // The dialog opens on the server's date, not the local one. It lives on the stack, so it is
    // destroyed when exec returns.
    TF_SimulacaoCTe F_SimulacaoCTe(ruleOnDate(rule),
                                   routines::DataHoraServidor().date(),
                                   homeState,
                                   &parent);
    F_SimulacaoCTe.exec();
}

} // namespace korva::cte_rules
