/*
 * Adds the rules list's extra tools (copy, history, mass change, export and import) to the
 * screen's tool bar and popup menu, and wires them. The constructor first builds the buttons and
 * menu items, then gives them their texts and adds the tax-table items. It then hides history and
 * mass change where the host schema lacks their tables. Last, it connects each button to its
 * handler and makes each menu item click its button, so both paths share one handler.
 * Ativa_Desativa_Botoes sets each tool's enabled state from the screen's New and Edit buttons and
 * from the rows shown.
 */
#include "cte_rules/list/regrascte_tools.h"

#include "cte_rules/rule/rulehistory.h"
#include "cte_rules/rule/masschangetexts.h"
#include "cte_rules/rule/rulelist.h"
#include "cte_rules/rule/ruletooltexts.h"
#include "cte_rules/rule/ruleversions.h"
#include "cte_rules/rule/rulewindows.h"
#include "db/query.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/menuaction.h"
#include "framework/tf_entrygrid5.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"

#include <QMenu>

#include <algorithm>

namespace korva::cte_rules {

using framework::connectGuarded;
using T = RuleToolText;

RegrasCTeTools::RegrasCTeTools(framework::TF_EntryGrid5 &screen, RuleList &list)
    : QObject(&screen)
    , m_screen(screen)
    , m_list(list)
{
    // The order matters: translate and the visibility lines below use the buttons and items that
    // addButtons creates.
    addButtons();
    translate();
    addTableItems();
    B_Historico->setVisible(RuleHistory::inHostSchema());
    // isVisibleTo the screen reads the button's own visibility, so the menu item follows it even
    // before the screen is shown.
    Historico1->setVisible(B_Historico->isVisibleTo(&m_screen));
    // Versions from a day need the host's version table.
    B_AlteracaoLote->setVisible(RuleVersions::inHostSchema());
    AlteracaoLote1->setVisible(B_AlteracaoLote->isVisibleTo(&m_screen));

    connectGuarded(B_Copiar, &QToolButton::clicked, this, [this](bool) {
        m_list.copyCurrentRule();
    });
    connectGuarded(B_Historico, &QToolButton::clicked, this, [this](bool) {
        showRuleHistory(m_list);
    });
    connectGuarded(B_AlteracaoLote, &QToolButton::clicked, this, [this](bool) {
        changeRulesInBulk(m_list);
    });
    connectGuarded(B_Exportar, &QToolButton::clicked, this, [this](bool) { exportRules(m_list); });
    connectGuarded(B_Importar, &QToolButton::clicked, this, [this](bool) { importRules(m_list); });
    const std::pair<framework::MenuAction *, framework::ToolBarButton *> items[]
            = {{Copiar1, B_Copiar},
               {Historico1, B_Historico},
               {AlteracaoLote1, B_AlteracaoLote},
               {Exportar1, B_Exportar},
               {Importar1, B_Importar}};
    // A menu item only clicks its button, and Qt ignores a click on a disabled button. A disabled
    // tool therefore does nothing from either path.
    for (const auto &[item, button] : items)
        connectGuarded(item, &QAction::triggered, this, [button](bool) { button->click(); });
}

void RegrasCTeTools::addButtons()
{
    framework::ToolBarFrame &bar = *m_screen.toolBarFrame;
    // Copy beside New, Edit and Delete; the others before Exit.
    B_Copiar = bar.addButton(QStringLiteral("B_Copiar"),
                             QStringLiteral("icon_copiar"),
                             m_screen.Template_Separator2);
    B_Historico = bar.addButton(QStringLiteral("B_Historico"),
                                QStringLiteral("icon_historico"),
                                m_screen.Template_Separator3);
    B_AlteracaoLote = bar.addButton(QStringLiteral("B_AlteracaoLote"),
                                    QStringLiteral("icon_altera"),
                                    m_screen.Template_Separator3);
    // Each of these lands before Template_Separator3 in the order added, so this separator falls
    // between mass change and export.
    bar.addSeparator(QStringLiteral("Template_Separator4"), 8, true, m_screen.Template_Separator3);
    B_Exportar = bar.addButton(QStringLiteral("B_Exportar"),
                               QStringLiteral("icon_exportar"),
                               m_screen.Template_Separator3);
    B_Importar = bar.addButton(QStringLiteral("B_Importar"),
                               QStringLiteral("icon_importar"),
                               m_screen.Template_Separator3);

    QMenu *menu = m_screen.PopupMenu1;
    // Each menu item is bound to its button and shortcut; copy goes at N1 and the rest at N2.
    Copiar1 = framework::addMenuItem(menu,
                                     QStringLiteral("Copiar1"),
                                     QKeySequence(Qt::CTRL | Qt::Key_D),
                                     B_Copiar,
                                     &m_screen,
                                     m_screen.N1);
    Historico1 = framework::addMenuItem(menu,
                                        QStringLiteral("Historico1"),
                                        QKeySequence(Qt::CTRL | Qt::Key_H),
                                        B_Historico,
                                        &m_screen,
                                        m_screen.N2);
    AlteracaoLote1 = framework::addMenuItem(menu,
                                            QStringLiteral("AlteracaoLote1"),
                                            QKeySequence(Qt::CTRL | Qt::Key_L),
                                            B_AlteracaoLote,
                                            &m_screen,
                                            m_screen.N2);
    Exportar1 = framework::addMenuItem(menu,
                                       QStringLiteral("Exportar1"),
                                       QKeySequence(Qt::CTRL | Qt::Key_E),
                                       B_Exportar,
                                       &m_screen,
                                       m_screen.N2);
    Importar1 = framework::addMenuItem(menu,
                                       QStringLiteral("Importar1"),
                                       QKeySequence(Qt::CTRL | Qt::Key_I),
                                       B_Importar,
                                       &m_screen,
                                       m_screen.N2);
}

// Copy, history, export and import each share one caption between button and menu item, plus a
// button hint. The mass-change texts come from their own table, so they are added apart.
void RegrasCTeTools::translate()
{
    framework::FormTranslation &t = *m_screen.siLang_F_EntryGrid5;
    const struct
    {
        framework::ToolBarButton *button;
        framework::MenuAction *item;
        RuleToolText caption;
        RuleToolText hint;
    } tools[] = {{B_Copiar, Copiar1, T::CopyCaption, T::CopyHint},
                 {B_Historico, Historico1, T::HistoryCaption, T::HistoryHint},
                 {B_Exportar, Exportar1, T::ExportCaption, T::ExportHint},
                 {B_Importar, Importar1, T::ImportCaption, T::ImportHint}};
    for (const auto &tool : tools) {
        t.addCaption(tool.button, ruleToolTexts(tool.caption));
        t.addCaption(tool.item, ruleToolTexts(tool.caption));
        t.addHint(tool.button, ruleToolTexts(tool.hint));
    }
    t.addCaption(B_AlteracaoLote, massChangeTexts(MassChangeText::ToolCaption));
    t.addCaption(AlteracaoLote1, massChangeTexts(MassChangeText::ToolCaption));
    t.addHint(B_AlteracaoLote, massChangeTexts(MassChangeText::ToolHint));
    // A caption wider than the standard button widens it, in every language.
    const auto fitCaption = [this] {
        B_AlteracaoLote->setFixedWidth(
                std::max(framework::ToolBarButton::Width, B_AlteracaoLote->sizeHint().width()));
    };
    fitCaption();
    // The width is fitted again after each language is applied, since the new caption changes
    // sizeHint.
    connect(&t, &framework::FormTranslation::languageApplied, this, fitCaption);
}

// Copy needs the insert right (New enabled) and rows. Mass change needs the edit right (Edit
// enabled) and rows. Export needs only rows, and import only the insert right. Each menu item
// copies its button's state.
void RegrasCTeTools::Ativa_Desativa_Botoes()
{
    const db::Query &rules = m_list.shownRules();
    // A closed query counts as having no rows, and RecordCount is read only when the query is
    // active.
    const bool hasRows = rules.Active() && rules.RecordCount() > 0;
    const bool mayInsert = m_screen.B_Novo->isEnabled();
    B_Copiar->setEnabled(mayInsert && hasRows);
    B_AlteracaoLote->setEnabled(m_screen.B_Altera->isEnabled() && hasRows);
    AlteracaoLote1->setEnabled(B_AlteracaoLote->isEnabled());
    B_Exportar->setEnabled(hasRows);
    B_Importar->setEnabled(mayInsert);
    Copiar1->setEnabled(B_Copiar->isEnabled());
    Exportar1->setEnabled(B_Exportar->isEnabled());
    Importar1->setEnabled(B_Importar->isEnabled());
    // The classifications are written as the rules are: by whoever may add.
    AtualizarClassificacoes1->setEnabled(mayInsert);
}

} // namespace korva::cte_rules
