#include "pix/pixtext.h"

#include <QUuid>
#include <cmath>

namespace korva::pix::text {

QString removeAccents(const QString &value)
{
    // Canonical decomposition splits a letter from its accents; the marks go.
    const QString decomposed = value.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            result.append(c);
    }
    return result;
}

QString digitsOnly(const QString &value)
{
    QString result;
    for (const QChar c : value) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            result.append(c);
    }
    return result;
}

QString newTxid()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

qint64 toMoney(double value)
{
    return std::llround(value * 10000.0);
}

QString moneyText(qint64 money)
{
    const bool negative = money < 0;
    const qint64 magnitude = negative ? -money : money;
    const qint64 cents = (magnitude + 50) / 100;
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(cents / 100)
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace korva::pix::text
