#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace korva::db {
class DataSet;
}

namespace korva::cte_rules {

// A period of standard rates; a rate not yet fixed by law is empty.
struct StandardRatePeriod
{
    QDate start;
    QDate end; // null: open
    std::optional<double> ibsUf;
    std::optional<double> ibsMun;
    std::optional<double> cbs;

    // "2026", "2027–2028", or "2029–" for an open end.
    QString years() const;
};

// Why a period of standard rates may not be written, and the column at fault.
struct StandardRateRefusal
{
    QString column;
    QString message;
};

// The standard IBS (state and municipal) and CBS rates of each period
// (KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO), in percentage points: a rule taxed in
// full must carry the rates of the period its document is issued in. An empty
// rate is one not yet fixed by law.
struct StandardRates
{
    // The list's query (with the list markers), and the cached updates'
    // statements, keyed by the start.
    static QStringList listQuery();
    static QString insertStatement();
    static QString modifyStatement();
    static QString deleteStatement();
    static const QStringList &rateColumns();

    // The first reason the period in `row` (DATA_INICIO, DATA_FIM and the
    // rates) may not be written: no start, an end before its start, a rate
    // outside 0 to 100, or days another stored period covers. A period being
    // changed is found by its old start and not compared with itself.
    static std::optional<StandardRateRefusal> refusal(const db::DataSet &row);

    // The period `day` falls in; none when no period holds it.
    static std::optional<StandardRatePeriod> on(const QDate &day);
};

} // namespace korva::cte_rules
