#pragma once

#include <QByteArray>
#include <QXmlStreamReader>

namespace korva::webservices::soap {

// A QXmlStreamReader for XML from outside: refuses input above a size bound and any
// document type declaration (and with it every entity definition), and turns every
// parse error into a SoapError.
class SafeXmlReader
{
public:
    static constexpr qint64 DefaultMaxBytes = 16 * 1024 * 1024;

    explicit SafeXmlReader(const QByteArray &data, qint64 maxBytes = DefaultMaxBytes);

    QXmlStreamReader &stream() { return m_reader; }
    QXmlStreamReader::TokenType readNext();
    // Moves to the next start element within the current element; false at its end.
    bool readNextStartElement();
    QString readElementText();
    void skipCurrentElement();

private:
    void check();

    QByteArray m_data;
    QXmlStreamReader m_reader;
};

} // namespace korva::webservices::soap
