#pragma once

#include <QFrame>

class QHBoxLayout;
class QToolButton;

namespace korva::framework {

// The dialogs' white tool-bar strip (`Panel_ToolBar`, 37 pixels, a line
// below) with flat buttons in bold navy, left to right.
class ToolBarPanel : public QFrame
{
    Q_OBJECT
public:
    explicit ToolBarPanel(QWidget *parent);

    QToolButton *addButton(const QString &objectName, const QString &caption);

private:
    QHBoxLayout *m_buttons;
};

} // namespace korva::framework
