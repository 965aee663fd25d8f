#pragma once

#include <QDialog>

class QVBoxLayout;

namespace korva::framework {

class ToolBarFrame;

// The frame of the module's simple screens: the white tool-bar strip at the
// top and a client area below it for the descendant's controls.
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    ToolBarFrame *toolBarFrame() const { return m_toolBar; }
    QWidget *clientArea() const { return m_client; }

private:
    ToolBarFrame *m_toolBar;
    QWidget *m_client;
};

} // namespace korva::framework
