/*
 * Wraps QXmlStreamReader so that every token read passes through check(), which throws SoapError
 * on a DTD, an unresolved entity reference or any parse error. The helpers for start elements,
 * text and skipping are all built on readNext, so none of them can step past such a token.
 */
#include "webservices/soap/safexmlreader.h"

#include "webservices/soap/soaperror.h"

namespace korva::webservices::soap {

SafeXmlReader::SafeXmlReader(const QByteArray &data, qint64 maxBytes)
    : m_data(data)
{
    // The size bound is tested before any parsing, so an oversized input is refused without being
    // read.
    if (data.size() > maxBytes) {
        throw SoapError(QStringLiteral("XML input of %1 bytes refused: the limit is %2 bytes")
                                .arg(data.size())
                                .arg(maxBytes));
    }
    m_reader.addData(m_data);
    m_reader.setNamespaceProcessing(true);
}

void SafeXmlReader::check()
{
    // The whole DTD is refused, because entity definitions can only come from it.
    if (m_reader.tokenType() == QXmlStreamReader::DTD) {
        throw SoapError(QStringLiteral("XML input refused: document type declarations and entity "
                                       "definitions are not accepted"));
    }
    if (m_reader.tokenType() == QXmlStreamReader::EntityReference) {
        throw SoapError(QStringLiteral("XML input refused: unresolved entity reference \"%1\"")
                                .arg(m_reader.name().toString()));
    }
    if (m_reader.hasError()) {
        throw SoapError(QStringLiteral("Invalid XML at line %1, column %2: %3")
                                .arg(m_reader.lineNumber())
                                .arg(m_reader.columnNumber())
                                .arg(m_reader.errorString()));
    }
}

QXmlStreamReader::TokenType SafeXmlReader::readNext()
{
    m_reader.readNext();
    check();
    return m_reader.tokenType();
}

bool SafeXmlReader::readNextStartElement()
{
    while (readNext() != QXmlStreamReader::Invalid) {
        // An end tag here closes the current element, so it has no more children; text, comments
        // and processing instructions are passed over.
        if (m_reader.isEndElement() || m_reader.isEndDocument())
            return false;
        if (m_reader.isStartElement())
            return true;
    }
    return false;
}

QString SafeXmlReader::readElementText()
{
    QString text;
    while (readNext() != QXmlStreamReader::Invalid) {
        if (m_reader.isCharacters()) {
            // Several character tokens, as around a CDATA section, are joined into one string.
            if (text.isNull())
                text = m_reader.text().toString(); // the usual single chunk, sized exactly
            else
                text += m_reader.text();
        } else if (m_reader.isEndElement()) {
            // Returns with the element's end tag consumed.
            return text;
        } else if (m_reader.isStartElement()) {
            // Mixed content is refused rather than flattened into text.
            throw SoapError(QStringLiteral("Element \"%1\" found where text was expected")
                                    .arg(m_reader.name().toString()));
        }
    }
    return text;
}

void SafeXmlReader::skipCurrentElement()
{
    // Depth starts at 1 for the element already entered, so the loop stops right after its
    // matching end tag, counting nested elements of the same name too.
    int depth = 1;
    while (depth > 0 && readNext() != QXmlStreamReader::Invalid) {
        if (m_reader.isStartElement())
            ++depth;
        else if (m_reader.isEndElement())
            --depth;
    }
}

} // namespace korva::webservices::soap
