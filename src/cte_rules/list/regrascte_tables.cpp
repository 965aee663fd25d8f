// The rules list's way to the tax tables its rules are checked against: menu
// items only, shown where the host's schema has the table.
#include "cte_rules/list/regrascte_tools.h"

#include "cte_rules/rule/rulelist.h"
#include "cte_rules/rule/rulewindows.h"
#include "cte_rules/rule/classificationtexts.h"
#include "cte_rules/rule/ibscbsschema.h"
#include "cte_rules/rule/standardratetexts.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/menuaction.h"
#include "framework/tf_entrygrid5.h"

#include <QMenu>

namespace korva::cte_rules {

// Adds the two tax-table items before the N2 separator of the list's popup menu, registers each
// caption with the form's translation, and opens each window on the list's window when triggered.
void RegrasCTeTools::addTableItems()
{
    // The items are hidden, not left out, when the host schema lacks the IBS/CBS dates, so
    // AtualizarClassificacoes1 always exists for Ativa_Desativa_Botoes to enable or disable.
    const bool shown = ibsCbsDatesInHostSchema();
    const auto add = [&](const char *name,
                         const framework::FormTranslation::Texts &caption,
                         void (*open)(QWidget &)) {
        auto *item = new framework::MenuAction(QLatin1String(name), QKeySequence(), &m_screen);
        m_screen.PopupMenu1->insertAction(m_screen.N2, item);
        m_screen.siLang_F_EntryGrid5->addCaption(item, caption);
        item->setVisible(shown);
        framework::connectGuarded(item, &QAction::triggered, this, [this, open](bool) {
            // The list's window is fetched each time the item is triggered, not when the item is
            // built.
            open(m_list.listWindow());
        });
        return item;
    };
    AliquotasIbsCbs1 = add("AliquotasIbsCbs1",
                           standardRateTexts(StandardRateText::MenuCaption),
                           showStandardRates);
    AtualizarClassificacoes1 = add("AtualizarClassificacoes1",
                                   classificationTexts(ClassificationText::MenuCaption),
                                   updateClassifications);
}

} // namespace korva::cte_rules
