#pragma once

#include <QObject>

namespace korva::framework {
class MenuAction;
class ToolBarButton;
} // namespace korva::framework

namespace korva::cte_rules {

class RuleImport;
class TF_RegrasCTe;

// The rules list's tools besides the generic ones, each a tool-bar button
// with its menu item: copy the current rule into a new one, its history, and
// the export and import of rules as files (moving them between companies
// and databases).
class RegrasCTeTools : public QObject
{
    Q_OBJECT
public:
    explicit RegrasCTeTools(TF_RegrasCTe &list);

    framework::ToolBarButton *B_Copiar;
    framework::ToolBarButton *B_Historico;
    framework::ToolBarButton *B_Exportar;
    framework::ToolBarButton *B_Importar;
    framework::MenuAction *Copiar1;
    framework::MenuAction *Historico1;
    framework::MenuAction *Exportar1;
    framework::MenuAction *Importar1;

    // As the list's own buttons: by the user's insert right and the rows.
    void Ativa_Desativa_Botoes();

private:
    void addButtons();
    void translate();
    void B_CopiarClick();
    void B_HistoricoClick();
    void B_ExportarClick();
    void B_ImportarClick();
    // False when the user cancelled the reading.
    bool readWithProgress(RuleImport &import, const QString &path);
    // The rows a user selected, when more than one; otherwise every row listed.
    std::vector<int> rowsToExport() const;

    TF_RegrasCTe &m_list;
};

} // namespace korva::cte_rules
