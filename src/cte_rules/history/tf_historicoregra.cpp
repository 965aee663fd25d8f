/*
 * Builds the modal window that lists a CT-e rule's change history in a grid and prints it. The
 * constructor creates an in-memory table with the fields of kColumns, binds it to the grid through
 * a data source, lays out the controls, registers translated captions and sizes the columns.
 * Mostra stores the rule and resets the deleted-rules switch before calling load, which refills
 * the table from RuleHistory and formats values through HistoryValueText; the switch and the combo
 * box call load with a deleted rule instead. arrangeColumns runs after every load and every
 * language change, since titles and widths depend on both.
 */
#include "cte_rules/history/tf_historicoregra.h"

#include "cte_rules/rule/rulehistory.h"
#include "cte_rules/rule/rulelist.h"
#include "cte_rules/rule/rulewindows.h"
#include "cte_rules/rule/ruletooltexts.h"
#include "db/datasource.h"
#include "db/field.h"
#include "db/memtable.h"
#include "db/query.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/core/gridstyle.h"
#include "framework/dbtableview.h"
#include "framework/report/pagesettings.h"
#include "framework/report/report.h"
#include "framework/report/reportlabel.h"
#include "framework/report/textwidth.h"
#include "framework/report/tf_listagem5.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace korva::cte_rules {

namespace {

using T = RuleToolText;

// One history column: its field in the in-memory table, the field's type and the caption id of its
// title.
struct HistoryColumn
{
    const char *field;
    db::FieldType type;
    RuleToolText title;
};

// This order is the field order of the table, the grid and the print; arrangeColumns sizes by
// index, so 0 must stay the number, 1 the time, 4 the field and the last the change text.
const HistoryColumn kColumns[] = {
        {"NUMERO_ALTERACAO", db::FieldType::Integer, T::NumberColumn},
        {"DATA_HORA", db::FieldType::DateTime, T::WhenColumn},
        {"USUARIO", db::FieldType::String, T::UserColumn},
        {"OPERACAO", db::FieldType::String, T::OperationColumn},
        {"CAMPO", db::FieldType::String, T::FieldColumn},
        {"ALTERACAO", db::FieldType::String, T::ChangeColumn},
};
constexpr int kColumnCount = int(std::size(kColumns));

// The listing puts its first column 20 pixels in and 10 between columns; the
// change takes what the others leave on a landscape page, so that none is
// left out of the print.
int printableWidthForColumns()
{
    framework::report::PageSettings landscape;
    landscape.orientation = QPageLayout::Landscape;
    // With six columns the first indent and the gaps take 20 + 10 × 5 = 70 pixels from the
    // landscape band width.
    return landscape.bandWidth() - 20 - 10 * (kColumnCount - 1);
}

RuleToolText operationOf(QChar kind)
{
    // Maps the change's kind letter to its caption id; any letter not listed reads as an update.
    switch (kind.unicode()) {
    case u'I':
        return T::Inserted;
    case u'D':
        return T::Deleted;
    case u'V':
        return T::VersionApplied;
    case u'N':
        return T::VersionScheduled;
    case u'A':
        return T::VersionChanged;
    case u'X':
        return T::VersionDeleted;
    default:
        return T::Updated;
    }
}

// A change of a version names the day the version starts.
QString operationText(const RuleChange &change)
{
    const QString operation = ruleToolText(operationOf(change.kind));
    // With a valid version start the date follows the caption as day/month/year; without one the
    // caption stands alone.
    return change.versionStart.isValid()
                   ? operation + QStringLiteral(" ")
                             + change.versionStart.toString(QStringLiteral("dd/MM/yyyy"))
                   : operation;
}

} // namespace

