#pragma once

#include <QByteArray>
#include <QString>

// Where a Pix request may go. Secrets travel only over TLS: plain http is for
// loopback test servers, and only when a setting says so.
namespace korva::pix::address {

bool isHttps(const QString &url);

// 127.0.0.0/8, ::1 and "localhost".
bool isLoopback(const QString &url);

// Throws EPixHttpException for any address other than https, or plain http on a
// loopback address when that is allowed.
void requireAllowed(const QString &url, bool allowPlainLoopback);

// Scheme, host and port: requests to another origin carry no credentials.
QString origin(const QString &url);

// Where a Location header leads from the current address: up to a ";", trimmed;
// absolute with a scheme, "www." (as https), or resolved against the current one.
QString redirectTarget(const QString &currentUrl, const QByteArray &locationHeader);

} // namespace korva::pix::address
