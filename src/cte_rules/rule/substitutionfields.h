#pragma once

#include <QString>

#include <vector>

namespace korva::cte_rules {

// A field an observation may carry for the document to fill in: a
// placeholder ("<sub_cnpj>") or a message mark ("<<sub_mensagem>>"), which
// comes in pairs around the text meant for one case.
struct SubstitutionField
{
    const char *field;
    const char *meaning; // UTF-8
    // What a preview shows for a placeholder; marks have none.
    const char *sample;

    bool isMark() const { return field[0] == '<' && field[1] == '<'; }
};

// The thirteen fields, in the order the lookup lists them.
const std::vector<SubstitutionField> &substitutionFields();

} // namespace korva::cte_rules
