#pragma once

#include "db/fielddef.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korva::framework {

// One row of the filter criteria, as the user left it.
struct FilterCriterion
{
    QString conector;
    QString campo;
    QString operador;
    QString valor1;
    QString valor2;
};

// Turns filter criteria into the WHERE part of a list statement. The part
// after the last "/* Clausula WHERE */" is replaced; the ordering part from
// the last "/* Clausula ORDER BY */" on is kept aside so the caller can test
// the filter without it and append it afterwards.
class FilterStatement
{
public:
    enum class Failure { None, InvalidDate, InvalidCriterion };

    // The type of a column of the list's query; nothing for a name it lacks.
    using FieldTypeOf = std::function<std::optional<db::FieldType>(const QString &name)>;

    // The operator words in the order the user sees them.
    static const QStringList &operatorWords();

    FilterStatement(const QStringList &lines,
                    const QList<FilterCriterion> &criteria,
                    const FieldTypeOf &fieldTypeOf);

    Failure failure() const { return m_failure; }
    bool hasCriteria() const { return m_hasCriteria; }
    // Body with the new filter, without the ordering part.
    const QStringList &filtered() const { return m_filtered; }
    const QStringList &ordering() const { return m_ordering; }
    // The filtered body made to return no row: it only has to compile.
    QStringList probe() const;
    QStringList statement() const { return m_filtered + m_ordering; }

private:
    std::optional<QString> conditionOf(const FilterCriterion &criterion, db::FieldType type);
    std::optional<QString> valueOf(const QString &text, db::FieldType type);

    QStringList m_filtered;
    QStringList m_ordering;
    bool m_hasCriteria = false;
    Failure m_failure = Failure::None;
};

} // namespace korva::framework
