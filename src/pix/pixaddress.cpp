/*
 * Decides where a Pix request may go and where a redirect leads. requireAllowed accepts an https
 * URL. It also accepts plain http to a loopback host when the caller allows it, and throws
 * EPixHttpException for anything else. origin reduces a URL to its lower-cased scheme, host and
 * explicit or default port, so two addresses can be compared as text. redirectTarget turns a
 * Location header into the next absolute address.
 */
#include "pix/pixaddress.h"

#include "pix/pixexception.h"

#include <QRegularExpression>
#include <QUrl>

namespace korva::pix::address {

namespace {

QString schemeOf(const QString &url)
{
    return QUrl(url).scheme().toLower();
}

} // namespace

bool isHttps(const QString &url)
{
    return schemeOf(url) == QLatin1String("https");
}

bool isLoopback(const QString &url)
{
    static const QRegularExpression ipv4Loopback(
            QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    const QString host = QUrl(url).host().toLower();
    return host == QLatin1String("localhost") || host == QLatin1String("::1")
           || ipv4Loopback.match(host).hasMatch();
}

void requireAllowed(const QString &url, bool allowPlainLoopback)
{
    if (isHttps(url))
        return;
    if (allowPlainLoopback && schemeOf(url) == QLatin1String("http") && isLoopback(url))
        return;
    throw EPixHttpException(
            QStringLiteral("Endereço recusado, o cliente Pix só se comunica por HTTPS: %1").arg(url));
}

QString origin(const QString &url)
{
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    return scheme + QStringLiteral("://") + parsed.host().toLower() + QLatin1Char(':')
           + QString::number(parsed.port(scheme == QLatin1String("http") ? 80 : 443));
}

QString redirectTarget(const QString &currentUrl, const QByteArray &locationHeader)
{
    QString location = QString::fromUtf8(locationHeader);
    // Anything from the first ";" on is dropped before trimming, so "/next; x=1" becomes "/next".
    const int semicolon = location.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        location.truncate(semicolon);
    location = location.trimmed();
    static const QRegularExpression absolute(QStringLiteral("^(https?|ftp)://"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (absolute.match(location).hasMatch())
        return location;
    if (location.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QStringLiteral("https://") + location;
    // "//host/…", "/path" and "name" all resolve against the current address.
    return QUrl(currentUrl).resolved(QUrl(location)).toString();
}

} // namespace korva::pix::address
