// XML from outside: no document type declarations, no entities, bounded size.
#include "webservices/soap/safexmlreader.h"
#include "webservices/soap/soaperror.h"

#include <gtest/gtest.h>

using korva::webservices::soap::SafeXmlReader;
using korva::webservices::soap::SoapError;

namespace {

// Reads the input to its end and returns the message of the SoapError raised on the way, or an
// empty string when the whole document is read without one; any other exception reaches the test.
QString refusal(const QByteArray &xml, qint64 limit = SafeXmlReader::DefaultMaxBytes)
{
    // The try covers construction as well as reading, so a refusal raised by either one is
    // returned.
    try {
        SafeXmlReader reader(xml, limit);
        while (reader.readNext() != QXmlStreamReader::EndDocument) {
        }
    } catch (const SoapError &e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(SafeXmlReader, RefusesDocumentTypesEntitiesAndOversizedInput)
{
    struct Row
    {
        const char *what;
        QByteArray xml;
        const char *message;
    };
    // Each row pairs an input with a fragment its refusal message must contain; every input with a
    // DOCTYPE expects the same fragment, whether its entities are internal, external or absent.
    const Row rows[] = {
            {"entity expansion",
             "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b "
             "'&a;&a;&a;&a;&a;&a;'>]><r>&b;</r>",
             "document type"},
            {"external entity",
             "<!DOCTYPE r [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><r>&x;</r>",
             "document type"},
            {"external subset",
             "<!DOCTYPE r SYSTEM 'http://127.0.0.1:1/r.dtd'><r/>",
             "document type"},
            {"undeclared entity", "<r>&x;</r>", "Invalid XML"},
            {"truncated", "<r><a>1</a>", "Invalid XML"},
    };
    for (const Row &row : rows)
        EXPECT_TRUE(refusal(row.xml).contains(QLatin1String(row.message)))
                << row.what << ": " << refusal(row.xml).toStdString();

    // This is 3 + 2000 + 4 = 2007 bytes, so a limit of 1000 refuses it and a limit of 4096 lets it
    // be read to the end.
    const QByteArray big = "<r>" + QByteArray(2000, 'x') + "</r>";
    EXPECT_TRUE(refusal(big, 1000).contains(QLatin1String("limit is 1000 bytes")));
    EXPECT_TRUE(refusal(big, 4096).isEmpty());
}
