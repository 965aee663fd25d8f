/*
 * Builds the white strip at the top of each screen and fills it with buttons and separators. The
 * constructor adds a fixed-height column of margin, button row and sunken line to the form's
 * layout. The button row ends in a stretch, so new items go before it, or before a given widget,
 * and stay packed to the left in call order.
 */
#include "framework/toolbarframe.h"

#include "framework/toolbarbutton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace korva::framework {

namespace {
QWidget *whitePanel(const QString &name, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    // Without auto-fill, the panel's white window colour would not be painted.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}
} // namespace

ToolBarFrame::ToolBarFrame(QWidget *form, QVBoxLayout *layout)
    : QObject(form)
{
    m_panel = whitePanel(QStringLiteral("Panel_ToolBar"), form);
    m_panel->setFixedHeight(Height);
    auto *strip = new QVBoxLayout(m_panel);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);

    QWidget *margin = whitePanel(QStringLiteral("Panel_TopToolBar"), m_panel);
    margin->setFixedHeight(5);
    strip->addWidget(margin);

    m_toolBar = whitePanel(QStringLiteral("ToolBar1"), m_panel);
    // The extra 3 pixels match the row's bottom margin.
    m_toolBar->setFixedHeight(ToolBarButton::Height + 3);
    m_toolBar->setStyleSheet(ToolBarButton::barStyleSheet());
    m_buttons = new QHBoxLayout(m_toolBar);
    m_buttons->setContentsMargins(0, 0, 0, 3);
    m_buttons->setSpacing(0);
    // The stretch starts as the row's only item, and positionBefore relies on it staying last.
    m_buttons->addStretch(1);
    strip->addWidget(m_toolBar);

    auto *bevel = new QFrame(m_panel);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel->setFixedHeight(3);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    strip->addWidget(bevel);

    layout->addWidget(m_panel);
}

QWidget *ToolBarFrame::layOutScreen(QWidget *form,
                                    const std::function<void(QVBoxLayout *)> &addToolBar)
{
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    addToolBar(layout);
    auto *client = new QWidget(form);
    client->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(client, 1);
    return client;
}

ToolBarButton *ToolBarFrame::addButton(const QString &objectName,
                                       const QString &picture,
                                       QWidget *before)
{
    auto *button = new ToolBarButton(objectName, picture, m_toolBar);
    m_buttons->insertWidget(positionBefore(before), button);
    return button;
}

QWidget *ToolBarFrame::addSeparator(const QString &objectName,
                                    int width,
                                    bool divider,
                                    QWidget *before)
{
    auto *separator = new QFrame(m_toolBar);
    separator->setObjectName(objectName);
    separator->setFixedWidth(width);
    if (divider) {
        separator->setFrameShape(QFrame::VLine);
        separator->setFrameShadow(QFrame::Sunken);
    }
    m_buttons->insertWidget(positionBefore(before), separator);
    return separator;
}

int ToolBarFrame::positionBefore(QWidget *before) const
{
    // Example: with two buttons and the stretch, the count is 3, so a new item goes to index 2. A
    // `before` that is not in the row falls back to that same position.
    const int at = before ? m_buttons->indexOf(before) : -1;
    // The last item is the stretch that keeps the buttons to the left.
    return at >= 0 ? at : m_buttons->count() - 1;
}

} // namespace korva::framework
