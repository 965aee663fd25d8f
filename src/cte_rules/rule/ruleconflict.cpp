/*
 * Supplies the stored-row check for CT-e rules: the rule table, its key column and a describe
 * callback that builds the message. describe gets the rule's key and whether the row was deleted,
 * reads the newest history entry for that rule to name the user and the time, and fills the
 * deleted or changed text in the active language.
 */
#include "cte_rules/rule/ruleconflict.h"

#include "db/modulequery.h"
#include "framework/core/formtranslation.h"

namespace korva::cte_rules {

namespace {

using Texts = framework::FormTranslation::Texts;

// Each Texts holds the message in Portuguese, Spanish and English, in that order; %1 is the rule
// number, %2 the user and %3 the date and time.
const Texts changedText
        = {"A regra %1 foi alterada por %2 em %3 depois que você a abriu. Suas alterações não "
           "foram gravadas; feche e abra a regra para ver a versão atual.",
           "La regla %1 fue modificada por %2 el %3 después de que usted la abrió. Sus cambios no "
           "fueron grabados; cierre y abra la regla para ver la versión actual.",
           "Rule %1 was changed by %2 on %3 after you opened it. Your changes were not saved; "
           "close and open the rule to see the current version."};

const Texts deletedText
        = {"A regra %1 foi excluída por %2 em %3 depois que você a abriu. Suas alterações não "
           "foram gravadas; feche a tela para ver a lista atual.",
           "La regla %1 fue eliminada por %2 el %3 después de que usted la abrió. Sus cambios no "
           "fueron grabados; cierre la pantalla para ver la lista actual.",
           "Rule %1 was deleted by %2 on %3 after you opened it. Your changes were not saved; "
           "close the screen to see the current list."};

QString describe(const QVariant &rule, bool deleted)
{
    // The latest change is the other session's: this one wrote nothing yet.
    db::ModuleQuery latest({QStringLiteral("SELECT USUARIO, DATA_HORA"),
                            QStringLiteral("  FROM KORVA_FIS.CTE_REGRA_HISTORICO"),
                            QStringLiteral(" WHERE ID_CTE_REGRA = :ID"),
                            QStringLiteral(" ORDER BY NUMERO_ALTERACAO DESC")});
    latest.ParamByName(QStringLiteral("ID")).setValue(rule);
    // Only the current row is read after Open, which the descending NUMERO_ALTERACAO order makes
    // the highest-numbered change.
    latest.Open();
    const QString who = latest.FieldByName(QStringLiteral("USUARIO")).AsString();
    // Formatted as day/month/year and 24-hour hours:minutes.
    const QString when = latest.FieldByName(QStringLiteral("DATA_HORA"))
                                 .AsDateTime()
                                 .toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return framework::FormTranslation::inActiveLanguage(deleted ? deletedText : changedText)
            .arg(rule.toString(), who, when);
}

} // namespace

framework::StoredRowCheck ruleStoredRowCheck()
{
    // The table, the key column and the message builder, in the order StoredRowCheck's initializer
    // takes them.
    return {QStringLiteral("KORVA_FIS.CTE_REGRA"), QStringLiteral("ID_CTE_REGRA"), describe};
}

} // namespace korva::cte_rules
