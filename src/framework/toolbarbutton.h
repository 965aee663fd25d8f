#pragma once

#include <QToolButton>

namespace korva::framework {

// The flat 65-pixel tool-bar button of every screen: its picture above a
// bold navy caption; the popup-menu item that clicks it shows the same
// picture. View-only mode recognises buttons by this exact class.
class ToolBarButton : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int Width = 65;
    // Room for the picture over one line of the caption.
    static constexpr int Height = 38;
    static constexpr int IconSize = 16;

    // `picture` names a file of toolbaricons.qrc without extension ("icon_novo").
    ToolBarButton(const QString &objectName, const QString &picture, QWidget *parent);

    // A picture of toolbaricons.qrc by name ("icon_pesquisa"), at 1x and 2x;
    // read once and shared by every button that shows it.
    static QIcon picture(const QString &name);
    // The font every tool-bar caption uses.
    static QFont captionFont();
    // The buttons' look, set once on the bar that holds them: a sheet per
    // button would be parsed and applied button by button.
    static QString barStyleSheet();
};

} // namespace korva::framework
