/*
 * Runs the bulk-change window for rules: the user ticks the fields to change, types their new
 * values into editors built as on the detail screen, picks a start date, previews and then writes.
 * The new values live in Q_Valores, a one-row in-memory table shaped as the list's shown rules, so
 * TaxCodeChecks and the IBS/CBS checks run on it as on a rule. Preview builds a MassChange over
 * the rows chosenOrAllRows returns under a progress dialog; any later edit, tick or date change
 * drops it through outdate, and Confirm is enabled only while one exists. Confirm refuses an empty
 * or failing change, asks once about rules without IBS/CBS, writes under progress and accepts the
 * dialog, and changeRulesInBulk refreshes the list when Mostra reports a write.
 */
#include "cte_rules/list/tf_alteracaolote.h"

#include "cte_rules/list/detailcontrols.h"
#include "cte_rules/list/lookupdialogaccess.h"
#include "cte_rules/list/masschangepreview.h"
#include "cte_rules/rule/codelookups.h"
#include "cte_rules/rule/masschange.h"
#include "cte_rules/rule/masschangetexts.h"
#include "cte_rules/rule/ibscbstexts.h"
#include "cte_rules/rule/rulelist.h"
#include "cte_rules/rule/ruleversions.h"
#include "cte_rules/rule/rulewindows.h"
#include "db/datasource.h"
#include "db/field.h"
#include "db/memtable.h"
#include "db/query.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/core/gridstyle.h"
#include "framework/dbcheckbox.h"
#include "framework/dbedit.h"
#include "framework/dbmemo.h"
#include "framework/dbradiogroup.h"
#include "framework/dbtext.h"
#include "framework/progressrun.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"
#include "framework/userfeedback.h"
#include "routines/shortdateformat.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::cte_rules {

namespace {

using T = MassChangeText;
using framework::connectGuarded;

// From so many rules on, the checks and the write show their progress at
// once rather than after a moment.
constexpr std::size_t kManyRules = 1000;

// 1000 rules show the progress at once (0 ms); 999 rules wait 300 ms.
int progressShownAfterMs(std::size_t rules)
{
    return rules >= kManyRules ? 0 : 300;
}

// The two code fields checked and looked up through the IBS/CBS checks and statements rather than
// the general code table.
const QString kSituation = QStringLiteral("SITUACAO_TRIBUTARIA_IBS_CBS");
const QString kClassification = QStringLiteral("CLASSIFICACAO_TRIB_IBS_CBS");

} // namespace

