#pragma once

#include "cte_rules/rule/regracte_sql.h"
#include "cte_rules/rule/rulevaluescheck.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korva::db {
class DataSet;
class MemTable;
class Query;
} // namespace korva::db

namespace korva::cte_rules {

// The same new values for some fields of many rules, in force from one day.
// prepare() reads what each rule holds on that day, applies the new values
// and checks the version that results as its save would check it; write()
// writes the versions of the rules still included, all or none. From today,
// each rule is saved as an ordinary save saves it; from a later day, only
// its version is written and the rule stays as it is until then.
class MassChange
{
public:
    struct Rule
    {
        qint64 id = 0;
        QString description;
        // What the changed fields hold on the start day, in the order of
        // fields().
        QVariantList before;
        std::optional<QString> finding;
        // Outside the Simples Nacional without IBS/CBS: a save asks first.
        bool withoutIbsCbs = false;
        bool included = true;
        // Where its values in force were read: a row of the versions in
        // force, or of the shape for a rule without versions.
        int inForceRow = -1;
        int shapeRow = -1;
    };
    // Told how many rules are done; false cancels.
    using Progress = std::function<bool(qsizetype done, qsizetype total)>;

    // `shape`: an open dataset with the rule's columns (the list's query),
    // whose field types the versions take.
    MassChange(IbsCbs ibsCbs, const db::DataSet &shape);
    ~MassChange();

    // The rules on `rows` of the shape, the new values by column, the day
    // they take effect. False when `progress` cancelled; nothing is kept
    // then. RuleVersionRefusal for a day before today.
    bool prepare(const std::vector<int> &rows,
                 const QVariantMap &changes,
                 const QDate &start,
                 const Progress &progress = {});

    const QDate &start() const { return m_start; }
    // The changed columns, in the catalog's order.
    const QStringList &fields() const { return m_fields; }
    const QVariantMap &changes() const { return m_changes; }
    std::vector<Rule> &rules() { return m_rules; }
    const std::vector<Rule> &rules() const { return m_rules; }
    // What the version of rule `index` holds in `column` once changed.
    QVariant after(int index, const QString &column) const;

    int includedCount() const;
    const Rule *firstFailure() const; // among the included
    int failureCount() const;         // among the included
    int includedWithoutIbsCbs() const;

    // Writes the included rules' versions in one transaction. False when
    // `progress` cancelled: nothing is written then. RuleVersionRefusal,
    // naming the rule, while an included rule fails a check.
    bool write(const Progress &progress = {});

private:
    std::vector<QVariant> valuesOf(int index) const;
    std::vector<QVariant> inForceOf(const Rule &rule) const;

    IbsCbs m_ibsCbs;
    const db::DataSet &m_shape;
    QStringList m_columns; // of a version
    std::unique_ptr<db::MemTable> m_rows;
    std::unique_ptr<db::Query> m_inForce;
    std::vector<Rule> m_rules;
    QStringList m_fields;
    QVariantMap m_changes;
    QDate m_start;
    RuleLookups m_lookups;
};

} // namespace korva::cte_rules
