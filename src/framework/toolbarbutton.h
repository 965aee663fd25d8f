#pragma once

#include <QToolButton>

namespace korva::framework {

// The flat 65 × 26 tool-bar button of every screen: a bold navy caption; its
// picture is shown by the popup-menu item that clicks it. View-only mode
// recognises buttons by this exact class.
class ToolBarButton : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int Width = 65;
    static constexpr int Height = 26;

    // `picture` names a file of toolbaricons.qrc without extension ("icon_novo").
    ToolBarButton(const QString &objectName, const QString &picture, QWidget *parent);

    // The font every tool-bar caption uses.
    static QFont captionFont();
    // The buttons' look, set once on the bar that holds them: a sheet per
    // button would be parsed and applied button by button.
    static QString barStyleSheet();
};

} // namespace korva::framework
