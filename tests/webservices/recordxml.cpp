/*
 * Writes one record as a document-literal <root> element through the type registry, and reads the
 * children of a root element back into a given record, so tests can round-trip a record through
 * XML.
 */
#include "recordxml.h"

#include "webservices/soap/registries.h"
#include "webservices/soap/remotabletyperegistry.h"
#include "webservices/soap/safexmlreader.h"
#include "webservices/soap/xmlvaluereader.h"
#include "webservices/soap/xmlvaluewriter.h"

using namespace korva::webservices;

QByteArray recordToXml(const soap::TRemotable *record)
{
    QByteArray xml;
    QXmlStreamWriter out(&xml);
    out.writeStartDocument();
    soap::XmlValueWriter values(out, soap::RemTypeRegistry(), soap::XmlValueWriter::Style::Literal);
    values.writeValue({}, QStringLiteral("root"), soap::ValueKind::Record, {}, &record, 0);
    out.writeEndDocument();
    return xml;
}

void readRecordXml(const QByteArray &xml, soap::TRemotable &record)
{
    soap::SafeXmlReader in(xml);
    // Moves onto the root element so readFields reads its children.
    in.readNextStartElement();
    soap::XmlValueReader values(in);
    values.readFields(record);
}
