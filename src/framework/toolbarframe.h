#pragma once

#include "framework/toolbarbutton.h"

#include <QObject>

#include <functional>

class QFrame;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace korva::framework {

// The white tool-bar strip at the top of every screen: `Panel_ToolBar`
// holding the 5-pixel margin `Panel_TopToolBar`, the tool bar `ToolBar1`
// and the line `Bevel_Panel` under the buttons. Buttons and separators are
// added left to right.
class ToolBarFrame : public QObject
{
    Q_OBJECT
public:
    // The strip's height: margin, buttons, 3 pixels under them and the line.
    static constexpr int Height = 5 + ToolBarButton::Height + 3 + 3;

    // Puts the strip at the top of `layout`, which lays out the form.
    ToolBarFrame(QWidget *form, QVBoxLayout *layout);

    // Lays a screen out as a margin-free column: what `addToolBar` puts in
    // it on top, then the client area `ClientArea` taking the rest, which
    // is returned.
    static QWidget *layOutScreen(QWidget *form,
                                 const std::function<void(QVBoxLayout *)> &addToolBar);

    // At the end of the bar, or just before `before`.
    ToolBarButton *addButton(const QString &objectName,
                             const QString &picture,
                             QWidget *before = nullptr);
    // A blank gap (the 5-pixel start) or a divider line (width 8).
    QWidget *addSeparator(const QString &objectName,
                          int width,
                          bool divider,
                          QWidget *before = nullptr);

    QWidget *panel() const { return m_panel; }
    QWidget *toolBar() const { return m_toolBar; }

private:
    int positionBefore(QWidget *before) const;

    QWidget *m_panel;
    QWidget *m_toolBar;
    QHBoxLayout *m_buttons;
};

} // namespace korva::framework
