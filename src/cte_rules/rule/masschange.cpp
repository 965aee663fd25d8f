/*
 * Applies the same new values to many rules from one start day. prepare() fills an in-memory
 * table, one row per chosen rule, with the key and the version's columns as the rule holds them on
 * that day, then overwrites the changed columns. It checks each row with one RuleValuesCheck and
 * keeps the finding in a Rule at the same index as its row. The caller may then untick rules.
 * write() refuses while an included rule fails; then, in one transaction, it either saves each
 * included row through the rule's modify statement when the day is today, or schedules a version
 * for a later day.
 */
#include "cte_rules/rule/masschange.h"

#include "cte_rules/rule/masschangetexts.h"
#include "cte_rules/rule/rulecatalog.h"
#include "cte_rules/rule/ruleversions.h"
#include "db/database.h"
#include "db/databasealias.h"
#include "db/dberror.h"
#include "db/dialect/sqldialect.h"
#include "db/field.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/statementrunner.h"
#include "db/transactionguard.h"

#include <QHash>

#include <algorithm>

namespace korva::cte_rules {

namespace {

using T = MassChangeText;

const QString kKey = QStringLiteral("ID_CTE_REGRA");
const QString kDescription = QStringLiteral("DESCRICAO");

// How often a long run tells its progress (and may be cancelled).
constexpr int kProgressStep = 256;

// The ordinary save of rule rows, the statement prepared once for all.
class RuleRowSave
{
public:
    // Only the first statement the dialect yields from the modify statement is prepared, and it is
    // reused for every row.
    RuleRowSave(IbsCbs ibsCbs, const db::DataSet &rows)
        : m_rows(rows)
        , m_statement(db::Database::byAlias(db::kDatabaseAlias).connection(),
                      db::SqlDialect::statements(RegraCTeSql::modifyStatement(ibsCbs),
                                                 db::Database::byAlias(db::kDatabaseAlias)
                                                         .connection())
                              .value(0))
    {
        // Each statement parameter is bound by name to a field of the rows; the parameter
        // OLD_ID_CTE_REGRA reads the key column.
        for (const QString &name : m_statement.parameterNames())
            m_fields.push_back(
                    rows.FieldByName(name == QLatin1String("OLD_ID_CTE_REGRA") ? kKey : name)
                            .Index());
        m_values.resize(m_fields.size());
    }

