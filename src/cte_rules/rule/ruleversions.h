#pragma once

#include "cte_rules/rule/regracte_sql.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <stdexcept>
#include <vector>

namespace korva::db {
class Query;
}

namespace korva::cte_rules {

// A version of a rule's values and the day it takes effect. The version in
// force on a date is the one with the latest start on or before it;
// KORVA_FIS.CTE_REGRA holds the one in force today.
struct RuleVersion
{
    QDate start;
    QDate end; // the day before the next version starts; null for the last
    QString createdBy;
    QDateTime createdOn;
    // Whether the rule took its values (at the start, or when it was saved).
    bool applied = false;
};

// A version the user may not write or delete; the message says why.
class RuleVersionRefusal : public std::runtime_error
{
public:
    explicit RuleVersionRefusal(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The versions of the CT-e rules (KORVA_FIS.CTE_REGRA_VIGENCIA) on the
// module's connection. Dates are the server's (SYSDATE), never the
// workstation's: a version takes effect on the server's day.
//
// The writes join the caller's transaction when there is one.
class RuleVersions
{
public:
    // Whether the host's database has versions (its DBA ran the change);
    // without them the rule is saved as it always was.
    static bool inHostSchema();

    // The columns a version holds: every column of the rule but its key.
    static QStringList columns(IbsCbs ibsCbs);

    // The server's date.
    static QDate today();

    // Whether two sets of values are the same rule once written (nulls as
    // the modify statement writes them, numbers by value).
    static bool sameValues(const QVariantMap &a, const QVariantMap &b, IbsCbs ibsCbs);

    // Oldest first, with their ends.
    static std::vector<RuleVersion> of(qint64 ruleId);
    // The values of the version starting on `start`, by column; empty when
    // there is none.
    static QVariantMap values(qint64 ruleId, const QDate &start, IbsCbs ibsCbs);
    // The values in force on `day` (the version with the latest start on or
    // before it); empty when the rule had none yet.
    static QVariantMap valuesOn(qint64 ruleId, const QDate &day, IbsCbs ibsCbs);

    // After an ordinary save of the rule: today's version holds what the rule
    // now holds (made, or replaced when there was one from today).
    static void recordSave(qint64 ruleId, IbsCbs ibsCbs);
    // Rules written without a version (a file's rules) get today's.
    static void recordNewRules(IbsCbs ibsCbs);
    // A version from `start`, after today, with `values` (every column of
    // columns()); replaces the one from that day. The rule is untouched.
    // RuleVersionRefusal for a start that is not after today.
    static void schedule(qint64 ruleId,
                         const QDate &start,
                         const QVariantMap &values,
                         IbsCbs ibsCbs);
    // Removes the version from `start`; RuleVersionRefusal unless it starts
    // after today.
    static void remove(qint64 ruleId, const QDate &start, IbsCbs ibsCbs);

    // Makes every rule take the version that started since it last took one,
    // in one transaction of its own, recorded in the history as "Vigência"
    // in the name of whoever scheduled it. Several processes may run it at
    // once: each version is applied by one of them only. Returns the rules
    // that took new values.
    static int applyDue(IbsCbs ibsCbs);

    // For many rules at once: the values in force on `day` of every rule
    // that had a version by then, one row per rule, ID_CTE_REGRA and then
    // columns(), in the order of the rules' keys.
    static std::unique_ptr<db::Query> allValuesOn(const QDate &day, IbsCbs ibsCbs);
};

// Versions from one day for many rules (a mass change of 100,000), each
// written and recorded in the history as RuleVersions::schedule() writes
// one, with every statement prepared once. The versions of one batch are
// one change: in the history they share its number. Joins the caller's
// transaction.
class VersionBatch
{
public:
    // RuleVersionRefusal for a start that is not after today.
    VersionBatch(const QDate &start, IbsCbs ibsCbs);
    ~VersionBatch();
    VersionBatch(const VersionBatch &) = delete;
    VersionBatch &operator=(const VersionBatch &) = delete;

    // The new version of a rule, replacing one from the same day; `values`
    // and `inForce` (what the rule holds on the start day until now) list
    // RuleVersions::columns() in order.
    void schedule(qint64 ruleId,
                  const std::vector<QVariant> &values,
                  const std::vector<QVariant> &inForce);

private:
    struct Statements;
    std::unique_ptr<Statements> m_statements;
};

} // namespace korva::cte_rules
