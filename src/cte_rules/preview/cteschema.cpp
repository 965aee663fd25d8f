/*
 * Checks a preview's `imp` group against the CT-e schema types with libxml2. A small wrapper
 * schema held in the source includes the official basic-types file; libxml2 reaches it through
 * input callbacks registered for a private URI scheme, which map each URI to a file in the Qt
 * resources. The schema is compiled once, on the first call, and shared by all later calls.
 * firstError serialises validations, adds the CT-e namespace to the group's root, parses and
 * validates it, and keeps only the first error, prefixed by the element's path.
 */
#include "cte_rules/preview/cteschema.h"

#include "cte_rules/preview/simulacaocte.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include <cstring>
#include <memory>

namespace korva::cte_rules {

namespace {

// Declared as the default namespace on the root before validation, and stripped in its "{…}" form
// from libxml2's messages so they name plain elements.
const QByteArray kNamespace = "http://www.portalfiscal.inf.br/cte";
// The schemas travel in the module's resources; libxml2 reads them through
// this scheme, so that their includes find each other.
constexpr char kScheme[] = "korva-cte-schema:///";

// `imp` and its ICMSUFFim are local types of the CT-e; restated here with the
// official named types for everything inside them.
const char kWrapper[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns="http://www.portalfiscal.inf.br/cte"
           targetNamespace="http://www.portalfiscal.inf.br/cte" elementFormDefault="qualified">
  <xs:include schemaLocation="cteTiposBasico_v4.00.xsd"/>
  <xs:element name="imp">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="ICMS" type="TImp"/>
        <xs:element name="vTotTrib" type="TDec_1302" minOccurs="0"/>
        <xs:element name="ICMSUFFim" minOccurs="0">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="vBCUFFim" type="TDec_1302"/>
              <xs:element name="pFCPUFFim" type="TDec_0302"/>
              <xs:element name="pICMSUFFim" type="TDec_0302"/>
              <xs:element name="pICMSInter" type="TDec_0302"/>
              <xs:element name="vFCPUFFim" type="TDec_1302"/>
              <xs:element name="vICMSUFFim" type="TDec_1302"/>
              <xs:element name="vICMSUFIni" type="TDec_1302"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="IBSCBS" type="TTribCTe" minOccurs="0"/>
        <xs:element name="vTotDFe" type="TDec_1302" minOccurs="0"/>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

int matchesScheme(const char *uri)
{
    // Claims only URIs that start with kScheme (sizeof minus 1 leaves out the terminator), so
    // libxml2 keeps its own handling for any other URI.
    return uri && std::strncmp(uri, kScheme, sizeof kScheme - 1) == 0 ? 1 : 0;
}

void *openSchema(const char *uri)
{
    auto file = std::make_unique<QFile>(QStringLiteral(":/cte-schemas/")
                                        + QString::fromUtf8(uri + sizeof kScheme - 1));
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file.release();
}

int readSchema(void *context, char *buffer, int length)
{
    // Returns the bytes read, 0 at the end, or QFile's -1 on a read error.
    return int(static_cast<QFile *>(context)->read(buffer, length));
}

int closeSchema(void *context)
{
    delete static_cast<QFile *>(context);
    return 0;
}

// Holds the first validation message; later ones are dropped.
struct FirstError
{
    std::optional<QString> text;
};

// Builds the message from the first error only. The path walks up through the parent element
// nodes. Example: an error on vBC inside ICMS00 gives "/imp/ICMS/ICMS00/vBC: <message>".
void keepFirst(void *context, xmlErrorPtr error)
{
    auto *first = static_cast<FirstError *>(context);
    if (first->text || !error)
        return;
    QString message = QString::fromUtf8(error->message).trimmed();
    message.remove(QStringLiteral("{%1}").arg(QString::fromLatin1(kNamespace)));
    // The element's names from the root: the group's fields are unique
    // within their parent, so no position is needed.
    QString path;
    for (auto *node = static_cast<xmlNode *>(error->node); node && node->type == XML_ELEMENT_NODE;
         node = node->parent)
        path.prepend(QLatin1Char('/')
                     + QString::fromUtf8(reinterpret_cast<const char *>(node->name)));
    first->text = path.isEmpty() ? message : QStringLiteral("%1: %2").arg(path, message);
}

// Silences the schema parser. A schema that fails to compile shows only as a null result, which
// firstError turns into its own message.
void ignore(void *, xmlErrorPtr) {}

// The wrapper and the official files, parsed once.
xmlSchemaPtr compiledSchema()
{
    // A function-local static is initialised once, even with concurrent first calls. The callbacks
    // are registered before the first read, and a failed parse stays null for the life of the
    // process.
    static xmlSchemaPtr schema = [] {
        xmlRegisterInputCallbacks(matchesScheme, openSchema, readSchema, closeSchema);
        // The wrapper gets a base URL in the private scheme, so its relative include resolves to
        // another URI in that scheme and goes through the callbacks.
        const QByteArray url = QByteArray(kScheme) + "imp.xsd";
        xmlDocPtr document = xmlReadMemory(kWrapper,
                                           int(sizeof kWrapper - 1),
                                           url.constData(),
                                           nullptr,
                                           XML_PARSE_NONET);
        if (!document)
            return xmlSchemaPtr(nullptr);
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewDocParserCtxt(document);
        xmlSchemaSetParserStructuredErrors(parser, ignore, nullptr);
        xmlSchemaPtr parsed = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        xmlFreeDoc(document);
        return parsed;
    }();
    return schema;
}

} // namespace

std::optional<QString> CteSchema::firstError(const XmlElement &imp)
{
    // libxml2's validation contexts share the one parsed schema; one at a time.
    static QMutex guard;
    const QMutexLocker lock(&guard);
    xmlSchemaPtr schema = compiledSchema();
    if (!schema)
        return QStringLiteral("The CT-e schema could not be read");
    QString text = imp.indented();
    // Relies on the indented text starting with the bare "<imp>" that XmlElement::indented writes
    // for an `imp` element with children. Those five characters are swapped for the root carrying
    // the namespace.
    text.replace(0,
                 int(std::strlen("<imp>")),
                 QStringLiteral("<imp xmlns=\"%1\">").arg(QString::fromLatin1(kNamespace)));
    const QByteArray bytes = text.toUtf8();
    xmlDocPtr document = xmlReadMemory(bytes.constData(),
                                       int(bytes.size()),
                                       "imp.xml",
                                       "UTF-8",
                                       XML_PARSE_NONET);
    if (!document)
        return QStringLiteral("The group is not well-formed XML");
    FirstError first;
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(validation, keepFirst, &first);
    const int result = xmlSchemaValidateDoc(validation, document);
    xmlSchemaFreeValidCtxt(validation);
    xmlFreeDoc(document);
    // libxml2 gives 0 for a valid document. Any other result falls back to a generic refusal when
    // no structured error was kept.
    if (result == 0)
        return std::nullopt;
    return first.text.value_or(QStringLiteral("The CT-e schema refuses the group"));
}

} // namespace korva::cte_rules
