/*
 * Shows the lines of a rule file read by RuleImport in a grid over its MemTable rows, with a
 * summary and a switch that also imports lines marked repeated. Mostra sets the file label,
 * arranges the columns, updates the summary, runs the window modally and returns whether a write
 * succeeded. updateSummary blocks the import while any line has an error; otherwise it enables the
 * import only when at least one line would be written. B_ImportaClick asks once about lines
 * without IBS/CBS and then writes; on a failure it warns and refreshes the summary, leaving the
 * window open.
 */
#include "cte_rules/tf_importacaoregras.h"

#include "cte_rules/ruleimport.h"
#include "cte_rules/ruletooltexts.h"
#include "cte_rules/userfeedback.h"
#include "db/datasource.h"
#include "db/field.h"
#include "db/memtable.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/dbtableview.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace korva::cte_rules {

namespace {

using T = RuleToolText;

} // namespace

TF_ImportacaoRegras::TF_ImportacaoRegras(RuleImport &import, QWidget *parent)
    : TF_Single_Form5(parent)
    , m_import(import)
{
    setObjectName(QStringLiteral("F_ImportacaoRegras"));
    // Minimize, maximize and close buttons, together with the size grip, let the user resize the
    // window to see long lines.
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    B_Importa = toolBarFrame()->addButton(QStringLiteral("B_Importa"),
                                          QStringLiteral("icon_confirma"),
                                          B_Sair);
    toolBarFrame()->addSeparator(QStringLiteral("Separator_Sair"), 8, true, B_Sair);
    framework::connectGuarded(B_Importa, &QToolButton::clicked, this, [this](bool) {
        B_ImportaClick();
    });

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(6, 6, 6, 6);
    txtArquivo = new QLabel(clientArea());
    txtArquivo->setObjectName(QStringLiteral("txtArquivo"));
    txtArquivo->setTextFormat(Qt::PlainText);
    QFont bold = txtArquivo->font();
    bold.setBold(true);
    txtArquivo->setFont(bold);
    layout->addWidget(txtArquivo);
    // The grid reads the import's own rows, and the window keeps the import by reference, so the
    // import must outlive the window.
    DS_Importacao = new db::DataSource(&m_import.rows(), this);
    DS_Importacao->setObjectName(QStringLiteral("DS_Importacao"));
    grdImportacao = new framework::DbTableView(clientArea());
    grdImportacao->setObjectName(QStringLiteral("grdImportacao"));
    grdImportacao->setDataSource(DS_Importacao);
    layout->addWidget(grdImportacao, 1);
    chkImportarRepetidas = new QCheckBox(clientArea());
    chkImportarRepetidas->setObjectName(QStringLiteral("chkImportarRepetidas"));
    layout->addWidget(chkImportarRepetidas);
    txtResumo = new QLabel(clientArea());
    txtResumo->setObjectName(QStringLiteral("txtResumo"));
    txtResumo->setTextFormat(Qt::PlainText);
    txtResumo->setWordWrap(true);
    layout->addWidget(txtResumo);
    // Toggling the switch changes how many lines would be written, so the summary and the import
    // button are recomputed.
    framework::connectGuarded(chkImportarRepetidas, &QCheckBox::toggled, this, [this](bool) {
        updateSummary();
    });

    m_translation = new framework::FormTranslation(QStringLiteral("siLang_F_ImportacaoRegras"),
                                                   this);
    m_translation->addCaption(this, ruleToolTexts(T::ImportWindowTitle));
    m_translation->addCaption(B_Importa, ruleToolTexts(T::ConfirmImportCaption));
    m_translation->addHint(B_Importa, ruleToolTexts(T::ConfirmImportHint));
    m_translation->addCaption(chkImportarRepetidas, ruleToolTexts(T::ImportRepeatedSwitch));
    resize(960, 520);
}

TF_ImportacaoRegras::~TF_ImportacaoRegras() = default;

bool TF_ImportacaoRegras::Mostra(const QString &fileName)
{
    txtArquivo->setText(QDir::toNativeSeparators(fileName));
    arrangeColumns();
    updateSummary();
    exec();
    // True only after B_ImportaClick's write returned without throwing.
    return m_written;
}

