/*
 * Classifies rule columns for import and export, and adds or removes the apostrophe that keeps a
 * cell from running as a formula.
 */
#include "cte_rules/rulefile.h"

#include "cte_rules/rulecodes.h"

namespace korva::cte_rules {

bool RuleFile::isCode(const QString &column)
{
    for (const RuleCode &code : ruleCodes())
        if (code.field == column)
            return true;
    // Besides the fields of ruleCodes, the two IBS/CBS code columns count as codes.
    return column == QLatin1String("SITUACAO_TRIBUTARIA_IBS_CBS")
           || column == QLatin1String("CLASSIFICACAO_TRIB_IBS_CBS");
}

bool RuleFile::isFlag(const QString &column)
{
    static const QStringList flags = {"REGIME_SIMPLES_ICMS",
                                      "DEDUZIR_VALOR_ICMS_RECEBER",
                                      "ATIVA",
                                      "ICMS_BASE_ZERO"};
    return flags.contains(column);
}

double RuleFile::maximum(const QString &column)
{
    return RegraCTeSql::rateColumns(IbsCbs::Present).contains(column) ? 999.9999 : 9999;
}

namespace {

// Starts like a formula, behind any number of apostrophes.
bool looksLikeFormula(QStringView text)
{
    while (text.startsWith(u'\''))
        text = text.mid(1);
    // Example: "''=1" strips to "=1" and counts; a text of apostrophes only, or an empty one, does
    // not.
    return !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front());
}

} // namespace

QString RuleFile::protectedCell(const QString &value)
{
    return looksLikeFormula(value) ? QLatin1Char('\'') + value : value;
}

QString RuleFile::unprotectedCell(const QString &cell)
{
    // At most one apostrophe goes, and only when the rest still looks like a formula: "''=1" reads
    // "'=1", "'=1" reads "=1", and "'abc" stays as it is.
    return cell.startsWith(u'\'') && looksLikeFormula(QStringView(cell).mid(1)) ? cell.mid(1)
                                                                                : cell;
}

} // namespace korva::cte_rules
