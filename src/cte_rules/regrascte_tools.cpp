/*
 * Adds four tools to the CT-e rules list: copy a rule, open its history, export rules to a file
 * and import them from one. Each tool is a tool-bar button paired with a popup-menu item, and both
 * take their captions from the rule tool texts. The constructor builds, translates and connects
 * them. Each menu item just clicks its button, so a single guarded handler per tool runs whichever
 * one the user picks. Ativa_Desativa_Botoes follows the list's New button and MainTable's rows.
 * Export writes the chosen rows to CSV or XLSX. Import reads a CSV under a cancellable progress
 * dialog, then previews it.
 */
#include "cte_rules/regrascte_tools.h"

#include "cte_rules/ruleexport.h"
#include "cte_rules/rulefile.h"
#include "cte_rules/rulehistory.h"
#include "cte_rules/ruleimport.h"
#include "cte_rules/ruletooltexts.h"
#include "cte_rules/tf_historicoregra.h"
#include "cte_rules/tf_importacaoregras.h"
#include "cte_rules/tf_regrascte.h"
#include "cte_rules/userfeedback.h"
#include "db/field.h"
#include "db/query.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/dbtableview.h"
#include "framework/menuaction.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>

#include <algorithm>
#include <numeric>

namespace korva::cte_rules {

using framework::connectGuarded;
using T = RuleToolText;

RegrasCTeTools::RegrasCTeTools(TF_RegrasCTe &list)
    : QObject(&list)
    , m_list(list)
{
    // The pointers that addButtons sets are used by translate and by every connect below, so this
    // call must come first.
    addButtons();
    translate();
    // Export takes the rows a user picks, or all of them.
    m_list.grdRegrasCTeDBTableView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The history tool only appears when RuleHistory::inHostSchema() holds. isVisibleTo(&m_list)
    // reads only the flag just set, not whether the list window is shown yet.
    B_Historico->setVisible(RuleHistory::inHostSchema());
    Historico1->setVisible(B_Historico->isVisibleTo(&m_list));

    connectGuarded(B_Copiar, &QToolButton::clicked, this, [this](bool) { B_CopiarClick(); });
    connectGuarded(B_Historico, &QToolButton::clicked, this, [this](bool) { B_HistoricoClick(); });
    connectGuarded(B_Exportar, &QToolButton::clicked, this, [this](bool) { B_ExportarClick(); });
    connectGuarded(B_Importar, &QToolButton::clicked, this, [this](bool) { B_ImportarClick(); });
    // Routing each item through its button's click() keeps one handler per tool. A disabled
    // button's click() does nothing, so a disabled tool stays inert from the menu too.
    const std::pair<framework::MenuAction *, framework::ToolBarButton *> items[]
            = {{Copiar1, B_Copiar},
               {Historico1, B_Historico},
               {Exportar1, B_Exportar},
               {Importar1, B_Importar}};
    for (const auto &[item, button] : items)
        connectGuarded(item, &QAction::triggered, this, [button](bool) { button->click(); });
}

void RegrasCTeTools::addButtons()
{
    // Every later insert before Template_Separator3 lands after the one before it. The order
    // becomes History, the new separator, Export, Import, then Template_Separator3.
    framework::ToolBarFrame &bar = *m_list.toolBarFrame;
    // Copy beside New, Edit and Delete; the others before Exit.
    B_Copiar = bar.addButton(QStringLiteral("B_Copiar"),
                             QStringLiteral("icon_copiar"),
                             m_list.Template_Separator2);
    B_Historico = bar.addButton(QStringLiteral("B_Historico"),
                                QStringLiteral("icon_historico"),
                                m_list.Template_Separator3);
    bar.addSeparator(QStringLiteral("Template_Separator4"), 8, true, m_list.Template_Separator3);
    B_Exportar = bar.addButton(QStringLiteral("B_Exportar"),
                               QStringLiteral("icon_exportar"),
                               m_list.Template_Separator3);
    B_Importar = bar.addButton(QStringLiteral("B_Importar"),
                               QStringLiteral("icon_importar"),
                               m_list.Template_Separator3);

    QMenu *menu = m_list.PopupMenu1;
    // Copy's item sits at m_list.N1 beside the generic record items. The other three share N2.
    Copiar1 = framework::addMenuItem(menu,
                                     QStringLiteral("Copiar1"),
                                     QKeySequence(Qt::CTRL | Qt::Key_D),
                                     B_Copiar,
                                     &m_list,
                                     m_list.N1);
    Historico1 = framework::addMenuItem(menu,
                                        QStringLiteral("Historico1"),
                                        QKeySequence(Qt::CTRL | Qt::Key_H),
                                        B_Historico,
                                        &m_list,
                                        m_list.N2);
    Exportar1 = framework::addMenuItem(menu,
                                       QStringLiteral("Exportar1"),
                                       QKeySequence(Qt::CTRL | Qt::Key_E),
                                       B_Exportar,
                                       &m_list,
                                       m_list.N2);
    Importar1 = framework::addMenuItem(menu,
                                       QStringLiteral("Importar1"),
                                       QKeySequence(Qt::CTRL | Qt::Key_I),
                                       B_Importar,
                                       &m_list,
                                       m_list.N2);
}

void RegrasCTeTools::translate()
{
    framework::FormTranslation &t = *m_list.siLang_F_EntryGrid5;
    // Button and menu item get the same caption text; only the button gets a hint.
    const struct
    {
        framework::ToolBarButton *button;
        framework::MenuAction *item;
        RuleToolText caption;
        RuleToolText hint;
    } tools[] = {{B_Copiar, Copiar1, T::CopyCaption, T::CopyHint},
                 {B_Historico, Historico1, T::HistoryCaption, T::HistoryHint},
                 {B_Exportar, Exportar1, T::ExportCaption, T::ExportHint},
                 {B_Importar, Importar1, T::ImportCaption, T::ImportHint}};
    for (const auto &tool : tools) {
        t.addCaption(tool.button, ruleToolTexts(tool.caption));
        t.addCaption(tool.item, ruleToolTexts(tool.caption));
        t.addHint(tool.button, ruleToolTexts(tool.hint));
    }
}

void RegrasCTeTools::Ativa_Desativa_Botoes()
{
    // Active() is checked first, so RecordCount is never read from a closed query.
    const bool hasRows = m_list.MainTable->Active() && m_list.MainTable->RecordCount() > 0;
    // Copy and import write rules, so they follow the same right as New. Export only needs rows to
    // read.
    const bool mayInsert = m_list.B_Novo->isEnabled();
    B_Copiar->setEnabled(mayInsert && hasRows);
    B_Exportar->setEnabled(hasRows);
    B_Importar->setEnabled(mayInsert);
    // Buttons are set first, and each menu item then copies its button's state.
    Copiar1->setEnabled(B_Copiar->isEnabled());
    Exportar1->setEnabled(B_Exportar->isEnabled());
    Importar1->setEnabled(B_Importar->isEnabled());
}

void RegrasCTeTools::B_CopiarClick()
{
    m_list.CopiaRegistro();
}

void RegrasCTeTools::B_HistoricoClick()
{
    db::Query &rules = *m_list.MainTable;
    // With no current rule the window gets a null id and an empty description instead of reading
    // fields of an empty dataset.
    const bool hasRule = rules.Active() && rules.RecordCount() > 0;
    TF_HistoricoRegra window(&m_list);
    window.Mostra(hasRule ? rules.FieldByName(QStringLiteral("ID_CTE_REGRA")).Value() : QVariant(),
                  hasRule ? rules.FieldByName(QStringLiteral("DESCRICAO")).AsString() : QString());
}

std::vector<int> RegrasCTeTools::rowsToExport() const
{
    std::vector<int> rows;
    for (const QModelIndex &index :
         m_list.grdRegrasCTeDBTableView1->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // A single selected row counts the same as none and exports every row. For example, selecting
    // rows 5 and 2 gives {2, 5}. Selecting only row 3 in a list of 4 records gives {0, 1, 2, 3}.
    // Sorting writes rows in list order, not click order.
    if (rows.size() > 1) {
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    rows.resize(std::size_t(m_list.MainTable->RecordCount()));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

void RegrasCTeTools::B_ExportarClick()
{
    const QString csv = ruleToolText(T::CsvFiles);
    const QString xlsx = ruleToolText(T::XlsxFiles);
    QString chosenFilter = csv;
    QString path = QFileDialog::getSaveFileName(&m_list,
                                                ruleToolText(T::ExportTitle),
                                                QDir::home().filePath(
                                                        QStringLiteral("regras-cte.csv")),
                                                csv + QStringLiteral(";;") + xlsx,
                                                &chosenFilter);
    if (path.isEmpty())
        return;
    // A suffix is added only when the typed name has none. "regras" with the XLSX filter becomes
    // "regras.xlsx", while "regras.txt" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += chosenFilter == xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    const std::vector<int> rows = rowsToExport();
    // A RuleFileError shows a warning and returns before the success message. The columns written
    // depend on the list's ibsCbs() flag.
    try {
        RuleExport::write(path, *m_list.MainTable, rows, RuleFile::columns(m_list.ibsCbs()));
    } catch (const RuleFileError &error) {
        UserFeedback::warning(&m_list, error.message());
        return;
    }
    // The count reported is rows.size(), and the path is shown with native separators.
    UserFeedback::information(&m_list,
                              ruleToolText(T::Exported)
                                      .arg(QString::number(rows.size()),
                                           QDir::toNativeSeparators(path)));
}

// A large file takes a while: the window goes on answering, and the reading
// can be cancelled.
bool RegrasCTeTools::readWithProgress(RuleImport &import, const QString &path)
{
    // The dialog lives on the stack for the read only. QProgressDialog takes ownership of the
    // label passed to setLabel.
    QProgressDialog progress(&m_list);
    progress.setObjectName(QStringLiteral("dlgLeituraImportacao"));
    auto *label = new QLabel(ruleToolText(T::ReadingFile).arg(QDir::toNativeSeparators(path)));
    // Plain text keeps characters in the file path from being read as markup.
    label->setTextFormat(Qt::PlainText);
    progress.setLabel(label);
    progress.setCancelButtonText(ruleToolText(T::CancelReading));
    // Window-modal blocks only the list's window. With a 300 ms minimum duration, a quick read
    // never shows the dialog.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // The maximum is set on every call because only the reader knows the total. Returning false,
    // once Cancel is pressed, asks the reader to stop.
    return import.read(path, [&progress](qsizetype done, qsizetype total) {
        progress.setMaximum(int(total));
        progress.setValue(int(done));
        return !progress.wasCanceled();
    });
}

void RegrasCTeTools::B_ImportarClick()
{
    const QString path = QFileDialog::getOpenFileName(&m_list,
                                                      ruleToolText(T::ImportTitle),
                                                      QDir::homePath(),
                                                      ruleToolText(T::CsvFiles));
    if (path.isEmpty())
        return;
    // The import gets the same ibsCbs() value that export passes to RuleFile::columns.
    RuleImport import(m_list.ibsCbs());
    try {
        // A cancelled read returns silently, with no message.
        if (!readWithProgress(import, path))
            return;
    } catch (const RuleFileError &error) {
        UserFeedback::warning(&m_list, error.message());
        return;
    }
    TF_ImportacaoRegras preview(import, &m_list);
    // The list's B_Localiza button is clicked only when the preview's Mostra returns true.
    if (preview.Mostra(path))
        m_list.B_Localiza->click();
}

} // namespace korva::cte_rules
