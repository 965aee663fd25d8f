#pragma once

#include "framework/tf_global_form5.h"

class QMenu;

namespace korva::framework {

class MenuAction;
class ToolBarButton;

// A simple screen with the exit button: Esc closes it through `B_Sair`, and
// Enter moves to the next field except in grids and multi-line texts.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

    ToolBarButton *B_Sair;
    QMenu *PopupMenu3;
    MenuAction *Sair1;

protected:
    virtual void B_SairClick();
    void Sair1Click();
    void FormCreate();
};

} // namespace korva::framework
