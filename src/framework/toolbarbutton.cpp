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

namespace {
// Every screen shows the same few pictures; reading each file once spares
// decoding it again for every button of every screen opened.
QIcon toolBarIcon(const QString &picture)
{
    static QHash<QString, QIcon> icons;
    auto found = icons.find(picture);
    if (found == icons.end())
        found = icons.insert(picture, QIcon(QStringLiteral(":/korva/toolbar/%1.png").arg(picture)));
    return found.value();
}
} // namespace

ToolBarButton::ToolBarButton(const QString &objectName, const QString &picture, QWidget *parent)
    : QToolButton(parent)
{
    initToolBarIcons();
    setObjectName(objectName);
    setFixedSize(Width, Height);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // At 65 × 26 a picture leaves the longer captions no room: the button
    // shows its caption alone and the popup menu shows the picture.
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (!picture.isEmpty())
        setIcon(toolBarIcon(picture));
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
