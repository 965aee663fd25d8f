#pragma once

#include <QDate>
#include <QString>
#include <QTime>

class QDateTime;

namespace korva::webservices::soap {

// An xsd:dateTime kept as the peer wrote it: the date, the time of day with every digit
// of its fraction (.NET writes seven), and the zone only when one was written. A value
// without zone is a wall-clock reading and is never placed in local time, so one that
// local time skips (a daylight-saving gap) reads and travels unchanged.
class TXSDateTime
{
public:
    TXSDateTime() = default; // 0001-01-01T00:00:00, no zone
    // Takes the date, the time to the millisecond and the zone of a QDateTime: UTC as "Z",
    // an offset or a time zone as its offset at that moment, local time as no zone.
    explicit TXSDateTime(const QDateTime &value);
    // Throws SoapError when the text is not an xsd:dateTime.
    static TXSDateTime fromXml(const QString &text);

    QDate date() const { return m_date; }
    QTime time() const; // to the millisecond
    // The digits after the seconds' point, as written; empty when there are none.
    const QString &fraction() const { return m_fraction; }
    bool hasZone() const { return m_zone != Zone::None; }
    int offsetFromUtc() const { return m_offsetSeconds; } // seconds east of UTC; 0 without zone

    QString toXml() const;

private:
    enum class Zone { None, Utc, Offset };

    QDate m_date{1, 1, 1};
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    QString m_fraction;
    Zone m_zone = Zone::None;
    int m_offsetSeconds = 0;
};

} // namespace korva::webservices::soap
