/*
 * Exports chosen dataset rows as CSV, or as an xlsx workbook when the extension asks for one.
 * write turns the file layer's FileWriteError into RuleFileError. Both writers map column names to
 * field indexes once, then walk the rows in the caller's order. The CSV is built whole in memory
 * and handed to FileReplacement::write. The workbook is built on the partial path that
 * writeThrough supplies, and its zip is checked after closing.
 */
#include "cte_rules/ruleexport.h"

#include "cte_rules/rulefile.h"
#include "db/csvtext.h"
#include "db/dataset.h"
#include "db/displayformat.h"
#include "framework/core/filereplacement.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace korva::cte_rules {

namespace {

using framework::FileWriteError;

// A zip's end-of-central-directory record without an archive comment.
constexpr qint64 kZipEndSize = 22;

// Indexes keep the order of `columns`, so cell c of every written line comes from columns[c].
std::vector<int> fieldIndexes(const db::DataSet &rules, const QStringList &columns)
{
    std::vector<int> indexes;
    for (const QString &column : columns)
        indexes.push_back(rules.FieldByName(column).Index());
    return indexes;
}

// Numbers with the decimal comma; texts and codes as they are.
QString textOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    // Only Double values are formatted as numbers; integers and texts, codes included, go out
    // through toString unchanged.
    if (value.typeId() == QMetaType::Double)
        return db::DisplayFormat::plainNumber(value.toDouble());
    return value.toString();
}

} // namespace

void RuleExport::write(const QString &path,
                       const db::DataSet &rules,
                       const std::vector<int> &rows,
                       const QStringList &columns)
{
    try {
        // The extension is compared without regard to case, so "rules.XLSX" is a workbook; any
        // other suffix, or none, gives CSV.
        if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
            writeXlsx(path, rules, rows, columns);
        else
            writeCsv(path, rules, rows, columns);
    } catch (const FileWriteError &error) {
        throw RuleFileError(error.message());
    }
}

void RuleExport::writeCsv(const QString &path,
                          const db::DataSet &rules,
                          const std::vector<int> &rows,
                          const QStringList &columns)
{
    const std::vector<int> fields = fieldIndexes(rules, columns);
    // The mark lets a spreadsheet read the accents as UTF-8; line ends as
    // the suite's machines write them.
    QByteArray out = QByteArrayLiteral("\xEF\xBB\xBF");
    // The header cells go out raw; only data cells pass through protectedCell.
    out += db::CsvText::line(columns, RuleFile::kSeparator).toUtf8() + "\r\n";
    QStringList values;
    for (int row : rows) {
        // The list is reused for every row and cleared first, so each line holds exactly one cell
        // per column.
        values.clear();
        for (int field : fields)
            values << RuleFile::protectedCell(textOf(rules.valueAt(row, field)));
        out += db::CsvText::line(values, RuleFile::kSeparator).toUtf8() + "\r\n";
    }
    framework::FileReplacement::write(path, out);
}

void RuleExport::writeXlsx(const QString &path,
                           const db::DataSet &rules,
                           const std::vector<int> &rows,
                           const QStringList &columns)
{
    // The header takes sheet row 0, so data rows use 1 to rows.size(), and at most LXW_ROW_MAX - 1
    // rules fit; the message shows the count against that limit.
    if (rows.size() >= LXW_ROW_MAX)
        throw FileWriteError(path, QStringLiteral("%1 > %2").arg(rows.size()).arg(LXW_ROW_MAX - 1));
    // Only the partial path is written; the final path goes along for error messages.
    framework::FileReplacement::writeThrough(path, [&](const QString &partial) {
        writeWorkbook(partial, path, rules, rows, columns);
    });
}

void RuleExport::writeWorkbook(const QString &partial,
                               const QString &path,
                               const db::DataSet &rules,
                               const std::vector<int> &rows,
                               const QStringList &columns)
{
    const std::vector<int> fields = fieldIndexes(rules, columns);
    lxw_workbook_options options{};
    // Constant-memory mode streams rows to disk and needs them in increasing order, which the loop
    // keeps by advancing sheetRow once per rule.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(partial).constData(), &options);
    if (!workbook)
        throw FileWriteError(path, QStringLiteral("libxlsxwriter"));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Regras CT-e");
    lxw_format *header = workbook_add_format(workbook);
    format_set_bold(header);
    for (qsizetype c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).toUtf8().constData(), header);
    // Marks code columns, so they become string cells even when the dataset types them as numbers.
    std::vector<char> codes;
    for (const QString &column : columns)
        codes.push_back(RuleFile::isCode(column) ? 1 : 0);
    lxw_row_t sheetRow = 1;
    for (int row : rows) {
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const QVariant value = rules.valueAt(row, fields[c]);
            // A null leaves the cell absent rather than holding an empty string.
            if (value.isNull())
                continue;
            const bool number = !codes[c]
                                && (value.typeId() == QMetaType::Double
                                    || value.typeId() == QMetaType::LongLong
                                    || value.typeId() == QMetaType::Int);
            if (number)
                worksheet_write_number(sheet, sheetRow, lxw_col_t(c), value.toDouble(), nullptr);
            else
                worksheet_write_string(sheet,
                                       sheetRow,
                                       lxw_col_t(c),
                                       value.toString().toUtf8().constData(),
                                       nullptr);
        }
        ++sheetRow;
    }
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        throw FileWriteError(path, QString::fromUtf8(lxw_strerror(closed)));
    // The library does not check every write of its zip: a workbook cut
    // short lacks the archive's closing record.
    QFile written(partial);
    // The signature is looked for exactly 22 bytes before the end, which matches only an archive
    // without a comment; a shorter file fails as well.
    if (!written.open(QIODevice::ReadOnly) || written.size() < kZipEndSize
        || !written.seek(written.size() - kZipEndSize)
        || !written.read(kZipEndSize).startsWith(QByteArrayLiteral("PK\x05\x06")))
        throw FileWriteError(path, QStringLiteral("libxlsxwriter: zip"));
}

} // namespace korva::cte_rules
