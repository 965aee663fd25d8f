// The rules list's way to rule files: the file dialogs, then the export, or
// the import shown for confirmation.
#include "cte_rules/files/ruleexport.h"
#include "cte_rules/files/ruleimport.h"
#include "cte_rules/files/tf_importacaoregras.h"
#include "cte_rules/rule/rulefile.h"
#include "cte_rules/rule/rulelist.h"
#include "cte_rules/rule/ruletooltexts.h"
#include "cte_rules/rule/rulewindows.h"
#include "db/query.h"
#include "framework/progressrun.h"
#include "framework/userfeedback.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace korva::cte_rules {

using T = RuleToolText;

namespace {

// A large file takes a while: the window goes on answering, and the reading
// can be cancelled. False when the user cancelled it.
bool readWithProgress(RuleImport &import, const QString &path, QWidget *parent)
{
    // The read runs inside runWithProgress with the reporter it is given, and whatever read
    // returns comes back from here.
    return framework::runWithProgress(parent,
                                      QStringLiteral("dlgLeituraImportacao"),
                                      ruleToolText(T::ReadingFile)
                                              .arg(QDir::toNativeSeparators(path)),
                                      ruleToolText(T::CancelReading),
                                      [&](const framework::ProgressReport &progress) {
                                          return import.read(path, progress);
                                      });
}

} // namespace

void exportRules(RuleList &list)
{
    QWidget *parent = &list.listWindow();
    const QString csv = ruleToolText(T::CsvFiles);
    const QString xlsx = ruleToolText(T::XlsxFiles);
    // Starts on CSV; the dialog updates it to the filter the user picked.
    QString chosenFilter = csv;
    QString path = QFileDialog::getSaveFileName(parent,
                                                ruleToolText(T::ExportTitle),
                                                QDir::home().filePath(
                                                        QStringLiteral("regras-cte.csv")),
                                                csv + QStringLiteral(";;") + xlsx,
                                                &chosenFilter);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets one from the chosen filter: "regras" under the XLSX
    // filter becomes "regras.xlsx". A name with any suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += chosenFilter == xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    const std::vector<int> rows = chosenOrAllRows(list);
    // Only RuleFileError is shown as a warning and ends the export; other exceptions pass on to
    // the caller.
    try {
        // The written columns follow the list's ibsCbs setting.
        RuleExport::write(path, list.shownRules(), rows, RuleFile::columns(list.ibsCbs()));
    } catch (const RuleFileError &error) {
        framework::UserFeedback::warning(parent, error.message());
        return;
    }
    // The count in the message is rows.size(), the rows handed to write.
    framework::UserFeedback::information(parent,
                                         ruleToolText(T::Exported)
                                                 .arg(QString::number(rows.size()),
                                                      QDir::toNativeSeparators(path)));
}

void importRules(RuleList &list)
{
    QWidget *parent = &list.listWindow();
    // Import offers only the CSV filter, though export can also write XLSX.
    const QString path = QFileDialog::getOpenFileName(parent,
                                                      ruleToolText(T::ImportTitle),
                                                      QDir::homePath(),
                                                      ruleToolText(T::CsvFiles));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // Built before the try: its constructor queries the database for the rule's column types, so a
    // failure there is not shown as a file warning.
    RuleImport import(list.ibsCbs());
    try {
        // A cancelled read ends the import quietly, with no message.
        if (!readWithProgress(import, path, parent))
            return;
    } catch (const RuleFileError &error) {
        framework::UserFeedback::warning(parent, error.message());
        return;
    }
    TF_ImportacaoRegras preview(import, parent);
    // The list is refreshed only when Mostra returns true.
    if (preview.Mostra(path))
        list.refresh();
}

} // namespace korva::cte_rules
