/*
 * Masks secrets in Pix log text: header values by header name, bodies by PEM block and by JSON or
 * form member name, known values by scrub, with limited cutting long lines afterwards. Every
 * replacement is the same six-asterisk mask, so its length reveals nothing about the secret.
 */
#include "pix/logmask.h"

#include <QRegularExpression>

namespace korva::pix::logmask {

QString mask()
{
    return QStringLiteral("******");
}

QStringList headers(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines) {
        const int colon = line.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? line : line.left(colon).trimmed();
        if (name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("x-sandbox-token"), Qt::CaseInsensitive) == 0) {
            // The masked line is rebuilt as "Name: ******", whatever spacing the original had.
            result.append(name + QStringLiteral(": ") + mask());
        } else {
            result.append(line);
        }
    }
    return result;
}

QString body(const QByteArray &content)
{
    static const QRegularExpression pem(
            QStringLiteral("-----BEGIN ([A-Z0-9 ]+)-----[\\s\\S]*?-----END \\1-----"));
    static const QRegularExpression jsonSecret(QStringLiteral(
                                                       "(\"(?:access_token|refresh_token|id_token|"
                                                       "client_secret|password|senha)\"\\s*:\\s*)"
                                                       "\"(?:[^\"\\\\]|\\\\.)*\""),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression formSecret(
            QStringLiteral("((?:^|&)(?:access_token|refresh_token|client_secret|password)=)[^&]*"),
            QRegularExpression::CaseInsensitiveOption);

    // Binary content (a PFX, a compressed body) is never shown.
    if (content.contains('\0'))
        return mask();
    QString text = QString::fromUtf8(content);
    // The lazy match and the back-reference end each block at the END line with the same label, so
    // adjacent blocks are masked separately and their labels stay readable.
    text.replace(pem,
                 QStringLiteral("-----BEGIN \\1-----") + mask()
                         + QStringLiteral("-----END \\1-----"));
    // Keeps the member name and colon and masks only string values; a number or null is left as it
    // is.
    text.replace(jsonSecret, QStringLiteral("\\1\"") + mask() + QStringLiteral("\""));
    text.replace(formSecret, QStringLiteral("\\1") + mask());
    return text;
}

QString scrub(QString line, const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        // An empty secret is skipped, since replacing it would put the mask between every
        // character.
        if (!secret.isEmpty())
            line.replace(secret, mask());
    }
    return line;
}

QString limited(const QString &line)
{
    if (line.size() <= kMaxLogLine)
        return line;
    // A 65,636-character line keeps 65,536 and ends with "… [100 caracteres omitidos]".
    return line.left(kMaxLogLine)
           + QStringLiteral("… [%1 caracteres omitidos]").arg(line.size() - kMaxLogLine);
}

} // namespace korva::pix::logmask
