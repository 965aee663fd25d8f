// The detail screen's way to the preview of the CT-e tax group: a button
// after Save, for the rule as it stands on the screen.
#include "cte_rules/list/tf_regrasctedetalhe.h"

#include "cte_rules/rule/rulewindows.h"
#include "cte_rules/rule/simulationtexts.h"
#include "db/query.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"

namespace korva::cte_rules {

void TF_RegrasCTeDetalhe::buildSimulation()
{
    btnSimularCTe = toolBarFrame->addButton(QStringLiteral("btnSimularCTe"),
                                            QStringLiteral("icon_simular"),
                                            Template_Separator2);
    siLang_F_DetailGrid5->addCaption(btnSimularCTe, simulationTexts(SimulationText::Button));
    siLang_F_DetailGrid5->addHint(btnSimularCTe, simulationTexts(SimulationText::ButtonHint));
    framework::connectGuarded(btnSimularCTe, &QToolButton::clicked, this, [this](bool) {
        btnSimularCTeClick();
    });
}

void TF_RegrasCTeDetalhe::btnSimularCTeClick()
{
    // What is being typed counts, as it would for a save.
    ExecutaOnExit();
    showTaxGroupPreview(*MainTable, *this);
}

} // namespace korva::cte_rules
