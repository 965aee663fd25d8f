#pragma once

#include "cte_rules/rule/regracte_sql.h"
#include "cte_rules/rule/rulevaluescheck.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace korva::db {
class DataSet;
class Field;
class MemTable;
} // namespace korva::db

namespace korva::cte_rules {

// A file of rules (see RuleFile) read for the database of the module's
// connection: every line parsed and checked as a save of the rule would check
// it there, and compared with the rules already there. Nothing is written
// until write(), which writes every rule or none.
class RuleImport
{
public:
    enum class Status { Ok, Repeated, Error };
    struct Line
    {
        int line = 0; // in the file, from 1 (the header)
        Status status = Status::Ok;
        QString finding;
        bool withoutIbsCbs = false;
    };

    // A write that failed at one line; nothing was written.
    class WriteFailure : public std::runtime_error
    {
    public:
        WriteFailure(int failedLine, const QString &text)
            : std::runtime_error(text.toStdString())
            , line(failedLine)
            , message(text)
        {}
        int line;
        QString message;
    };

    // Larger files are not rule files: 100,000 rules take a fifth of it.
    static constexpr qint64 kMaxBytes = 128 * 1024 * 1024;
    // Nor are files of more lines, counted before anything is parsed: a
    // database holds hundreds of rules, the largest tried 100,000.
    static constexpr qsizetype kMaxLines = 200'000;

    // Told how many of the file's lines are read; false cancels the reading.
    using Progress = std::function<bool(qsizetype done, qsizetype total)>;

    explicit RuleImport(IbsCbs ibsCbs);
    ~RuleImport();

    // Raises RuleFileError for a file refused as a whole (unreadable, too
    // big or too many lines, not UTF-8, an unknown column, no rule in it).
    // False when `progress` cancelled it; nothing read is kept then.
    bool read(const QString &path, const Progress &progress = {});

    const std::vector<Line> &lines() const { return m_lines; }
    // The lines' values, one row per line, with LINHA_ARQUIVO and
    // RESULTADO_IMPORTACAO before the rule's columns.
    db::MemTable &rows() const { return *m_rows; }
    int count(Status status) const;
    const Line *firstError() const;
    // Lines of rules without IBS/CBS outside the Simples Nacional.
    QList<int> linesWithoutIbsCbs(bool repeatedToo) const;

    // Every line without error (the repeated ones only when asked), with new
    // keys from the rule sequence, in one transaction. Returns how many were
    // written; raises WriteFailure after rolling back. Under the write lock
    // the lines are compared with the rules again: a line another import
    // wrote meanwhile is marked repeated and nothing is written.
    int write(bool repeatedToo);

private:
    // Where a column of the file goes: a field of the rows, nowhere (the
    // key: imported rules take new ones), or a column the database lacks.
    struct FileColumn
    {
        enum class Kind { Field, Key, MissingInDatabase } kind;
        QString name;
        int field = -1;
    };

    QString decode(const QByteArray &bytes, const QString &path) const;
    std::vector<FileColumn> readHeader(const QStringList &header) const;
    std::optional<QString> setValues(const QStringList &fields,
                                     const std::vector<FileColumn> &columns);
    std::optional<QString> setValue(const FileColumn &column, const QString &text);
    void markRepeated();
    const Line *newlyRepeated();
    std::vector<const db::Field *> taxFields(const db::DataSet &rules) const;
    static QString taxKey(const std::vector<const db::Field *> &fields);

    IbsCbs m_ibsCbs;
    std::vector<db::FieldDef> m_ruleFields; // as the target database types them
    std::unique_ptr<db::MemTable> m_rows;
    std::vector<Line> m_lines;
    RuleLookups m_lookups;
};

} // namespace korva::cte_rules
