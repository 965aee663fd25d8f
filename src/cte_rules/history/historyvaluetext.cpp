/*
 * Turns a value kept in a rule's change history into the text the rule screens would show,
 * choosing the treatment by the column's kind. The name-based text() looks the column up in the
 * rule catalog and falls back to a plain text column, then hands over to the RuleColumn-based
 * text(). That one formats rates, flags, the DIFAL calculation form and code columns. Code columns
 * go through codeTableOf and codeWithDescription, which caches each shown text in m_descriptions,
 * so one object queries the database once per column and code.
 */
#include "cte_rules/history/historyvaluetext.h"

#include "cte_rules/rule/ibscbsfacts.h"
#include "cte_rules/rule/regracte_sql.h"
#include "cte_rules/rule/rulecodes.h"
#include "cte_rules/rule/rulecatalog.h"
#include "db/displayformat.h"
#include "routines/rotinas.h"

namespace korva::cte_rules {

namespace {

// Where a code column's descriptions live: the table, the column holding the code and the column
// holding its text.
struct CodeTable
{
    QString table;
    QString keyColumn;
    QString descriptionColumn;
};

// The table a code column points into, with the IBS/CBS codes.
std::optional<CodeTable> codeTableOf(const QString &column)
{
    // The rule codes are searched first, so a field listed there wins over the two IBS/CBS columns
    // below; any other column yields nullopt and shows as a bare code.
    for (const RuleCode &code : ruleCodes())
        if (code.field == column)
            return CodeTable{code.table, code.keyColumn, code.descriptionColumn};
    if (column == QLatin1String("SITUACAO_TRIBUTARIA_IBS_CBS"))
        return CodeTable{QLatin1String(IbsCbsTables::kSituationTable),
                         QLatin1String(IbsCbsTables::kSituationKey),
                         QStringLiteral("DESCRICAO")};
    if (column == QLatin1String("CLASSIFICACAO_TRIB_IBS_CBS"))
        return CodeTable{QLatin1String(IbsCbsTables::kClassificationTable),
                         QLatin1String(IbsCbsTables::kClassificationKey),
                         QStringLiteral("DESCRICAO")};
    return std::nullopt;
}

} // namespace

QString HistoryValueText::text(const QString &column, const QVariant &value)
{
    // A column the module does not know reads as text.
    static const RuleColumn unknown{"",
                                    ColumnKind::Text,
                                    ColumnGroup::Header,
                                    NullRule::Keep,
                                    NewRuleValue::Empty,
                                    {}};
    // A name the catalog lacks falls back to the static text column, which only loses its line
    // breaks.
    const RuleColumn *known = RuleCatalog::rule().find(column);
    return text(known ? *known : unknown, value);
}

QString HistoryValueText::text(const RuleColumn &column, const QVariant &value)
{
    // A null value gives an empty string, which callers may replace with their own empty caption.
    if (value.isNull())
        return {};
    const QString stored = value.toString();
    const QString name = QLatin1String(column.name);
    switch (column.kind) {
    case ColumnKind::Rate: {
        // The history keeps numbers with a point, as the server writes them.
        bool isNumber = false;
        const double rate = stored.toDouble(&isNumber);
        return isNumber ? db::DisplayFormat::formatNumber(rate, RegraCTeSql::rateDisplayFormat())
                        : stored;
    }
    case ColumnKind::Flag:
        // Only exactly "1" and "0" are translated; any other stored flag passes through unchanged.
        return stored == QLatin1String("1")   ? QStringLiteral("Sim")
               : stored == QLatin1String("0") ? QStringLiteral("Não")
                                              : stored;
    case ColumnKind::Letter:
        // Only FORMA_CALCULO_DIFAL has captions, and only for U and D; every other letter shows as
        // stored.
        if (name == QLatin1String("FORMA_CALCULO_DIFAL"))
            return stored == QLatin1String("U")   ? QStringLiteral("Base Única (Por Fora)")
                   : stored == QLatin1String("D") ? QStringLiteral("Base Dupla (Por Dentro)")
                                                  : stored;
        return stored;
    case ColumnKind::Code:
        // codeWithDescription dereferences codeTableOf's result, so it is reached only after this
        // check finds a table.
        if (codeTableOf(name))
            return codeWithDescription(name, stored);
        return stored;
    case ColumnKind::Key:
    case ColumnKind::Text:
        break;
    }
    // An observation's line breaks would hide its later lines in a grid row.
    return QString(stored).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
}

QString HistoryValueText::codeWithDescription(const QString &column, const QString &code)
{
    // A column and a code joined by a newline, e.g. "X\n01", keep equal codes of different columns
    // apart in the cache.
    const QString key = column + QLatin1Char('\n') + code;
    const auto known = m_descriptions.constFind(key);
    if (known != m_descriptions.constEnd())
        return *known;
    const CodeTable table = *codeTableOf(column);
    // A code no longer registered still shows what it was.
    const QVariant description = routines::BuscaCampo(table.table,
                                                      table.descriptionColumn,
                                                      table.keyColumn,
                                                      {},
                                                      code);
    // A found description gives e.g. "01 - text"; a null lookup leaves the bare code, and that
    // result is cached too, so it is not looked up again.
    const QString shown = description.isNull()
                                  ? code
                                  : code + QStringLiteral(" - ") + description.toString();
    m_descriptions.insert(key, shown);
    return shown;
}

} // namespace korva::cte_rules
