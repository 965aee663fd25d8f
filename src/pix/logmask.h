#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Keeps secrets out of the Pix log: tokens, client secrets and key material are
// replaced by a fixed mask before a line is written anywhere.
namespace korva::pix::logmask {

QString mask();

// "Name: value" header lines; the values of Authorization and x-sandbox-token go.
QStringList headers(const QStringList &lines);

// Request or response bodies: token and secret members of JSON and form bodies,
// and every PEM block (certificates, keys, requests).
QString body(const QByteArray &content);

// Replaces every occurrence of the given secret values.
QString scrub(QString line, const QStringList &secrets);

// A line cut to its first kMaxLogLine characters, saying how much was left out.
// Cut only after masking and scrubbing, so no secret is left half-shown.
constexpr qsizetype kMaxLogLine = 64 * 1024;
QString limited(const QString &line);

} // namespace korva::pix::logmask
