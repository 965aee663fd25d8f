/*
 * Builds the dialogs' tool-bar strip. The constructor styles the frame and sets up an outer row
 * holding an inner button row and then a stretch. addButton creates each flat, text-only button
 * and appends it to that inner row, so buttons line up from the left in the order they are added.
 */
#include "framework/lookup/toolbarpanel.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace korva::framework {

ToolBarPanel::ToolBarPanel(QWidget *parent)
    : QFrame(parent)
    , m_buttons(new QHBoxLayout)
{
    setObjectName(QStringLiteral("Panel_ToolBar"));
    setFixedHeight(37);
    setStyleSheet(QStringLiteral(
            "QFrame#Panel_ToolBar { background: #ffffff; border: none;"
            " border-bottom: 1px solid #aeb6c2; }"
            "QToolButton { color: #000080; font-weight: bold; border: 1px solid transparent;"
            " border-radius: 3px; padding: 2px 8px; }"
            "QToolButton:hover { background: #e8eef8; border-color: #b8c8e4; }"
            "QToolButton:pressed { background: #d0dcf0; }"
            "QToolButton:disabled { color: #9e9e9e; }"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 6);
    layout->setSpacing(2);
    // The inner row comes before the stretch, so buttons added later stay packed on the left
    // instead of spreading across the strip.
    layout->addLayout(m_buttons);
    layout->addStretch();
}

QToolButton *ToolBarPanel::addButton(const QString &objectName, const QString &caption)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumSize(65, 26);
    // Buttons take no focus, so clicking one leaves the keyboard focus where it was in the dialog.
    button->setFocusPolicy(Qt::NoFocus);
    m_buttons->addWidget(button);
    return button;
}

} // namespace korva::framework
