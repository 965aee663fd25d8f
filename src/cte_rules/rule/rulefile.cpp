#include "cte_rules/rule/rulefile.h"

#include "cte_rules/rule/rulecodes.h"

namespace korva::cte_rules {

bool RuleFile::isCode(const QString &column)
{
    for (const RuleCode &code : ruleCodes())
        if (code.field == column)
            return true;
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

} // namespace korva::cte_rules
