#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace korva::cte_rules {

// A classification file that cannot be read as a whole, with the message for
// the user; nothing was written.
class ClassificationFileError : public std::runtime_error
{
public:
    explicit ClassificationFileError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// What the official table does to one code of the host's table.
struct ClassificationChange
{
    enum class Kind { Added, Changed, Ended };
    QString code;
    Kind kind;
    // The columns whose values change (for a code changed or ended).
    QStringList columns;
};

// A version of a rule, in force or still to come, that uses a code that ends
// or whose reductions change.
struct AffectedRule
{
    qint64 rule = 0;
    QString description;
    QDate start;
    QString code;
};

// The update of KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS from the official
// classification table saved as CSV (UTF-8, ',' between fields, the columns of
// the host's data file classificacao_tributaria_ibs_cbs_vigencia.csv, days as
// AAAA-MM-DD). Read and compared first, for the user to look at; then written
// all at once, and recorded with the file's name and date.
class ClassificationUpdate
{
public:
    // ClassificationFileError for a file that cannot be read, a header
    // without the table's columns, or a line that is not a sound code (the
    // message names the line).
    static ClassificationUpdate read(const QString &path);

    const std::vector<ClassificationChange> &changes() const { return m_changes; }
    const std::vector<AffectedRule> &affectedRules() const { return m_affected; }
    const QString &fileName() const { return m_fileName; }

    // Every change in one transaction (the caller's, when there is one), and
    // the record of the update.
    void apply() const;

    // The table's columns, in the file's order.
    static const QStringList &columns();

private:
    void compare();
    void findAffectedRules();

    QString m_fileName;
    QDateTime m_fileDate;
    // The file's values by code, each in columns() order; null for empty.
    QHash<QString, QVariantList> m_rows;
    std::vector<ClassificationChange> m_changes;
    std::vector<AffectedRule> m_affected;
};

} // namespace korva::cte_rules
