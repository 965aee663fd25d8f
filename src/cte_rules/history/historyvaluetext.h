#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace korva::cte_rules {

struct RuleColumn;

// A rule value the history keeps as text, shown as the rule screens show it:
// rates as percentages (7,60%), flags as "Sim"/"Não", the DIFAL form by its
// caption and codes with their descriptions. Descriptions are looked up once
// per code. How a column reads follows its kind (RuleCatalog).
class HistoryValueText
{
public:
    // A column of the rule, read by its kind in the rule's catalog.
    QString text(const QString &column, const QVariant &value);
    QString text(const RuleColumn &column, const QVariant &value);

private:
    QString codeWithDescription(const QString &column, const QString &code);

    QHash<QString, QString> m_descriptions; // "column\ncode" -> shown text
};

} // namespace korva::cte_rules
