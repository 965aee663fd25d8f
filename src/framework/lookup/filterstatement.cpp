/*
 * Builds a filtered list statement from statement lines and criteria rows. The constructor cuts
 * the lines at the last ORDER BY marker, keeping that part as m_ordering, and then at the last
 * WHERE marker. It turns each criterion into a condition through conditionOf and valueOf, then
 * appends the WHERE marker, a WHERE line and the conditions joined by AND or OR. Both helpers set
 * m_failure, and the constructor reads it after each criterion: it stops on InvalidDate and
 * otherwise skips the faulty row. probe and statement only read the result.
 */
#include "framework/lookup/filterstatement.h"

#include "framework/lookup/sqlliteral.h"
#include "framework/lookup/statementmarkers.h"

#include <QDate>
#include <QHash>

namespace korva::framework {

namespace {

const QHash<QString, QString> &sqlOperators()
{
    // CONTENDO, FINALIZADO and INICIADO all become LIKE; they differ only in where conditionOf
    // adds the % wildcard.
    static const QHash<QString, QString> operators{
            {QStringLiteral("CONTENDO"), QStringLiteral("LIKE")},
            {QStringLiteral("DENTRO"), QStringLiteral("IN")},
            {QStringLiteral("DIFERENTE"), QStringLiteral("<>")},
            {QStringLiteral("ENTRE"), QStringLiteral("BETWEEN")},
            {QStringLiteral("FINALIZADO"), QStringLiteral("LIKE")},
            {QStringLiteral("IGUAL"), QStringLiteral("=")},
            {QStringLiteral("INICIADO"), QStringLiteral("LIKE")},
            {QStringLiteral("MAIOR"), QStringLiteral(">")},
            {QStringLiteral("MAIOR IGUAL"), QStringLiteral(">=")},
            {QStringLiteral("MENOR"), QStringLiteral("<")},
            {QStringLiteral("MENOR IGUAL"), QStringLiteral("<=")},
            {QStringLiteral("NULO"), QStringLiteral("IS NULL")},
    };
    return operators;
}

} // namespace

const QStringList &FilterStatement::operatorWords()
{
    // The same words as the keys of sqlOperators, kept in a list because QHash has no stable
    // order.
    static const QStringList words{
            QStringLiteral("CONTENDO"),
            QStringLiteral("DENTRO"),
            QStringLiteral("DIFERENTE"),
            QStringLiteral("ENTRE"),
            QStringLiteral("FINALIZADO"),
            QStringLiteral("IGUAL"),
            QStringLiteral("INICIADO"),
            QStringLiteral("MAIOR"),
            QStringLiteral("MAIOR IGUAL"),
            QStringLiteral("MENOR"),
            QStringLiteral("MENOR IGUAL"),
            QStringLiteral("NULO"),
    };
    return words;
}

FilterStatement::FilterStatement(const QStringList &lines,
                                 const QList<FilterCriterion> &criteria,
                                 const FieldTypeOf &fieldTypeOf)
    : m_filtered(lines)
{
    // Both positions are found before any cut. Cutting at ORDER BY first leaves the WHERE index
    // valid when WHERE comes earlier.
    const qsizetype where = StatementMarkers::lastLine(m_filtered, StatementMarkers::Where);
    const qsizetype orderBy = StatementMarkers::lastLine(m_filtered, StatementMarkers::OrderBy);
    if (orderBy >= 0) {
        m_ordering = m_filtered.mid(orderBy);
        m_filtered = m_filtered.first(orderBy);
    }
    // A WHERE marker at or after the ORDER BY cut is ignored: with WHERE at 5 and ORDER BY at 3,
    // the body has 3 lines and index 5 is dropped.
    if (where >= 0 && where < m_filtered.size())
        m_filtered = m_filtered.first(where);

    QStringList conditions;
    for (const FilterCriterion &criterion : criteria) {
        const std::optional<db::FieldType> type = fieldTypeOf(criterion.campo.trimmed());
        // A column the query lacks marks InvalidCriterion and skips the row.
        if (!type) {
            m_failure = Failure::InvalidCriterion;
            continue;
        }
        // A wrong date stops at once; other faults only spoil the statement,
        // so a later wrong date is still reported as such.
        const std::optional<QString> condition = conditionOf(criterion, *type);
        if (m_failure == Failure::InvalidDate)
            return;
        if (!condition)
            continue;
        // The first condition gets no connector and the rest get OR for "OU", otherwise AND: two
        // rows give "  " plus the first condition, then "OR  " plus the second.
        const QString connector = conditions.isEmpty()
                                          ? QString()
                                          : (criterion.conector.trimmed() == QLatin1String("OU")
                                                     ? QStringLiteral("OR")
                                                     : QStringLiteral("AND"));
        conditions << connector + QStringLiteral("  ") + *condition;
    }
    // Any failure leaves the body with no WHERE part and hasCriteria false; so does a criteria
    // list that yields no condition.
    if (m_failure == Failure::None && !conditions.isEmpty()) {
        m_hasCriteria = true;
        // The marker is written back, so a later FilterStatement over this body finds and replaces
        // this WHERE part.
        m_filtered << StatementMarkers::Where << QStringLiteral("WHERE ") << conditions;
    }
}

QStringList FilterStatement::probe() const
{
    // Adds a condition that is always false, as AND after an existing WHERE or as a new WHERE
    // otherwise.
    return m_filtered
           + QStringList{m_hasCriteria ? QStringLiteral("AND 1 = 0")
                                       : QStringLiteral("WHERE 1 = 0")};
}

std::optional<QString> FilterStatement::conditionOf(const FilterCriterion &criterion,
                                                    db::FieldType type)
{
    const QString word = criterion.operador.trimmed();
    const auto sqlOperator = sqlOperators().constFind(word);
    if (sqlOperator == sqlOperators().cend()) {
        m_failure = Failure::InvalidCriterion;
        return std::nullopt;
    }
    const QString head = SqlLiteral::identifier(criterion.campo.trimmed()) + QLatin1Char(' ')
                         + *sqlOperator + QLatin1Char(' ');

    // NULO takes no value, so valor1 and valor2 are ignored.
    if (word == QLatin1String("NULO"))
        return head;

    if (word == QLatin1String("DENTRO")) {
        QStringList elements;
        // Splits on commas and types each element: "1, 2,3" gives three values joined with commas
        // inside parentheses; an empty valor1 gives a single empty element.
        for (const QString &element : criterion.valor1.split(QLatin1Char(','))) {
            const std::optional<QString> value = valueOf(element.trimmed(), type);
            if (!value)
                return std::nullopt;
            elements << *value;
        }
        return head + QLatin1Char('(') + elements.join(QLatin1Char(',')) + QLatin1Char(')');
    }

    QString first = criterion.valor1.trimmed();
    // Wildcards are added before valueOf, so a String literal includes them: INICIADO with "AB"
    // becomes the literal of "AB%".
    if (word == QLatin1String("INICIADO"))
        first = first + QLatin1Char('%');
    else if (word == QLatin1String("FINALIZADO"))
        first = QLatin1Char('%') + first;
    else if (word == QLatin1String("CONTENDO"))
        first = QLatin1Char('%') + first + QLatin1Char('%');

    std::optional<QString> value = valueOf(first, type);
    if (!value)
        return std::nullopt;
    // ENTRE joins both values with AND to complete BETWEEN.
    if (word == QLatin1String("ENTRE")) {
        const std::optional<QString> second = valueOf(criterion.valor2.trimmed(), type);
        if (!second)
            return std::nullopt;
        value = *value + QStringLiteral(" AND ") + *second;
    }
    return head + *value;
}

std::optional<QString> FilterStatement::valueOf(const QString &text, db::FieldType type)
{
    // String values never fail; DateTime failures mark InvalidDate, and any other type must parse
    // as a number or marks InvalidCriterion.
    switch (type) {
    case db::FieldType::String:
        return SqlLiteral::text(text);
    case db::FieldType::DateTime:
        if (const std::optional<QDate> date = SqlLiteral::parseDate(text))
            return SqlLiteral::date(*date);
        m_failure = Failure::InvalidDate;
        return std::nullopt;
    default:
        if (const std::optional<QString> number = SqlLiteral::number(text))
            return number;
        m_failure = Failure::InvalidCriterion;
        return std::nullopt;
    }
}

} // namespace korva::framework