// The line and what was found first, the description next; then every
// column of the rule under its own name.
void TF_ImportacaoRegras::arrangeColumns()
{
    db::MemTable &rows = m_import.rows();
    rows.FieldByName(QStringLiteral("LINHA_ARQUIVO")).setDisplayLabel(ruleToolText(T::LineColumn));
    rows.FieldByName(QStringLiteral("RESULTADO_IMPORTACAO"))
            .setDisplayLabel(ruleToolText(T::StatusColumn));
    // Imported rules take new keys; the completion's text is no column.
    rows.FieldByName(QStringLiteral("ID_CTE_REGRA")).setVisible(false);
    rows.FieldByName(QStringLiteral("DESC_REGIME_SIMPLES_ICMS")).setVisible(false);
    QHeaderView *header = grdImportacao->horizontalHeader();
    // Each leading field is moved in turn to visual positions 0, 1 and 2. A move to position p
    // shifts only the sections at p and after, so the fields placed earlier keep their places;
    // DESCRICAO ends up third.
    const char *leading[] = {"LINHA_ARQUIVO", "RESULTADO_IMPORTACAO", "DESCRICAO"};
    for (int position = 0; position < int(std::size(leading)); ++position)
        for (int logical = 0; logical < header->count(); ++logical)
            if (grdImportacao->fieldAt(logical)->FieldName() == QLatin1String(leading[position]))
                header->moveSection(header->visualIndex(logical), position);
    // After fitting the columns to their content, any column wider than 420 pixels is cut back to
    // 420; one of 600 becomes 420, and one of 80 stays 80.
    grdImportacao->resizeColumnsToContents();
    for (int column = 0; column < header->count(); ++column)
        header->resizeSection(column, std::min(header->sectionSize(column), 420));
}

void TF_ImportacaoRegras::updateSummary()
{
    using Status = RuleImport::Status;
    const bool repeatedToo = chkImportarRepetidas->isChecked();
    const int repeated = m_import.count(Status::Repeated);
    // With 5 lines Ok and 2 repeated, that is 7 when the switch is on and 5 when it is off.
    const int toImport = m_import.count(Status::Ok) + (repeatedToo ? repeated : 0);
    QPalette colours = txtResumo->palette();
    // A single error line blocks the whole import, whatever the other counts are.
    if (const RuleImport::Line *error = m_import.firstError()) {
        // In one pass: a finding may quote a file's "%1".
        txtResumo->setText(ruleToolText(T::ImportBlocked)
                                   .arg(QString::number(error->line),
                                        error->finding,
                                        QString::number(m_import.count(Status::Error))));
        colours.setColor(QPalette::WindowText, Qt::darkRed);
        B_Importa->setEnabled(false);
    } else {
        txtResumo->setText(ruleToolText(T::ImportSummary).arg(toImport).arg(repeated));
        colours.setColor(QPalette::WindowText, QColor(0, 0, 128));
        // Enabled only when at least one line would be written.
        B_Importa->setEnabled(toImport > 0);
    }
    txtResumo->setPalette(colours);
    // The switch matters only when repeated lines exist.
    chkImportarRepetidas->setEnabled(repeated > 0);
}

void TF_ImportacaoRegras::B_ImportaClick()
{
    const bool repeatedToo = chkImportarRepetidas->isChecked();
    // The question a save of such a rule asks, once for all of them.
    // The lines are in the grid: the question only counts them.
    const qsizetype withoutIbsCbs = m_import.linesWithoutIbsCbs(repeatedToo).size();
    // Declining the question writes nothing and leaves the window open.
    if (withoutIbsCbs > 0
        && !UserFeedback::confirm(this, ruleToolText(T::WithoutIbsCbsRules).arg(withoutIbsCbs)))
        return;
    int written = 0;
    try {
        // write returns the number of lines written, which is then reported to the user.
        written = m_import.write(repeatedToo);
    } catch (const RuleImport::WriteFailure &failure) {
        UserFeedback::warning(this,
                              ruleToolText(T::ImportFailed).arg(failure.line).arg(failure.message));
        // A line another import wrote meanwhile is now marked repeated.
        updateSummary();
        return;
    }
    m_written = true;
    UserFeedback::information(this, ruleToolText(T::Imported).arg(written));
    accept();
}

} // namespace korva::cte_rules
