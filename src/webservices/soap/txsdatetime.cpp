/*
 * Converts xsd:dateTime text to and from the fields of TXSDateTime and builds them from a
 * QDateTime. fromXml matches the whole trimmed text against one pattern, checks the ranges the
 * pattern cannot (calendar day, hour, minute, second, zone offset) and throws SoapError on any
 * failure; toXml writes the same fields back, keeping the fraction digits and the zone as stored.
 */
#include "webservices/soap/txsdatetime.h"

#include "webservices/soap/soaperror.h"

#include <QDateTime>
#include <QRegularExpression>

namespace korva::webservices::soap {

namespace {

SoapError invalid(const QString &text)
{
    return SoapError(QStringLiteral("Invalid dateTime value \"%1\"").arg(text));
}

// Pads to at least two digits: 7 gives "07", 12 gives "12".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

TXSDateTime::TXSDateTime(const QDateTime &value)
    : m_date(value.date())
    , m_hour(value.time().hour())
    , m_minute(value.time().minute())
    , m_second(value.time().second())
{
    // A fraction is kept only for a nonzero millisecond, padded to three digits (5 ms gives
    // "005"), so a whole second writes no ".000".
    if (const int ms = value.time().msec())
        m_fraction = QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'));
    switch (value.timeSpec()) {
    // Local time is stored as no zone, so toXml writes the wall-clock reading without an offset.
    case Qt::LocalTime:
        break;
    case Qt::UTC:
        m_zone = Zone::Utc;
        break;
    case Qt::OffsetFromUTC:
    case Qt::TimeZone:
        m_zone = Zone::Offset;
        // For a time zone this is its offset at this moment, so daylight saving is already
        // applied.
        m_offsetSeconds = value.offsetFromUtc();
        break;
    }
}

TXSDateTime TXSDateTime::fromXml(const QString &text)
{
    // Year of at least four digits with optional minus, optional fraction of any length, optional
    // "Z" or "+hh:mm"/"-hh:mm"; the pattern is anchored, so trailing text fails.
    static const QRegularExpression pattern(QStringLiteral(
            R"(^(-?\d{4,})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)(?:\.(\d+))?(?:(Z)|([+-])(\d\d):(\d\d))?$)"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch m = pattern.match(trimmed);
    if (!m.hasMatch())
        throw invalid(text);
    TXSDateTime value;
    bool yearOk = false;
    // The year can have more digits than an int holds, so the conversion result is checked below.
    const int year = m.captured(1).toInt(&yearOk);
    // QDate is invalid for an impossible day such as 02-30, which the check below rejects.
    value.m_date = QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
    value.m_hour = m.captured(4).toInt();
    value.m_minute = m.captured(5).toInt();
    value.m_second = m.captured(6).toInt();
    value.m_fraction = m.captured(7);
    // An hour of 24 (as in "24:00:00") is refused, as is a leap second of 60.
    if (!yearOk || !value.m_date.isValid() || value.m_hour > 23 || value.m_minute > 59
        || value.m_second > 59)
        throw invalid(text);
    if (m.hasCaptured(8)) {
        value.m_zone = Zone::Utc;
    } else if (m.hasCaptured(9)) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        // Offsets beyond 14 hours either way are refused; "+14:00" itself passes.
        if (minutes > 59 || hours > 14 || (hours == 14 && minutes > 0))
            throw invalid(text);
        value.m_zone = Zone::Offset;
        // For "-05:30": -(5 * 3600 + 30 * 60) = -19800 seconds.
        value.m_offsetSeconds = (m.captured(9) == u'-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    }
    return value;
}

QTime TXSDateTime::time() const
{
    // Only the first three fraction digits count, right-padded: "1234567" gives 123 ms, "5" gives
    // "500", so 500 ms.
    return QTime(m_hour, m_minute, m_second, m_fraction.left(3).leftJustified(3, u'0').toInt());
}

QString TXSDateTime::toXml() const
{
    const int year = m_date.year();
    // The year is padded to four digits with the minus outside the padding: 12 gives "0012", -44
    // gives "-0044".
    QString text = (year < 0 ? QStringLiteral("-") : QString())
                   + QStringLiteral("%1").arg(qAbs(year), 4, 10, QLatin1Char('0')) + u'-'
                   + twoDigits(m_date.month()) + u'-' + twoDigits(m_date.day()) + u'T'
                   + twoDigits(m_hour) + u':' + twoDigits(m_minute) + u':' + twoDigits(m_second);
    if (!m_fraction.isEmpty())
        text += u'.' + m_fraction;
    if (m_zone == Zone::Utc) {
        text += u'Z';
    } else if (m_zone == Zone::Offset) {
        // Offset -19800 gives 330 minutes and so "-05:30".
        const int minutes = qAbs(m_offsetSeconds) / 60;
        text += (m_offsetSeconds < 0 ? u'-' : u'+') + twoDigits(minutes / 60) + u':'
                + twoDigits(minutes % 60);
    }
    return text;
}

} // namespace korva::webservices::soap
