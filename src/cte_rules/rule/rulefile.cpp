/*
 * Answers questions about rule columns when rule files are read and written: a column's kind from
 * the rule catalog, its numeric ceiling, and the guarding of cell text that a spreadsheet could
 * take as a formula, with the reverse step for reading it back.
 */
#include "cte_rules/rule/rulefile.h"

#include "cte_rules/rule/rulecatalog.h"

namespace korva::cte_rules {

namespace {

bool isOfKind(const QString &column, ColumnKind kind)
{
    // A column the catalog does not know has no kind, so isCode and isFlag both answer false for
    // it.
    const RuleColumn *found = RuleCatalog::rule().find(column);
    return found && found->kind == kind;
}

} // namespace

bool RuleFile::isCode(const QString &column)
{
    return isOfKind(column, ColumnKind::Code);
}

bool RuleFile::isFlag(const QString &column)
{
    return isOfKind(column, ColumnKind::Flag);
}

double RuleFile::maximum(const QString &column)
{
    // The rate columns of the layout with IBS/CBS get the lower ceiling; every other column gets
    // 9999.
    return RegraCTeSql::rateColumns(IbsCbs::Present).contains(column) ? 999.9999 : 9999;
}

namespace {

// Starts like a formula, behind any number of apostrophes.
bool looksLikeFormula(QStringView text)
{
    while (text.startsWith(u'\''))
        text = text.mid(1);
    return !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front());
}

} // namespace

QString RuleFile::protectedCell(const QString &value)
{
    // One apostrophe goes in front, whatever is already there: "=SUM" becomes "'=SUM" and "''-1"
    // becomes "'''-1", so unprotectedCell can take exactly one back off.
    return looksLikeFormula(value) ? QLatin1Char('\'') + value : value;
}

QString RuleFile::unprotectedCell(const QString &cell)
{
    // The apostrophe comes off only when the rest still looks like a formula, so a plain "'abc" is
    // read as it stands.
    return cell.startsWith(u'\'') && looksLikeFormula(QStringView(cell).mid(1)) ? cell.mid(1)
                                                                                : cell;
}

} // namespace korva::cte_rules