TF_HistoricoRegra::TF_HistoricoRegra(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_HistoricoRegra"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    // The print button and its separator are placed relative to B_Sair on the toolbar.
    B_Imprime = toolBarFrame()->addButton(QStringLiteral("B_Imprime"),
                                          QStringLiteral("icon_imprime"),
                                          B_Sair);
    toolBarFrame()->addSeparator(QStringLiteral("Separator_Sair"), 8, true, B_Sair);
    framework::connectGuarded(B_Imprime, &QToolButton::clicked, this, [this](bool) {
        B_ImprimeClick();
    });

    Q_Historico = new db::MemTable(this);
    Q_Historico->setObjectName(QStringLiteral("Q_Historico"));
    // Field i of the table is kColumns[i], which arrangeColumns relies on when it titles fields by
    // index.
    for (const HistoryColumn &column : kColumns)
        Q_Historico->addFieldDef(QLatin1String(column.field), column.type);
    DS_Historico = new db::DataSource(Q_Historico, this);
    DS_Historico->setObjectName(QStringLiteral("DS_Historico"));
    // buildClientArea must run before translate, which looks up lblRegra and the controls created
    // there.
    buildClientArea();
    translate();
    // Opened before arrangeColumns, which does nothing while the table is closed.
    Q_Historico->Open();
    arrangeColumns();
    resize(1080, 540);
}

void TF_HistoricoRegra::buildClientArea()
{
    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(6, 6, 6, 6);
    auto *top = new QHBoxLayout;
    auto *lblRegra = new QLabel(clientArea());
    lblRegra->setObjectName(QStringLiteral("lblRegra"));
    txtRegra = new QLabel(clientArea());
    txtRegra->setObjectName(QStringLiteral("txtRegra"));
    // Plain text, so a description with markup characters shows literally.
    txtRegra->setTextFormat(Qt::PlainText);
    QFont bold = txtRegra->font();
    bold.setBold(true);
    txtRegra->setFont(bold);
    QPalette navy = txtRegra->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    txtRegra->setPalette(navy);
    chkRegrasExcluidas = new QCheckBox(clientArea());
    chkRegrasExcluidas->setObjectName(QStringLiteral("chkRegrasExcluidas"));
    cbxRegrasExcluidas = new QComboBox(clientArea());
    cbxRegrasExcluidas->setObjectName(QStringLiteral("cbxRegrasExcluidas"));
    cbxRegrasExcluidas->setMinimumContentsLength(40);
    // Enabled only while the deleted-rules switch is on and the list holds rules.
    cbxRegrasExcluidas->setEnabled(false);
    top->addWidget(lblRegra);
    top->addWidget(txtRegra, 1);
    top->addWidget(chkRegrasExcluidas);
    top->addWidget(cbxRegrasExcluidas);
    layout->addLayout(top);

    grdHistorico = new framework::DbTableView(clientArea());
    grdHistorico->setObjectName(QStringLiteral("grdHistorico"));
    grdHistorico->setDataSource(DS_Historico);
    grdHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHistorico->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    framework::GridStyle::Default().apply(grdHistorico);
    layout->addWidget(grdHistorico, 1);

    framework::connectGuarded(chkRegrasExcluidas, &QCheckBox::clicked, this, [this](bool) {
        chkRegrasExcluidasClick();
    });
    // activated fires only on a user's choice, not when items are added in code, so
    // chkRegrasExcluidasClick shows the first rule itself.
    framework::connectGuarded(cbxRegrasExcluidas, &QComboBox::activated, this, [this](int index) {
        showDeletedRule(index);
    });
}

void TF_HistoricoRegra::translate()
{
    m_translation = new framework::FormTranslation(QStringLiteral("siLang_F_HistoricoRegra"), this);
    m_translation->addCaption(this, ruleToolTexts(T::HistoryTitle));
    m_translation->addCaption(findChild<QLabel *>(QStringLiteral("lblRegra")),
                              ruleToolTexts(T::RuleLabel));
    m_translation->addCaption(chkRegrasExcluidas, ruleToolTexts(T::DeletedRulesSwitch));
    m_translation->addCaption(B_Imprime, ruleToolTexts(T::PrintCaption));
    m_translation->addHint(B_Imprime, ruleToolTexts(T::PrintHint));
    // A language change retitles the columns and resizes them, since captions and the widths they
    // need change with the language.
    connect(m_translation, &framework::FormTranslation::languageApplied, this, [this] {
        arrangeColumns();
    });
}