// m_editors is built from m_ibsCbs, so m_ibsCbs must stay declared before it; both check objects
// search this window for their controls.
TF_AlteracaoLote::TF_AlteracaoLote(RuleList &list, QWidget *parent)
    : TF_Single_Form5(parent)
    , m_list(list)
    , m_ibsCbs(list.ibsCbs())
    , m_editors(ruleEditors(m_ibsCbs))
    , m_checks(*this)
    , m_ibsCbsChecks(*this)
{
    setObjectName(QStringLiteral("F_AlteracaoLote"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    m_translation = new framework::FormTranslation(QStringLiteral("siLang_F_AlteracaoLote"), this);
    B_Visualizar = toolBarFrame()->addButton(QStringLiteral("B_Visualizar"),
                                             QStringLiteral("icon_localiza"),
                                             B_Sair);
    B_Confirmar = toolBarFrame()->addButton(QStringLiteral("B_Confirmar"),
                                            QStringLiteral("icon_confirma"),
                                            B_Sair);
    toolBarFrame()->addSeparator(QStringLiteral("Separator_Sair"), 8, true, B_Sair);
    connectGuarded(B_Visualizar, &QToolButton::clicked, this, [this](bool) { B_VisualizarClick(); });
    connectGuarded(B_Confirmar, &QToolButton::clicked, this, [this](bool) { B_ConfirmarClick(); });

    // The new values live in a row shaped as the list's rules, so that the
    // detail screen's editors and checks work on it unchanged.
    const db::Query &rules = list.shownRules();
    Q_Valores = new db::MemTable(this);
    Q_Valores->setObjectName(QStringLiteral("Q_Valores"));
    // Each field is copied with an upper-case name and its type and size, so the upper-case
    // lookups in fieldChanged match the keys of m_ticks.
    for (int i = 0; i < rules.FieldCount(); ++i) {
        const db::Field &field = rules.Fields(i);
        Q_Valores->addFieldDef(field.FieldName().toUpper(), field.DataType(), field.Size());
    }
    Q_Valores->Open();
    for (const QString &rate : RegraCTeSql::rateColumns(m_ibsCbs))
        Q_Valores->FieldByName(rate).setDisplayFormat(RegraCTeSql::rateDisplayFormat());
    // The single row that the editors bind to and the checks work on.
    Q_Valores->Append();
    DS_Valores = new db::DataSource(Q_Valores, this);
    DS_Valores->setObjectName(QStringLiteral("DS_Valores"));
    // Both checks must have the row before any exit check fires, or currentRow throws.
    m_checks.setRow(Q_Valores);
    m_ibsCbsChecks.setRow(Q_Valores);

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(6, 6, 6, 6);
    auto *startRow = new QHBoxLayout;
    auto *startLabel = new QLabel(clientArea());
    m_translation->addCaption(startLabel, massChangeTexts(T::StartLabel));
    edtVigenciaLote = named(new QDateEdit(clientArea()), QStringLiteral("edtVigenciaLote"));
    edtVigenciaLote->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtVigenciaLote->setCalendarPopup(true);
    const QDate today = RuleVersions::today();
    // Past dates cannot be picked here; B_VisualizarClick tests the date again against
    // RuleVersions::today().
    edtVigenciaLote->setMinimumDate(today);
    edtVigenciaLote->setDate(today);
    txtRegras = named(new QLabel(clientArea()), QStringLiteral("txtRegras"));
    navyBold(*txtRegras);
    startRow->addWidget(startLabel);
    startRow->addWidget(edtVigenciaLote);
    startRow->addSpacing(24);
    startRow->addWidget(txtRegras, 1);
    layout->addLayout(startRow);
    // Stretch 3 here and 4 for the grid split the height between the fields and the preview.
    layout->addWidget(buildFields(), 3);

    m_preview = new MassChangePreview(this);
    grdAlteracaoLote = named(new QTableView(clientArea()), QStringLiteral("grdAlteracaoLote"));
    grdAlteracaoLote->setModel(m_preview);
    grdAlteracaoLote->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The preview is read-only here and selects whole rows; inclusion is changed through the
    // model, which signals inclusionChanged.
    grdAlteracaoLote->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAlteracaoLote->verticalHeader()->setVisible(false);
    grdAlteracaoLote->horizontalHeader()->setStretchLastSection(true);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    framework::GridStyle::Default().withFont(tahoma).apply(grdAlteracaoLote);
    layout->addWidget(grdAlteracaoLote, 4);
    txtResumo = named(new QLabel(clientArea()), QStringLiteral("txtResumo"));
    txtResumo->setTextFormat(Qt::PlainText);
    txtResumo->setWordWrap(true);
    layout->addWidget(txtResumo);

    connect(DS_Valores, &db::DataSource::fieldChanged, this, [this](int index) {
        fieldChanged(index);
    });
    connect(edtVigenciaLote, &QDateEdit::dateChanged, this, [this] { outdate(); });
    // Including or leaving out a rule only recounts; it keeps the prepared change.
    connect(m_preview, &MassChangePreview::inclusionChanged, this, [this] { updateSummary(); });

    m_translation->addCaption(this, massChangeTexts(T::WindowTitle));
    m_translation->addCaption(B_Visualizar, massChangeTexts(T::PreviewCaption));
    m_translation->addHint(B_Visualizar, massChangeTexts(T::PreviewHint));
    m_translation->addCaption(B_Confirmar, massChangeTexts(T::ConfirmCaption));
    m_translation->addHint(B_Confirmar, massChangeTexts(T::ConfirmHint));
    resize(980, 680);
}

TF_AlteracaoLote::~TF_AlteracaoLote() = default;

QWidget *TF_AlteracaoLote::buildFields()
{
    auto *box = group(QStringLiteral("gpbCampos"), QString());
    m_translation->addCaption(box, massChangeTexts(T::FieldsGroup));
    auto *boxLayout = new QVBoxLayout(box);
    auto *scroll = named(new QScrollArea(box), QStringLiteral("sbxCampos"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *fields = new QWidget;
    QFont regular = box->font();
    regular.setBold(false);
    fields->setFont(regular);
    auto *grid = new QGridLayout(fields);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(3, 1);
    int row = 0;
    // One grid row per editor, in the order ruleEditors gives.
    for (const RuleEditor &editor : m_editors)
        addEditor(*grid, row++, editor);
    if (m_ibsCbs == IbsCbs::Present)
        grid->addWidget(buildEffectiveRates(), row++, 1, 1, -1);
    scroll->setWidget(fields);
    boxLayout->addWidget(scroll);
    return box;
}

void TF_AlteracaoLote::addEditor(QGridLayout &grid, int row, const RuleEditor &editor)
{
    const QString field = QLatin1String(editor.field);
    // Named from the field, e.g. chkAlterar_SITUACAO_TRIBUTARIA_IBS_CBS.
    auto *tick = named(new QCheckBox, QStringLiteral("chkAlterar_") + field);
    m_translation->addCaption(tick, editor.caption);
    // Keyed by field name; runCheck, fieldChanged and B_VisualizarClick find the tick here.
    m_ticks.insert(field, tick);
    connect(tick, &QCheckBox::toggled, this, [this] { outdate(); });

    const RuleEditorControls controls = makeRuleEditor(editor);
    grid.addWidget(tick, row, 0);
    // With a lookup button the editor takes one column, leaving column 2 to the button and 3 to
    // the description; otherwise it spans three columns.
    grid.addWidget(controls.editor, row, 1, 1, controls.button ? 1 : 3, Qt::AlignLeft);
    // makeRuleEditor returns its controls unbound, so each data-aware type is bound to DS_Valores
    // here by its own cast.
    if (auto *edit = qobject_cast<framework::DbEdit *>(controls.editor))
        edit->setDataSource(DS_Valores);
    else if (auto *box = qobject_cast<framework::DbCheckBox *>(controls.editor))
        box->setDataSource(DS_Valores);
    else if (auto *memo = qobject_cast<framework::DbMemo *>(controls.editor))
        memo->setDataSource(DS_Valores);
    else if (auto *choice = qobject_cast<framework::DbRadioGroup *>(controls.editor))
        choice->setDataSource(DS_Valores);
    if (editor.kind == EditorKind::Text || editor.kind == EditorKind::Memo)
        controls.editor->setMinimumWidth(420);
    if (controls.button) {
        grid.addWidget(controls.button, row, 2);
        grid.addWidget(controls.description, row, 3);
        controls.description->setDataSource(DS_Valores);
    }
    connectChecks(editor, controls);
}

// The reductions of the classification typed and the rates they leave, as
// on the detail screen's IBS/CBS page.
QWidget *TF_AlteracaoLote::buildEffectiveRates()
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    // Each caption label is followed by a navy bold value label under the detail screen's name;
    // nothing in this file fills those labels.
    const auto add = [&](IbsCbsText caption, const char *name) {
        auto *label = new QLabel;
        m_translation->addCaption(label, ibsCbsTexts(caption));
        auto *value = named(new QLabel, QLatin1String(name));
        navyBold(*value);
        value->setMinimumWidth(60);
        row->addWidget(label);
        row->addWidget(value);
    };
    add(IbsCbsText::ReductionColumn, "txtRedIbs");
    add(IbsCbsText::ReductionColumn, "txtRedCbs");
    add(IbsCbsText::EffectiveRateColumn, "txtAliqEfetIbsUf");
    add(IbsCbsText::EffectiveRateColumn, "txtAliqEfetIbsMun");
    add(IbsCbsText::EffectiveRateColumn, "txtAliqEfetCbs");
    row->addStretch(1);
    return line;
}

void TF_AlteracaoLote::connectChecks(const RuleEditor &editor, const RuleEditorControls &controls)
{
    auto *edit = qobject_cast<framework::DbEdit *>(controls.editor);
    // Only code editors that are DbEdits get an exit check, a lookup and the F3 key.
    if (editor.kind != EditorKind::Code || !edit)
        return;
    const QString field = QLatin1String(editor.field);
    const QString name = QLatin1String(editor.control);
    std::function<void()> check;
    // A name reaching ExitCheck must be in TaxCodeChecks' table, or ExitCheck throws
    // std::logic_error.
    if (field == kSituation)
        check = [this] { m_ibsCbsChecks.situationExit(); };
    else if (field == kClassification)
        check = [this] { m_ibsCbsChecks.classificationExit(); };
    else
        check = [this, name] { m_checks.ExitCheck(name); };
    // The same check runs on leaving the edit and after a lookup, in both cases only while the
    // field is ticked.
    edit->OnExit = [this, field, check](QObject *) { runCheck(field, check); };
    // Lets eventFilter turn F3 in this edit into a lookup.
    edit->installEventFilter(this);
    // Points into m_editors, which must not be resized after this or the captured pointer dangles.
    const RuleEditor *found = &editor;
    connectGuarded(controls.button, &QToolButton::clicked, this, [this, found, field, check](bool) {
        lookUp(*found);
        runCheck(field, check);
    });
}

// A field left unticked is not changed: its checks have nothing to say.
void TF_AlteracaoLote::runCheck(const QString &field, const std::function<void()> &check)
{
    // Every field passed here comes from an editor that addEditor gave a tick, so the lookup finds
    // one.
    if (m_ticks.value(field)->isChecked())
        check();
}

void TF_AlteracaoLote::lookUp(const RuleEditor &editor)
{
    const QString field = QLatin1String(editor.field);
    QString statement;
    // Situations have their own statement; classifications are filtered by the situation now in
    // the row and the start date; any other code takes the codeLookups statement whose button
    // matches, or stays empty when none does.
    if (field == kSituation)
        statement = ibsCbsSituationsStatement();
    else if (field == kClassification)
        // The codes valid on the day the new values start.
        statement = ibsCbsClassificationsStatement(Q_Valores->FieldByName(kSituation).AsString(),
                                                   edtVigenciaLote->date());
    else
        for (const CodeLookup &lookup : codeLookups())
            if (lookup.button == QLatin1String(editor.button))
                statement = lookup.statement;
    // The edit is found by its control name under this window.
    pickCode(*findChild<framework::DbEdit *>(QLatin1String(editor.control)),
             *Q_Valores,
             field,
             statement);
}

bool TF_AlteracaoLote::eventFilter(QObject *watched, QEvent *event)
{
    // F3 in a code edit clicks that editor's lookup button as a mouse click would; the event is
    // still passed on.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3)
        for (const RuleEditor &editor : m_editors)
            if (editor.button && watched->objectName() == QLatin1String(editor.control))
                findChild<QToolButton *>(QLatin1String(editor.button))->click();
    return TF_Single_Form5::eventFilter(watched, event);
}

// Typing a value, or a check setting one, ticks its field.
void TF_AlteracaoLote::fieldChanged(int index)
{
    // Fields with no editor, such as the description fields, have no tick, so nothing is ticked,
    // yet the preview still goes out of date.
    if (QCheckBox *tick = m_ticks.value(Q_Valores->Fields(index).FieldName().toUpper()))
        tick->setChecked(true);
    outdate();
}

// The preview no longer shows what would be written.
void TF_AlteracaoLote::outdate()
{
    if (!m_change)
        return updateSummary();
    // The grid is cleared before the change it points at is destroyed; the other order would leave
    // the model holding a freed pointer.
    m_preview->show(nullptr, {});
    m_change.reset();
    updateSummary();
}

void TF_AlteracaoLote::updateSummary()
{
    QPalette colours = txtResumo->palette();
    QColor colour(0, 0, 128);
    // The count of rows the next preview would cover.
    txtRegras->setText(massChangeText(T::RulesChosen).arg(chosenOrAllRows(m_list).size()));
    if (!m_change) {
        txtResumo->setText(massChangeText(T::PreviewOutdated));
    } else if (const MassChange::Rule *failing = m_change->firstFailure()) {
        // In one pass: a finding may quote a "%1".
        txtResumo->setText(massChangeText(T::PreviewBlocked)
                                   .arg(QString::number(failing->id),
                                        *failing->finding,
                                        QString::number(m_change->failureCount())));
        // A blocked preview shows in dark red; Confirm stays enabled and refuses it in
        // B_ConfirmarClick.
        colour = Qt::darkRed;
    } else {
        txtResumo->setText(massChangeText(T::PreviewSummary)
                                   .arg(QString::number(m_change->includedCount()),
                                        QString::number(m_change->rules().size()),
                                        routines::ShortDateFormat::toText(m_change->start())));
    }
    colours.setColor(QPalette::WindowText, colour);
    txtResumo->setPalette(colours);
    // Enabled whenever a preview exists, blocked or not.
    B_Confirmar->setEnabled(m_change != nullptr);
}

bool TF_AlteracaoLote::Mostra()
{
    // The summary is filled before the dialog shows; exec blocks until it closes, and m_written is
    // set only by a completed write.
    updateSummary();
    exec();
    return m_written;
}

// A value typed into the edit that still holds the focus counts too.
void TF_AlteracaoLote::commitTyping()
{
    // Commits whichever edit or memo of this window holds the focus before the changes are read.
    QWidget *focused = focusWidget();
    if (auto *edit = qobject_cast<framework::DbEdit *>(focused))
        edit->commitText();
    else if (auto *memo = qobject_cast<framework::DbMemo *>(focused))
        memo->commitText();
}

void TF_AlteracaoLote::B_VisualizarClick()
{
    commitTyping();
    QVariantMap changes;
    QStringList captions;
    // Each ticked field maps to its value in Q_Valores, a null value included; the captions, in
    // the active language, head the preview's columns.
    for (const RuleEditor &editor : m_editors) {
        const QString field = QLatin1String(editor.field);
        if (!m_ticks.value(field)->isChecked())
            continue;
        changes.insert(field, Q_Valores->FieldByName(field).Value());
        captions << framework::FormTranslation::inActiveLanguage(editor.caption);
    }
    if (changes.isEmpty()) {
        framework::UserFeedback::warning(this, massChangeText(T::NoFieldTicked));
        return;
    }
    const QDate start = edtVigenciaLote->date();
    // The date edit's minimum was set when the window opened, so the date is tested again here.
    if (start < RuleVersions::today()) {
        framework::UserFeedback::warning(this, massChangeText(T::StartBeforeToday));
        return;
    }
    const std::vector<int> rows = chosenOrAllRows(m_list);
    auto change = std::make_unique<MassChange>(m_ibsCbs, m_list.shownRules());
    const bool prepared = framework::runWithProgress(
            this,
            QStringLiteral("dlgVerificacaoLote"),
            massChangeText(T::Checking).arg(rows.size()),
            massChangeText(T::Cancel),
            [&](const framework::ProgressReport &progress) {
                return change->prepare(rows, changes, start, progress);
            },
            progressShownAfterMs(rows.size()));
    // A false result leaves the previous preview, if any, in place.
    if (!prepared)
        return;
    m_change = std::move(change);
    m_preview->show(m_change.get(), captions);
    grdAlteracaoLote->resizeColumnsToContents();
    QHeaderView *header = grdAlteracaoLote->horizontalHeader();
    // Columns are sized to their content, each capped at 320 pixels.
    for (int column = 0; column < header->count(); ++column)
        header->resizeSection(column, std::min(header->sectionSize(column), 320));
    updateSummary();
}

void TF_AlteracaoLote::B_ConfirmarClick()
{
    // The button is disabled without a change; this guards the click anyway.
    if (!m_change)
        return;
    if (m_change->includedCount() == 0) {
        framework::UserFeedback::warning(this, massChangeText(T::NoRuleIncluded));
        return;
    }
    // One failing rule blocks the whole write; the message gives its id, description and finding.
    if (const MassChange::Rule *failing = m_change->firstFailure()) {
        framework::UserFeedback::warning(this,
                                         massChangeText(T::RuleFails)
                                                 .arg(QString::number(failing->id),
                                                      failing->description,
                                                      *failing->finding));
        return;
    }
    // The question a save of such a rule asks, once for all of them.
    const int withoutIbsCbs = m_change->includedWithoutIbsCbs();
    // Asked only when at least one included rule lacks IBS/CBS; a no stops before anything is
    // written.
    if (withoutIbsCbs > 0
        && !framework::UserFeedback::confirm(this,
                                             massChangeText(T::WithoutIbsCbsRules)
                                                     .arg(withoutIbsCbs)))
        return;
    // Taken before the write for the progress text and the closing message.
    const int count = m_change->includedCount();
    bool written = false;
    try {
        written = framework::runWithProgress(
                this,
                QStringLiteral("dlgGravacaoLote"),
                massChangeText(T::Writing).arg(count),
                massChangeText(T::Cancel),
                [this](const framework::ProgressReport &progress) {
                    return m_change->write(progress);
                },
                progressShownAfterMs(std::size_t(count)));
    } catch (const RuleVersionRefusal &refusal) {
        framework::UserFeedback::warning(this, refusal.message());
        return;
    }
    // A cancelled or failed write keeps the window open.
    if (!written)
        return;
    m_written = true;
    const QDate start = m_change->start();
    // A start of today reports only the count; a later start reports the count and the date.
    framework::UserFeedback::information(this,
                                         start == RuleVersions::today()
                                                 ? massChangeText(T::WrittenToday).arg(count)
                                                 : massChangeText(T::WrittenFrom)
                                                           .arg(QString::number(count),
                                                                routines::ShortDateFormat::toText(
                                                                        start)));
    accept();
}

void changeRulesInBulk(RuleList &list)
{
    // A modal window on the stack, parented to the list's window; the list is refreshed only when
    // something was written.
    TF_AlteracaoLote window(list, &list.listWindow());
    if (window.Mostra())
        list.refresh();
}

} // namespace korva::cte_rules
