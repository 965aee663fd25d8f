/*
 * Presents a prepared MassChange as a table model with one row per rule. The columns are include,
 * rule number and description, then one column per changed field, then a last findings column.
 * show swaps in the change and its captions inside a model reset. The model reads the change's
 * rules and fields on each call and keeps no copy of them. Only the include column can be edited:
 * ticking it writes straight into the change's rule and emits inclusionChanged.
 */
#include "cte_rules/list/masschangepreview.h"

#include "cte_rules/rule/masschange.h"
#include "cte_rules/rule/masschangetexts.h"
#include "cte_rules/rule/rulecatalog.h"
#include "cte_rules/rule/ruletooltexts.h"
#include "db/displayformat.h"

#include <QBrush>
#include <QColor>

namespace korva::cte_rules {

namespace {

using T = MassChangeText;

// The leading columns: include, rule, description.
constexpr int kLeading = 3;

// Formats one side of a field change. A null or empty value shows the Empty text. A Rate column of
// the rule catalogue uses the rate display format. A Flag column reads 1 as Yes and any other
// number as No. Unknown columns and all other kinds show the value as plain text.
QString valueText(const QString &column, const QVariant &value)
{
    if (value.isNull() || value.toString().isEmpty())
        return ruleToolText(RuleToolText::Empty);
    const RuleColumn *found = RuleCatalog::rule().find(column);
    if (found && found->kind == ColumnKind::Rate)
        return db::DisplayFormat::formatNumber(value.toDouble(), RegraCTeSql::rateDisplayFormat());
    if (found && found->kind == ColumnKind::Flag)
        return massChangeText(value.toInt() == 1 ? T::Yes : T::No);
    return value.toString();
}

} // namespace

MassChangePreview::MassChangePreview(QObject *parent)
    : QAbstractTableModel(parent)
{}

void MassChangePreview::show(MassChange *change, const QStringList &fieldCaptions)
{
    beginResetModel();
    m_change = change;
    m_captions = fieldCaptions;
    endResetModel();
}

int MassChangePreview::rowCount(const QModelIndex &parent) const
{
    // No rows until show hands over a change, and none for child indexes.
    return parent.isValid() || !m_change ? 0 : int(m_change->rules().size());
}

int MassChangePreview::columnCount(const QModelIndex &parent) const
{
    // Three leading columns, one per caption and one for findings; with two captions that makes 6
    // columns, so findingsColumn is 5.
    return parent.isValid() ? 0 : kLeading + int(m_captions.size()) + 1;
}

QVariant MassChangePreview::data(const QModelIndex &index, int role) const
{
    if (!m_change || !index.isValid())
        return {};
    // The row index is used unchecked, so it must be below rowCount.
    const MassChange::Rule &rule = m_change->rules()[std::size_t(index.row())];
    switch (role) {
    case Qt::CheckStateRole:
        if (index.column() == kIncludeColumn)
            return rule.included ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::ForegroundRole:
        // Rules with a finding are painted dark red, and the others navy.
        if (index.column() == findingsColumn())
            return QBrush(rule.finding ? QColor(Qt::darkRed) : QColor(0, 0, 128));
        return {};
    default:
        return {};
    }
}

QString MassChangePreview::text(int row, int column) const
{
    const MassChange::Rule &rule = m_change->rules()[std::size_t(row)];
    if (column == kIncludeColumn)
        return massChangeText(rule.included ? T::Yes : T::No);
    if (column == 1)
        return QString::number(rule.id);
    if (column == 2)
        return rule.description;
    // A rule without a finding shows the OK status text.
    if (column == findingsColumn())
        return rule.finding ? *rule.finding : massChangeText(T::StatusOk);
    // Field columns map back to positions by dropping the leading columns, so column 3 is field 0.
    // The same position picks the caption in headerData, so the captions must follow the order of
    // the change's fields.
    const int field = column - kLeading;
    const QString &name = m_change->fields().at(field);
    // The before value is read from the rule by position, and the after value from the change by
    // field name.
    return QStringLiteral("%1 → %2").arg(valueText(name, rule.before.value(field)),
                                         valueText(name, m_change->after(row, name)));
}

bool MassChangePreview::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_change || index.column() != kIncludeColumn || role != Qt::CheckStateRole)
        return false;
    // Only the exact Checked state includes the rule; any other state excludes it.
    m_change->rules()[std::size_t(index.row())].included = value.toInt() == Qt::Checked;
    emit dataChanged(index, index);
    emit inclusionChanged();
    return true;
}

Qt::ItemFlags MassChangePreview::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == kIncludeColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant MassChangePreview::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kIncludeColumn:
        return massChangeText(T::IncludeColumn);
    case 1:
        return massChangeText(T::RuleColumn);
    case 2:
        return massChangeText(T::DescriptionColumn);
    default:
        // The findings column is tested first because it sits past the last caption; the others
        // are looked up by their offset from the leading columns.
        return section == findingsColumn() ? massChangeText(T::FindingsColumn)
                                           : m_captions.value(section - kLeading);
    }
}

} // namespace korva::cte_rules