void TF_HistoricoRegra::arrangeColumns()
{
    // A closed table has no fields to title or rows to measure.
    if (!Q_Historico->Active())
        return;
    for (int i = 0; i < kColumnCount; ++i)
        Q_Historico->Fields(i).setDisplayLabel(ruleToolText(kColumns[i].title));
    Q_Historico->FieldByName(QStringLiteral("DATA_HORA"))
            .setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    // Wide enough for the texts both in the grid's font and in the listing's,
    // which takes its columns' widths from the grid.
    QHeaderView *header = grdHistorico->horizontalHeader();
    const QFontMetrics metrics(grdHistorico->font());
    const QFont printed = framework::report::Report().baseFont();
    const auto fit = [&](int column, const QString &sample) {
        // Each column gets the largest of the header's own hint, the sample's width in the grid
        // font and in the print font, the last two plus a margin of two average characters.
        const int margin = 2 * metrics.averageCharWidth();
        header->resizeSection(column,
                              std::max({header->sectionSizeHint(column),
                                        metrics.horizontalAdvance(sample) + margin,
                                        framework::report::textWidth(printed, sample) + margin}));
    };
    // The longest text by character count, not by pixel width, is taken; an empty table yields an
    // empty sample, leaving the header hint to decide.
    const auto longest = [&](int column) {
        QString text;
        for (int row = 0; row < Q_Historico->RecordCount(); ++row)
            if (const QString shown = Q_Historico->displayTextAt(row, column);
                shown.size() > text.size())
                text = shown;
        return text;
    };
    // Fixed samples size the number, time and field columns without scanning rows: seven digits, a
    // full timestamp and a long field name.
    fit(0, QStringLiteral("0000000"));
    fit(1, QStringLiteral("00/00/0000 00:00:00"));
    fit(2, longest(2));
    fit(3, longest(3));
    fit(4, QStringLiteral("ENT_SIT_TRIB_PIS_COFINS_FORA"));
    int used = 0;
    // Every column but the change text is capped at 240 pixels, and used sums their final widths.
    for (int i = 0; i < kColumnCount - 1; ++i) {
        header->resizeSection(i, std::min(header->sectionSize(i), 240));
        used += header->sectionSize(i);
    }
    // The change column takes what remains but never less than 200 pixels; e.g. a band of 1000
    // gives 930 after the 70 for gaps, and with 600 used it gets 330.
    header->resizeSection(kColumnCount - 1, std::max(printableWidthForColumns() - used, 200));
}

void TF_HistoricoRegra::Mostra(const QVariant &ruleId, const QString &description)
{
    m_ruleId = ruleId;
    // Without a rule the label is empty and load shows an empty grid.
    m_ruleText = ruleId.isNull() ? QString()
                                 : ruleId.toString() + QStringLiteral(" - ") + description;
    // setChecked does not emit clicked, so this reset does not run chkRegrasExcluidasClick.
    chkRegrasExcluidas->setChecked(false);
    cbxRegrasExcluidas->clear();
    cbxRegrasExcluidas->setEnabled(false);
    load(m_ruleId, m_ruleText);
    // exec blocks until the window closes, which lets showRuleHistory keep the window on its
    // stack.
    exec();
}

void TF_HistoricoRegra::chkRegrasExcluidasClick()
{
    cbxRegrasExcluidas->clear();
    // Switching off returns to the rule the window was opened with.
    if (!chkRegrasExcluidas->isChecked()) {
        cbxRegrasExcluidas->setEnabled(false);
        load(m_ruleId, m_ruleText);
        return;
    }
    // Each entry shows id, description and time, and carries the id as item data, which
    // showDeletedRule passes to load.
    for (const DeletedRule &rule : RuleHistory::deletedRules())
        cbxRegrasExcluidas->addItem(QStringLiteral("%1 - %2 (%3)")
                                            .arg(rule.id)
                                            .arg(rule.description,
                                                 rule.when.toString(
                                                         QStringLiteral("dd/MM/yyyy HH:mm"))),
                                    rule.id);
    cbxRegrasExcluidas->setEnabled(cbxRegrasExcluidas->count() > 0);
    // With no deleted rules the index is -1 and the grid is emptied; otherwise the first rule
    // shows at once.
    showDeletedRule(cbxRegrasExcluidas->currentIndex());
}

