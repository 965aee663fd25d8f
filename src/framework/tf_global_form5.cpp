/*
 * Builds the fixed-size frame of a simple screen: a margin-free column with the white tool-bar
 * strip on top and the client area stretched below it, with text drawn white.
 */
#include "framework/tf_global_form5.h"

#include "framework/toolbarframe.h"

#include <QVBoxLayout>

namespace korva::framework {

TF_Global_Form5::TF_Global_Form5(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new ToolBarFrame(this, layout);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(m_client, 1);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    // The size is fixed right after this resize, so the client area keeps 210 pixels under the
    // strip's height.
    resize(398, 210 + ToolBarFrame::Height);
    setSizeGripEnabled(false);
    setFixedSize(size());
}

} // namespace korva::framework