    void save(int row, qint64 id, IbsCbs ibsCbs)
    {
        for (std::size_t f = 0; f < m_fields.size(); ++f)
            m_values[f] = m_rows.valueAt(row, m_fields[f]);
        // Any count other than one, as when the rule was deleted after the preview, throws before
        // commit is reached, so the whole write stops.
        if (m_statement.exec(m_values) != 1)
            throw db::DbError(massChangeText(T::RuleGone).arg(id));
        RuleVersions::recordSave(id, ibsCbs);
    }

private:
    const db::DataSet &m_rows;
    db::PreparedStatement m_statement;
    std::vector<int> m_fields;
    std::vector<QVariant> m_values;
};

} // namespace

// The rows hold the key at field 0 and each of m_columns at field c + 1, the layout that prepare,
// valuesOf and inForceOf index by; types and sizes are copied from the shape.
MassChange::MassChange(IbsCbs ibsCbs, const db::DataSet &shape)
    : m_ibsCbs(ibsCbs)
    , m_shape(shape)
    , m_columns(RuleVersions::columns(ibsCbs))
    , m_rows(std::make_unique<db::MemTable>())
{
    m_rows->setObjectName(QStringLiteral("Q_AlteracaoLote"));
    const db::Field &key = shape.FieldByName(kKey);
    m_rows->addFieldDef(kKey, key.DataType(), key.Size());
    for (const QString &column : m_columns) {
        const db::Field &field = shape.FieldByName(column);
        m_rows->addFieldDef(column, field.DataType(), field.Size());
    }
    // The check before saving completes it.
    m_rows->addFieldDef(QStringLiteral("DESC_REGIME_SIMPLES_ICMS"), db::FieldType::String);
}

MassChange::~MassChange() = default;

bool MassChange::prepare(const std::vector<int> &rows,
                         const QVariantMap &changes,
                         const QDate &start,
                         const Progress &progress)
{
    // A day before today is refused here and again in write(), because the day may change between
    // the preview and the confirmation.
    if (start < RuleVersions::today())
        throw RuleVersionRefusal(massChangeText(T::StartBeforeToday));
    m_rules.clear();
    // Closing and reopening empties the rows of an earlier preview, which keeps them aligned with
    // m_rules.
    m_rows->Close();
    m_rows->Open();
    m_changes = changes;
    m_start = start;
    m_fields.clear();
    // m_fields keeps the catalog order of m_columns, not the order of the map.
    for (const QString &column : m_columns)
        if (changes.contains(column))
            m_fields << column;

    const qsizetype total = qsizetype(rows.size());
    const int keyField = m_shape.FieldByName(kKey).Index();
    const int descriptionField = m_shape.FieldByName(kDescription).Index();
    // Read for all rules at once: one statement per rule would take longer
    // than the checks.
    m_inForce = RuleVersions::allValuesOn(start, m_ibsCbs);
    QHash<qint64, int> inForceRows;
    // Maps each rule id, found in column 0 of the in-force result, to its row there.
    for (int row = 0; row < m_inForce->RecordCount(); ++row)
        inForceRows.insert(m_inForce->valueAt(row, 0).toLongLong(), row);
    RuleValuesCheck check(m_ibsCbs, m_lookups);
    for (qsizetype done = 0; done < total; ++done) {
        // On cancel the partial preview is dropped, so both rules() and the rows are left empty.
        if (progress && done % kProgressStep == 0 && !progress(done, total)) {
            m_rules.clear();
            m_rows->Close();
            m_rows->Open();
            return false;
        }
        Rule rule;
        rule.shapeRow = rows[std::size_t(done)];
        rule.id = m_shape.valueAt(rule.shapeRow, keyField).toLongLong();
        rule.description = m_shape.valueAt(rule.shapeRow, descriptionField).toString();
        rule.inForceRow = inForceRows.value(rule.id, -1);
        const std::vector<QVariant> inForce = inForceOf(rule);
        m_rows->Append();
        m_rows->FieldByName(kKey).setValue(rule.id);
        // The version's columns follow the key in the rows.
        for (qsizetype c = 0; c < m_columns.size(); ++c)
            m_rows->Fields(int(c) + 1).setValue(inForce[std::size_t(c)]);
        // before is gathered in m_fields order from the values in force, just before each value is
        // overwritten.
        for (const QString &column : m_fields) {
            db::Field &field = m_rows->FieldByName(column);
            rule.before << field.Value();
            field.setValue(changes.value(column));
        }
        // The check reads the appended record before Post, with the new values already in it.
        const RuleValuesCheck::Result result = check.check(*m_rows);
        rule.finding = result.finding;
        rule.withoutIbsCbs = result.withoutIbsCbs;
        m_rows->Post();
        m_rules.push_back(std::move(rule));
    }
    if (progress)
        progress(total, total);
    return true;
}

QVariant MassChange::after(int index, const QString &column) const
{
    return m_rows->valueAt(index, m_rows->FieldByName(column).Index());
}

int MassChange::includedCount() const
{
    return int(std::count_if(m_rules.begin(), m_rules.end(), [](const Rule &rule) {
        return rule.included;
    }));
}

const MassChange::Rule *MassChange::firstFailure() const
{
    for (const Rule &rule : m_rules)
        if (rule.included && rule.finding)
            return &rule;
    return nullptr;
}

int MassChange::failureCount() const
{
    return int(std::count_if(m_rules.begin(), m_rules.end(), [](const Rule &rule) {
        return rule.included && rule.finding;
    }));
}

int MassChange::includedWithoutIbsCbs() const
{
    return int(std::count_if(m_rules.begin(), m_rules.end(), [](const Rule &rule) {
        return rule.included && rule.withoutIbsCbs;
    }));
}

bool MassChange::write(const Progress &progress)
{
    // This is checked before the transaction opens, so a failing included rule stops the write
    // before anything is saved.
    if (const Rule *failing = firstFailure())
        throw RuleVersionRefusal(
                massChangeText(T::RuleFails)
                        .arg(QString::number(failing->id), failing->description, *failing->finding));
    const QDate today = RuleVersions::today();
    if (m_start < today)
        throw RuleVersionRefusal(massChangeText(T::StartBeforeToday));
    db::TransactionGuard transaction(db::Database::byAlias(db::kDatabaseAlias));
    // From today the rules themselves change, as their saves would change them.
    std::optional<RuleRowSave> rowSave;
    std::optional<VersionBatch> versions;
    // Example: a change that starts today saves the rule rows themselves; one that starts tomorrow
    // only schedules versions, and the rules stay as they are until then.
    if (m_start == today)
        rowSave.emplace(m_ibsCbs, *m_rows);
    else
        versions.emplace(m_start, m_ibsCbs);
    const int total = includedCount();
    int done = 0;
    // The index i serves both m_rules and the rows; excluded rules are skipped but keep their
    // index.
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        if (!m_rules[i].included)
            continue;
        // A cancel returns before commit(), so nothing is written; done and total count only the
        // included rules.
        if (progress && done % kProgressStep == 0 && !progress(done, total))
            return false;
        if (rowSave)
            rowSave->save(int(i), m_rules[i].id, m_ibsCbs);
        else
            versions->schedule(m_rules[i].id, valuesOf(int(i)), inForceOf(m_rules[i]));
        ++done;
    }
    transaction.commit();
    if (progress)
        progress(total, total);
    return true;
}

std::vector<QVariant> MassChange::valuesOf(int index) const
{
    std::vector<QVariant> values;
    values.reserve(std::size_t(m_columns.size()));
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        values.push_back(m_rows->valueAt(index, int(c) + 1));
    return values;
}

// A rule without versions holds what was always in force.
std::vector<QVariant> MassChange::inForceOf(const Rule &rule) const
{
    std::vector<QVariant> values;
    values.reserve(std::size_t(m_columns.size()));
    // For each column, the value comes from the row of versions in force at column c + 1; a rule
    // with no version takes the shape's column, found by name.
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        values.push_back(rule.inForceRow >= 0
                                 ? m_inForce->valueAt(rule.inForceRow, int(c) + 1)
                                 : m_shape.valueAt(rule.shapeRow,
                                                   m_shape.FieldByName(m_columns[c]).Index()));
    return values;
}

} // namespace korva::cte_rules