void TF_HistoricoRegra::showDeletedRule(int index)
{
    // A negative index, from an empty list, clears the label and the grid.
    if (index < 0) {
        load({}, {});
        return;
    }
    load(cbxRegrasExcluidas->itemData(index), cbxRegrasExcluidas->itemText(index));
}

void TF_HistoricoRegra::load(const QVariant &ruleId, const QString &shownRule)
{
    txtRegra->setText(shownRule);
    // Closing and reopening empties the in-memory table before it is refilled.
    Q_Historico->Close();
    Q_Historico->Open();
    if (!ruleId.isNull()) {
        qint64 lastNumber = -1;
        // Rows keep the order RuleHistory::of returns; consecutive rows of one change share its
        // number, and only the first of such a run gets the heading cells.
        for (const RuleChange &change : RuleHistory::of(ruleId.toLongLong())) {
            Q_Historico->Append();
            // The change's number, time, user and kind head its first line.
            if (change.number != lastNumber) {
                Q_Historico->FieldByName(QStringLiteral("NUMERO_ALTERACAO"))
                        .setAsInteger(change.number);
                Q_Historico->FieldByName(QStringLiteral("DATA_HORA")).setAsDateTime(change.when);
                Q_Historico->FieldByName(QStringLiteral("USUARIO")).setAsString(change.user);
                Q_Historico->FieldByName(QStringLiteral("OPERACAO"))
                        .setAsString(operationText(change));
                lastNumber = change.number;
            }
            // A change without a column leaves the field and change cells empty.
            if (!change.column.isEmpty()) {
                const QString empty = ruleToolText(T::Empty);
                const QString before = m_values.text(change.column, change.before);
                const QString after = m_values.text(change.column, change.after);
                Q_Historico->FieldByName(QStringLiteral("CAMPO")).setAsString(change.column);
                // An empty value on either side reads as the Empty caption, e.g. "Empty → 7,60%".
                Q_Historico->FieldByName(QStringLiteral("ALTERACAO"))
                        .setAsString((before.isEmpty() ? empty : before) + QStringLiteral(" → ")
                                     + (after.isEmpty() ? empty : after));
            }
            Q_Historico->Post();
        }
        // The current record goes back to the first row once the table is filled.
        Q_Historico->First();
    }
    // Widths follow the new rows, since the user and operation columns are sized by their longest
    // text.
    arrangeColumns();
}

void TF_HistoricoRegra::B_ImprimeClick()
{
    // Owned by the application like every report, freed on every way out.
    const auto F_Listagem5 = std::make_unique<framework::TF_Listagem5>(qApp);
    // Printed as a plain grid: texts left-aligned read as the window shows
    // them, and a long value loses its end rather than its start.
    F_Listagem5->CriaRelatorio(framework::TF_Listagem5::GridKind::PlainGrid,
                               grdHistorico,
                               Q_Historico);
    // The print heading is the window title followed by the rule shown in the label.
    F_Listagem5->QRLabel1->setCaption(windowTitle() + QStringLiteral(" ") + txtRegra->text());
    F_Listagem5->Preview(this);
}

void showRuleHistory(RuleList &list)
{
    db::Query &rules = list.shownRules();
    // An inactive or empty list opens the window with no rule.
    const bool hasRule = rules.Active() && rules.RecordCount() > 0;
    // The window lives on the stack; Mostra returns only after its modal exec ends.
    TF_HistoricoRegra window(&list.listWindow());
    window.Mostra(hasRule ? rules.FieldByName(QStringLiteral("ID_CTE_REGRA")).Value() : QVariant(),
                  hasRule ? rules.FieldByName(QStringLiteral("DESCRICAO")).AsString() : QString());
}

} // namespace korva::cte_rules
