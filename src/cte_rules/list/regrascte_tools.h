#pragma once

#include <QObject>

namespace korva::framework {
class MenuAction;
class TF_EntryGrid5;
class ToolBarButton;
} // namespace korva::framework

namespace korva::cte_rules {

class RuleList;

// The rules list's tools besides the generic ones, each a tool-bar button
// with its menu item: copy the current rule into a new one, its history, the
// mass change of rules from a day, and the export and import of rules as
// files (moving them between companies and databases). They sit on the list's tool bar and menu and
// reach the rules through what the list offers (RuleList).
class RegrasCTeTools : public QObject
{
    Q_OBJECT
public:
    RegrasCTeTools(framework::TF_EntryGrid5 &screen, RuleList &list);

    framework::ToolBarButton *B_Copiar;
    framework::ToolBarButton *B_Historico;
    framework::ToolBarButton *B_AlteracaoLote;
    framework::ToolBarButton *B_Exportar;
    framework::ToolBarButton *B_Importar;
    framework::MenuAction *Copiar1;
    framework::MenuAction *Historico1;
    framework::MenuAction *AlteracaoLote1;
    framework::MenuAction *Exportar1;
    framework::MenuAction *Importar1;
    // The tax tables the rules are checked against (regrascte_tables.cpp).
    framework::MenuAction *AliquotasIbsCbs1;
    framework::MenuAction *AtualizarClassificacoes1;

    // As the list's own buttons: by the user's insert right and the rows.
    void Ativa_Desativa_Botoes();

private:
    void addButtons();
    void translate();
    void addTableItems();

    framework::TF_EntryGrid5 &m_screen;
    RuleList &m_list;
};

} // namespace korva::cte_rules
