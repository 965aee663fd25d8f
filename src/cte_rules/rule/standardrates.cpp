/*
 * Validates and looks up the periods of standard IBS and CBS rates in
 * KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO, where DATA_INICIO identifies each period. The list query and
 * the insert, update and delete statements serve a form's cached updates. Update and delete locate
 * the row by :OLD_DATA_INICIO, so a period's start can itself be changed. refusal runs its checks
 * in a fixed order, stops at the first failure, and ends with a query for a stored period that
 * overlaps the row. on returns the period that holds a given day.
 */
#include "cte_rules/rule/standardrates.h"

#include "cte_rules/rule/standardratetexts.h"
#include "db/dataset.h"
#include "db/field.h"
#include "db/modulequery.h"

#include <QVariant>

namespace korva::cte_rules {

namespace {

using T = StandardRateText;

// The column order matters. on reads the fields by position: 0 and 1 are the dates, 2 to 4 are the
// rates, and FUNDAMENTO is left unread. insertStatement binds its values in this same order.
const QString kColumns = QStringLiteral(
        "DATA_INICIO, DATA_FIM, ALIQUOTA_IBS_UF, ALIQUOTA_IBS_MUN, ALIQUOTA_CBS, FUNDAMENTO");

// A null column becomes an invalid QDate, which refusal treats as a missing start or an open end.
// Any time of day stored with the value is dropped.
QDate dayOf(const db::Field &field)
{
    return field.IsNull() ? QDate() : field.AsDateTime().date();
}

// A valid day prints as, for example, "05/03/2027". An invalid day, which stands for an open end,
// prints as the OpenEnd text in the active language.
QString dayText(const QDate &day)
{
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy"))
                         : standardRateText(T::OpenEnd);
}

// The first stored period, other than the one that started on `own`, that
// shares a day with start..end (no end: open).
std::optional<std::pair<QDate, QDate>> overlapping(const QDate &start,
                                                   const QDate &end,
                                                   const QDate &own)
{
    // Both ends are inclusive. A stored period ending 31/12/2026 overlaps a new one starting that
    // same day, but not one starting 01/01/2027. For a new period of 01/01/2027 to 31/12/2028, a
    // stored open period from 01/06/2028 meets both conditions, and it is the first one reported
    // because the rows are ordered by DATA_INICIO.
    QStringList lines = {QStringLiteral("select /*PRG# 9105*/ DATA_INICIO, DATA_FIM"),
                         QStringLiteral("  from KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO"),
                         QStringLiteral(" where (DATA_FIM is null or DATA_FIM >= :INICIO)")};
    // With no end the new period is open, so any stored period still running on or after its start
    // overlaps it, whatever that period's own start.
    if (end.isValid())
        lines << QStringLiteral("   and DATA_INICIO <= :FIM");
    // For an edited period, its old start leaves its own stored row out of the check, since the
    // start is the key. An insert passes an invalid date and so is checked against every row.
    if (own.isValid())
        lines << QStringLiteral("   and DATA_INICIO <> :PROPRIO");
    lines << QStringLiteral(" order by DATA_INICIO");
    db::ModuleQuery query(lines);
    query.ParamByName(QStringLiteral("INICIO")).setAsDateTime(start.startOfDay());
    if (end.isValid())
        query.ParamByName(QStringLiteral("FIM")).setAsDateTime(end.startOfDay());
    if (own.isValid())
        query.ParamByName(QStringLiteral("PROPRIO")).setAsDateTime(own.startOfDay());
    query.Open();
    if (query.IsEmpty())
        return std::nullopt;
    return std::pair{dayOf(query.Fields(0)), dayOf(query.Fields(1))};
}

} // namespace

QStringList StandardRates::listQuery()
{
    return {QStringLiteral("SELECT /*PRG# 9105*/ * FROM ("),
            QStringLiteral("SELECT %1").arg(kColumns),
            QStringLiteral("  FROM KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO ORDER BY DATA_INICIO"),
            QStringLiteral(")")};
}

QString StandardRates::insertStatement()
{
    return QStringLiteral("insert /*PRG# 9105*/ into KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO (%1) "
                          "values (:DATA_INICIO, :DATA_FIM, :ALIQUOTA_IBS_UF, :ALIQUOTA_IBS_MUN, "
                          ":ALIQUOTA_CBS, :FUNDAMENTO)")
            .arg(kColumns);
}

QString StandardRates::modifyStatement()
{
    return QStringLiteral(
            "update /*PRG# 9105*/ KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO set DATA_INICIO = "
            ":DATA_INICIO, DATA_FIM = :DATA_FIM, ALIQUOTA_IBS_UF = :ALIQUOTA_IBS_UF, "
            "ALIQUOTA_IBS_MUN = :ALIQUOTA_IBS_MUN, ALIQUOTA_CBS = :ALIQUOTA_CBS, FUNDAMENTO = "
            ":FUNDAMENTO where DATA_INICIO = :OLD_DATA_INICIO");
}

QString StandardRates::deleteStatement()
{
    return QStringLiteral("delete /*PRG# 9105*/ from KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO "
                          "where DATA_INICIO = :OLD_DATA_INICIO");
}

const QStringList &StandardRates::rateColumns()
{
    static const QStringList columns = {QStringLiteral("ALIQUOTA_IBS_UF"),
                                        QStringLiteral("ALIQUOTA_IBS_MUN"),
                                        QStringLiteral("ALIQUOTA_CBS")};
    return columns;
}

std::optional<StandardRateRefusal> StandardRates::refusal(const db::DataSet &row)
{
    const db::Field &startField = row.FieldByName(QStringLiteral("DATA_INICIO"));
    const QDate start = dayOf(startField);
    const QDate end = dayOf(row.FieldByName(QStringLiteral("DATA_FIM")));
    if (!start.isValid())
        return StandardRateRefusal{QStringLiteral("DATA_INICIO"), standardRateText(T::StartMissing)};
    // An end equal to the start passes, which gives a one-day period.
    if (end.isValid() && end < start)
        return StandardRateRefusal{QStringLiteral("DATA_FIM"),
                                   standardRateText(T::EndBeforeStart)
                                           .arg(dayText(start), dayText(end))};
    // The names line up by index with rateColumns(): state IBS, then municipal IBS, then CBS. A
    // null rate passes. The bounds 0 and 100 are themselves accepted, while 100.5 in ALIQUOTA_CBS
    // yields RateOutOfRange naming "CBS".
    const char *const names[] = {"IBS UF", "IBS municipal", "CBS"};
    for (qsizetype i = 0; i < rateColumns().size(); ++i) {
        const db::Field &rate = row.FieldByName(rateColumns().at(i));
        if (!rate.IsNull() && (rate.AsFloat() < 0 || rate.AsFloat() > 100))
            return StandardRateRefusal{rateColumns().at(i),
                                       standardRateText(T::RateOutOfRange)
                                               .arg(QLatin1String(names[i]))};
    }
    const QDate own = row.state() == db::DataSet::State::Insert
                              ? QDate()
                              : startField.OldValue().toDateTime().date();
    if (const auto other = overlapping(start, end, own))
        return StandardRateRefusal{QStringLiteral("DATA_INICIO"),
                                   standardRateText(T::Overlap)
                                           .arg(dayText(start),
                                                dayText(end),
                                                dayText(other->first),
                                                dayText(other->second))};
    return std::nullopt;
}

QString StandardRatePeriod::years() const
{
    const QString first = QString::number(start.year());
    if (!end.isValid())
        return first + QStringLiteral("–");
    // Only the years are compared, so both 01/01/2027 to 31/12/2027 and 01/03/2027 to 30/06/2027
    // give "2027".
    return end.year() == start.year() ? first
                                      : first + QStringLiteral("–") + QString::number(end.year());
}

std::optional<StandardRatePeriod> StandardRates::on(const QDate &day)
{
    db::ModuleQuery query({QStringLiteral("select /*PRG# 9105*/ %1").arg(kColumns),
                           QStringLiteral("  from KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO"),
                           QStringLiteral(" where DATA_INICIO <= :DIA"),
                           QStringLiteral("   and (DATA_FIM is null or DATA_FIM >= :DIA)")});
    query.ParamByName(QStringLiteral("DIA")).setAsDateTime(day.startOfDay());
    query.Open();
    // The query has no ordering, so if stored periods overlap, the row read is whichever one comes
    // back first.
    if (query.IsEmpty())
        return std::nullopt;
    const auto rate = [&query](int column) -> std::optional<double> {
        const db::Field &field = query.Fields(column);
        // A null rate column gives an empty optional rather than 0.
        return field.IsNull() ? std::nullopt : std::optional(field.AsFloat());
    };
    return StandardRatePeriod{dayOf(query.Fields(0)),
                              dayOf(query.Fields(1)),
                              rate(2),
                              rate(3),
                              rate(4)};
}

} // namespace korva::cte_rules
