/*
 * Runs the detail screen of a CT-e rule, bound to the list's data source so it edits the list's
 * current row. Each code edit from codeLookups gets an exit check, plus an F3 key and a button
 * that open a lookup; a picked code is followed by the same exit check, which TaxCodeChecks runs
 * against MainTable after setRow. Showing the screen resets the tab and focus, replays the exit
 * checks of kShowSequence, and updates the IBS/CBS part, the ICMS deduction controls and the
 * versions before the base show runs. When the host keeps versions, each commit that is not a
 * delete also records the rule's version.
 */
#include "cte_rules/list/tf_regrasctedetalhe.h"

#include "cte_rules/list/lookupdialogaccess.h"
#include "cte_rules/rule/codelookups.h"
#include "cte_rules/rule/ruleconflict.h"
#include "cte_rules/rule/ruleversions.h"
#include "cte_rules/rule/ibscbsfacts.h"
#include "framework/userfeedback.h"
#include "db/dataset.h"
#include "db/field.h"
#include "db/query.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/dbcheckbox.h"
#include "framework/dbedit.h"
#include "framework/dbmemo.h"
#include "framework/lookup/tf_pesquisaglobal5.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>

namespace korva::cte_rules {

using framework::ActionGuard;
using framework::connectGuarded;

namespace {

// The codes whose checks the show sequence runs, in this order.
const QStringList kShowSequence = {"edtSitTribPis",
                                   "edtCstIcms",
                                   "edtCstIpi",
                                   "edtCstPisCofins",
                                   "DBEditCSTICMSFora",
                                   "DBEditCSTIPIFora",
                                   "DBEditCSTPISCOFINSFora",
                                   "edtSitTritutaria"};

// Only the Base role changes, the background of a text entry; the other palette colours are kept.
void paintBase(QWidget &edit, const QColor &colour)
{
    QPalette colours = edit.palette();
    colours.setColor(QPalette::Base, colour);
    edit.setPalette(colours);
}

} // namespace

TF_RegrasCTeDetalhe::TF_RegrasCTeDetalhe(db::DataSource &listSource, QWidget *parent)
    : TF_DetailGrid5(parent)
    , m_checks(*this)
    , m_ibsCbsChecks(*this)
    , m_versionsKept(RuleVersions::inHostSchema())
{
    setObjectName(QStringLiteral("F_RegrasCTeDetalhe"));
    siLang_F_DetailGrid5->addCaption(this,
                                     {QStringLiteral("Detalhes Regra CT-e"),
                                      QStringLiteral("Detalles Regla CT-e"),
                                      QStringLiteral("CT-e Rule Details")});
    buildHeader(*clientArea());
    bind(listSource);
    // connectHandlers finds the edits and buttons by object name, so it runs after the controls
    // are built and bound.
    connectHandlers();
    connectIbsCbsHandlers(listSource);
    buildSimulation();
    translateVersions();
    setFixedSize(627, 571);
    FirstTabField = edtDescricao;
    StoredRow = ruleStoredRowCheck();
    // The rule and its version of today are written together.
    OnCommit = [this](bool deleted) {
        // A delete records no version; the IBS/CBS flag passed follows whether those tables apply
        // to MainTable.
        if (!deleted && m_versionsKept)
            RuleVersions::recordSave(MainTable->FieldByName(QStringLiteral("ID_CTE_REGRA"))
                                             .AsInteger(),
                                     IbsCbsTables::appliesTo(MainTable) ? IbsCbs::Present
                                                                        : IbsCbs::Absent);
    };
}

void TF_RegrasCTeDetalhe::connectHandlers()
{
    for (const CodeLookup &lookup : codeLookups()) {
        auto *edit = findChild<framework::DbEdit *>(lookup.edit);
        auto *button = findChild<QToolButton *>(lookup.button);
        const QString editName = lookup.edit;
        const QString buttonName = lookup.button;
        // The names are copied into QStrings captured by value, so each handler keeps its own edit
        // or button name.
        edit->OnExit = [this, editName](QObject *) { runExitCheck(editName); };
        edit->installEventFilter(this);
        connectGuarded(button, &QToolButton::clicked, this, [this, buttonName](bool) {
            lookUp(buttonName);
        });
    }
    // Each time tabImpostoEntrada becomes current, pgFora is reset to tabDentroEntrada.
    connect(pgcImpostos, &QTabWidget::currentChanged, this, [this] {
        if (pgcImpostos->currentWidget() == tabImpostoEntrada)
            tabImpostoEntradaShow();
    });
    connectGuarded(cbxDeduzirICMS, &QCheckBox::clicked, this, [this](bool) {
        cbxDeduzirICMSClick();
    });
    connectGuarded(b_VariaveisOBS, &QToolButton::clicked, this, [this](bool) {
        b_VariaveisOBSClick();
    });
}

void TF_RegrasCTeDetalhe::FormShow(QObject *sender)
{
    // setRow comes first on each show so the checks work on the row this show is editing.
    m_checks.setRow(MainTable);
    pgcImpostos->setCurrentWidget(tabImpostoSaida);
    FirstTabField = edtDescricao;
    edtDescricao->setFocus();
    for (const QString &edit : kShowSequence)
        runExitCheck(edit);
    showIbsCbs();
    // This brings the instruction controls in line with the box; when it is unticked it also
    // clears the row's billing instruction fields.
    cbxDeduzirICMSClick();
    showVersions();
    TF_DetailGrid5::FormShow(sender);
    // The field is taken with std::exchange, so a later show of the screen does not move focus to
    // it again.
    if (!m_fieldToShow.isEmpty())
        showField(std::exchange(m_fieldToShow, {}));
}

void TF_RegrasCTeDetalhe::editShowingField(db::Query &MTable, const QString &field)
{
    // FormShow, reached through AlteraRegistro, consumes the field; it is cleared afterwards in
    // case the screen was never shown.
    m_fieldToShow = field;
    AlteraRegistro(MTable);
    m_fieldToShow.clear();
}

void TF_RegrasCTeDetalhe::showField(const QString &field)
{
    // The first focusable child bound to the field is brought forward and focused; when none
    // matches, nothing happens.
    for (QWidget *control : findChildren<QWidget *>()) {
        if (control->property("dataField").toString() != field
            || control->focusPolicy() == Qt::NoFocus)
            continue;
        framework::UserFeedback::bringForward(control);
        framework::UserFeedback::focusIfPossible(control);
        return;
    }
}

bool TF_RegrasCTeDetalhe::eventFilter(QObject *watched, QEvent *event)
{
    // F3 on a lookup edit clicks its button; the IBS/CBS edits are handled apart from codeLookups,
    // and the key is still passed on to the base.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        for (const CodeLookup &lookup : codeLookups())
            if (watched->objectName() == lookup.edit)
                findChild<QToolButton *>(lookup.button)->click();
        if (watched == edtCstIbsCbs)
            btnCstIbsCbs->click();
        if (watched == edtClassTrib)
            btnClassTrib->click();
    }
    return TF_DetailGrid5::eventFilter(watched, event);
}

