#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace korva::cte_rules {

// A rule value the history keeps as text, shown as the rule screens show it:
// rates as percentages (7,60%), flags as "Sim"/"Não", the DIFAL form by its
// caption and codes with their descriptions. Descriptions are looked up once
// per code.
class HistoryValueText
{
public:
    QString text(const QString &column, const QVariant &value);

private:
    QString codeWithDescription(const QString &column, const QString &code);

    QHash<QString, QString> m_descriptions; // "column\ncode" -> shown text
};

} // namespace korva::cte_rules
