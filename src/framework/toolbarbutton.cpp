#include "framework/toolbarbutton.h"

#include <QHash>
#include <QIcon>

// The pictures live in this static library; its resources register once.
static void initToolBarIcons()
{
    static bool registered = false;
    if (!registered) {
        Q_INIT_RESOURCE(toolbaricons);
        registered = true;
    }
}

namespace korva::framework {

QIcon ToolBarButton::picture(const QString &name)
{
    initToolBarIcons();
    // Every screen shows the same few pictures; reading each file once spares
    // decoding it again for every button of every screen opened.
    static QHash<QString, QIcon> icons;
    auto found = icons.find(name);
    if (found == icons.end()) {
        QIcon icon;
        // The 2x file serves screens at twice the pixel density.
        icon.addFile(QStringLiteral(":/korva/toolbar/%1.png").arg(name), QSize(16, 16));
        icon.addFile(QStringLiteral(":/korva/toolbar/%1@2x.png").arg(name), QSize(32, 32));
        found = icons.insert(name, icon);
    }
    return found.value();
}

ToolBarButton::ToolBarButton(const QString &objectName, const QString &picture, QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(objectName);
    setFixedSize(Width, Height);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(IconSize, IconSize));
    if (!picture.isEmpty())
        setIcon(ToolBarButton::picture(picture));
    setFont(captionFont());
}

QString ToolBarButton::barStyleSheet()
{
    return QStringLiteral(
            "korva--framework--ToolBarButton { color: #000080; border: 1px solid transparent;"
            " border-radius: 3px; padding: 0px; background: transparent; }"
            "korva--framework--ToolBarButton:hover { background: #e8eef8; border-color: #b8c8e4; }"
            "korva--framework--ToolBarButton:pressed { background: #d0dcf0; }"
            "korva--framework--ToolBarButton:disabled { color: #9e9e9e; }");
}

QFont ToolBarButton::captionFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

} // namespace korva::framework