void TF_RegrasCTeDetalhe::runExitCheck(const QString &editName)
{
    m_checks.setRow(MainTable);
    m_checks.ExitCheck(editName);
}

void TF_RegrasCTeDetalhe::lookUp(const QString &buttonName)
{
    // The lookup is found by button name; the exit check runs only when pickCode reports a pick.
    for (const CodeLookup &lookup : codeLookups()) {
        if (lookup.button != buttonName)
            continue;
        const QString editName = lookup.edit;
        pickCode(*findChild<framework::DbEdit *>(editName),
                 TaxCodeChecks::codeFieldOf(editName),
                 lookup.statement,
                 [this, editName] { runExitCheck(editName); });
        return;
    }
}

void TF_RegrasCTeDetalhe::pickCode(framework::DbEdit &edit,
                                   const QString &codeField,
                                   const QString &statement,
                                   const std::function<void()> &exitCheck)
{
    if (cte_rules::pickCode(edit, *MainTable, codeField, statement))
        exitCheck();
}

void TF_RegrasCTeDetalhe::tabImpostoEntradaShow()
{
    pgFora->setCurrentWidget(tabDentroEntrada);
}

void TF_RegrasCTeDetalhe::cbxDeduzirICMSClick()
{
    // Unticked means read-only, a grey background, a disabled button and cleared fields; the
    // fields are not cleared while MainTable is null.
    const bool deducts = cbxDeduzirICMS->isChecked();
    edtInstCobranca->setReadOnly(!deducts);
    paintBase(*edtInstCobranca, deducts ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
    btnInstCobranca->setEnabled(deducts);
    if (!deducts && MainTable) {
        MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")).Clear();
        MainTable->FieldByName(QStringLiteral("DESC_INSTRUCAO_COBRANCA")).Clear();
    }
}

void TF_RegrasCTeDetalhe::b_VariaveisOBSClick()
{
    mmObservacao->setFocus();
    const QVariant chosen = pesquisaGlobal5().Open(substitutionFieldsStatement(),
                                                   1,
                                                   2,
                                                   1,
                                                   framework::pgWordSearch,
                                                   QString());
    // A null result means nothing was chosen, and the memo is left as it was.
    if (chosen.isNull())
        return;
    const QString field = chosen.toString();
    // A message mark comes in pairs: the text for that case goes between them.
    const QString inserted = field.startsWith(QLatin1String("<<")) ? field + field : field;
    QTextCursor cursor = mmObservacao->textCursor();
    cursor.insertText(inserted);
    mmObservacao->setTextCursor(cursor);
    mmObservacao->commitText();
}

void TF_RegrasCTeDetalhe::verifica_situacao_pis_cofins(const QString &situacao_pis_cofins,
                                                       const QString &tipoCST)
{
    // Each of these checks sets the row before delegating, since the screen can be showing a
    // different MainTable row from one call to the next.
    m_checks.setRow(MainTable);
    m_checks.verifica_situacao_pis_cofins(situacao_pis_cofins, tipoCST);
}

void TF_RegrasCTeDetalhe::verifica_situacao_icms_entrada(const QString &situacao_icms,
                                                         const QString &tipoCST)
{
    m_checks.setRow(MainTable);
    m_checks.verifica_situacao_icms_entrada(situacao_icms, tipoCST);
}

void TF_RegrasCTeDetalhe::verifica_situacao_ipi_entrada(const QString &situacao_ipi,
                                                        const QString &TipoCST)
{
    m_checks.setRow(MainTable);
    m_checks.verifica_situacao_ipi_entrada(situacao_ipi, TipoCST);
}

void TF_RegrasCTeDetalhe::verifica_situacao_pis_cofins_entrada(const QString &situacao_pis_cofins,
                                                               const QString &TipoCST)
{
    m_checks.setRow(MainTable);
    m_checks.verifica_situacao_pis_cofins_entrada(situacao_pis_cofins, TipoCST);
}

} // namespace korva::cte_rules
