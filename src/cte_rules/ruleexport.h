#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace korva::db {
class DataSet;
}

namespace korva::cte_rules {

// Writes rules to a file another database, or a person, can read: the
// columns' names, then one line per rule (see RuleFile). A CSV file keeps
// every text as it is, behind an apostrophe where a spreadsheet would take
// it for a formula; a workbook (.xlsx) holds texts as text cells. The file
// appears whole or not at all, the previous one kept byte for byte; failures
// raise RuleFileError.
class RuleExport
{
public:
    // Rows `rows` of `rules`, a dataset with those columns; the format by
    // the file's extension (.xlsx, otherwise CSV).
    static void write(const QString &path,
                      const db::DataSet &rules,
                      const std::vector<int> &rows,
                      const QStringList &columns);

private:
    static void writeCsv(const QString &path,
                         const db::DataSet &rules,
                         const std::vector<int> &rows,
                         const QStringList &columns);
    static void writeXlsx(const QString &path,
                          const db::DataSet &rules,
                          const std::vector<int> &rows,
                          const QStringList &columns);
    static void writeWorkbook(const QString &partial,
                              const QString &path,
                              const db::DataSet &rules,
                              const std::vector<int> &rows,
                              const QStringList &columns);
};

} // namespace korva::cte_rules
