// The rules list's way to the health check of all rules: a button before
// Exit and its menu item.
#include "cte_rules/list/tf_regrascte.h"

#include "cte_rules/rule/healthchecktexts.h"
#include "cte_rules/rule/rulewindows.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/menuaction.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"

#include <QMenu>

#include <algorithm>

namespace korva::cte_rules {

void TF_RegrasCTe::buildHealthCheck()
{
    B_Diagnostico = toolBarFrame->addButton(QStringLiteral("B_Diagnostico"),
                                            QStringLiteral("icon_diagnostico"),
                                            Template_Separator3);
    // "Diagnóstico" is wider than a standard button: this one takes the room
    // its caption needs in every language.
    int width = framework::ToolBarButton::Width;
    for (const QString &caption : healthCheckTexts(HealthCheckText::Button)) {
        B_Diagnostico->setText(caption);
        width = std::max(width, B_Diagnostico->sizeHint().width());
    }
    B_Diagnostico->setFixedWidth(width);
    Diagnostico1 = new framework::MenuAction(QStringLiteral("Diagnostico1"),
                                             QKeySequence(Qt::CTRL | Qt::Key_G),
                                             this);
    Diagnostico1->setIcon(B_Diagnostico->icon());
    PopupMenu1->insertAction(N2, Diagnostico1);
    siLang_F_EntryGrid5->addCaption(B_Diagnostico, healthCheckTexts(HealthCheckText::Button));
    siLang_F_EntryGrid5->addCaption(Diagnostico1, healthCheckTexts(HealthCheckText::Button));
    siLang_F_EntryGrid5->addHint(B_Diagnostico, healthCheckTexts(HealthCheckText::ButtonHint));
    framework::connectGuarded(B_Diagnostico, &QToolButton::clicked, this, [this](bool) {
        B_DiagnosticoClick();
    });
    framework::connectGuarded(Diagnostico1, &QAction::triggered, this, [this](bool) {
        B_Diagnostico->click();
    });
}

void TF_RegrasCTe::B_DiagnosticoClick()
{
    showHealthCheck(*this);
}

} // namespace korva::cte_rules
