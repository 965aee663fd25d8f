/*
 * Turns the fixed frame into a resizable simple screen with one exit. The tool-bar button, its
 * popup-menu item and the Esc key all lead to B_SairClick, which closes the dialog. Captions and
 * hints are registered per language, and Enter moves focus like Tab.
 */
#include "framework/tf_single_form5.h"

#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/enterastab.h"
#include "framework/menuaction.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"

#include <QApplication>
#include <QMenu>

namespace korva::framework {

TF_Single_Form5::TF_Single_Form5(QWidget *parent)
    : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // The base fixed the size; clearing both bounds lets this screen be resized again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Only the minimize and close hints are set, so no maximize button is requested.
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette colours = palette();
    // Black text replaces the white the base set.
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);

    B_Sair = toolBarFrame()->addButton(QStringLiteral("B_Sair"), QStringLiteral("icon_sair"));
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new MenuAction(QStringLiteral("Sair1"), QKeySequence(Qt::Key_Escape), this);
    PopupMenu3->addAction(Sair1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click anywhere on the form opens the menu at the pointer, mapped from widget to
    // screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu3->popup(mapToGlobal(at));
    });

    // Each item gets one text per language, in the same language order for every entry; & marks
    // the mnemonic letter.
    auto *translation = new FormTranslation(QStringLiteral("siLang_F_Single_Form5"), this);
    translation->addCaption(B_Sair,
                            {QStringLiteral("&Sair"),
                             QStringLiteral("&Salir"),
                             QStringLiteral("E&xit")});
    translation->addCaption(Sair1,
                            {QStringLiteral("&Sair"),
                             QStringLiteral("&Salir"),
                             QStringLiteral("E&xit")});
    translation->addHint(B_Sair,
                         {QStringLiteral("Fechar a tela"),
                          QStringLiteral("Cerrar la pantalla"),
                          QStringLiteral("Close the screen")});

    connectGuarded(B_Sair, &QToolButton::clicked, this, [this](bool) { B_SairClick(); });
    connectGuarded(Sair1, &QAction::triggered, this, [this](bool) { Sair1Click(); });
    new EnterAsTab(this, EnterAsTab::TableView::KeepsEnter);
    FormCreate();
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    // The item clicks the button instead of closing directly, so an override of B_SairClick also
    // serves the menu and Esc, and a disabled button makes the item do nothing as well.
    B_Sair->click();
}

void TF_Single_Form5::FormCreate()
{
    // Lets pending events be handled once before construction returns.
    QApplication::processEvents();
}

} // namespace korva::framework
