#pragma once

#include <QDate>
#include <QString>

#include <vector>

namespace korva::cte_rules {

// The lookup button of each code edit of the rule detail screen and the
// list its lookup dialog shows ("Código", "Descrição").
struct CodeLookup
{
    QString button;
    QString edit;
    QString statement;
};

const std::vector<CodeLookup> &codeLookups();

// The IBS/CBS situations, and the classifications of `situation` that the
// CT-e may carry, valid on `validOn` when the host's table has their dates
// (null: whatever their dates).
QString ibsCbsSituationsStatement();
QString ibsCbsClassificationsStatement(const QString &situation, const QDate &validOn);

// The substitution fields an observation may carry ("Campo", "Significado").
QString substitutionFieldsStatement();

} // namespace korva::cte_rules
