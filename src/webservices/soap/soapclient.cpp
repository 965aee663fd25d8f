/*
 * Turns calls on a registered interface into SOAP 1.1 envelopes and reads the answers back into
 * slots the caller supplies. The arg() and result() helpers tag an address with its ValueKind.
 * buildRequest pairs the arguments with the operation's non-out parameters by position and kind,
 * and writes each one through XmlValueWriter, literal or encoded according to the interface's
 * style. readResponse checks the slots against the operation, resolves SOAP-encoding references
 * for RPC answers, turns a Fault into SoapError, and fills the result and out slots by element
 * name through XmlValueReader. call() chains the two over an HttpTransport.
 */
#include "webservices/soap/soapclient.h"

#include "webservices/soap/httptransport.h"
#include "webservices/soap/multirefs.h"
#include "webservices/soap/recordlist.h"
#include "webservices/soap/remotabletyperegistry.h"
#include "webservices/soap/safexmlreader.h"
#include "webservices/soap/soaperror.h"
#include "webservices/soap/xmlvaluereader.h"
#include "webservices/soap/xmlvaluewriter.h"

#include <QXmlStreamWriter>

#include <algorithm>

namespace korva::webservices::soap {

namespace {

const QString EnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

} // namespace

// Each of these stores only the address of the caller's value, so that value must still exist when
// buildRequest runs.
Argument arg(const QString &value)
{
    return {ValueKind::Text, &value};
}
Argument arg(const qint32 &value)
{
    return {ValueKind::Int32, &value};
}
Argument arg(const qint64 &value)
{
    return {ValueKind::Int64, &value};
}
Argument arg(const bool &value)
{
    return {ValueKind::Bool, &value};
}
Argument arg(const double &value)
{
    return {ValueKind::Double, &value};
}
Argument arg(const QVariant &value)
{
    return {ValueKind::Variant, &value};
}
// The pointer is kept in the Argument's own field; buildRequest passes that field's address, so
// the writer receives a pointer to the pointer.
Argument arg(TXSDecimal *value)
{
    return {ValueKind::Decimal, nullptr, 0, nullptr, value};
}
Argument arg(TXSDateTime *value)
{
    return {ValueKind::DateTime, nullptr, 0, nullptr, nullptr, value};
}
Argument arg(const TRemotable *value)
{
    return {ValueKind::Record, nullptr, 0, const_cast<TRemotable *>(value)};
}
Argument arg(const RecordListBase &value)
{
    return {ValueKind::Array, &value};
}
Argument arg(const QList<QString> &value)
{
    return {ValueKind::Array, &value};
}
Argument arg(const QList<qint32> &value)
{
    return {ValueKind::Array, &value};
}
Argument arg(const QByteArray &value)
{
    return {ValueKind::Array, &value};
}

ResultSlot result(QString &value)
{
    return {ValueKind::Text, &value};
}
ResultSlot result(qint32 &value)
{
    return {ValueKind::Int32, &value};
}
ResultSlot result(qint64 &value)
{
    return {ValueKind::Int64, &value};
}
ResultSlot result(bool &value)
{
    return {ValueKind::Bool, &value};
}
ResultSlot result(quint8 &value)
{
    return {ValueKind::UInt8, &value};
}
ResultSlot result(QVariant &value)
{
    return {ValueKind::Variant, &value};
}
// The slot points at the unique_ptr itself; readSlot hands it the record only after the whole
// record has been read.
ResultSlot result(std::unique_ptr<TRemotable> &value)
{
    return {ValueKind::Record, &value};
}
ResultSlot result(RecordListBase &value)
{
    return {ValueKind::Array, &value};
}
// readResponse accepts this slot only for operations whose resultKind is None.
ResultSlot noResult()
{
    return {ValueKind::None, nullptr};
}

namespace {

// A record slot is the caller's owner, while the reader fills a raw pointer;
// a record read only in part is dropped with the error.
void readSlot(XmlValueReader &values, ValueKind kind, const TypeRef &type, void *slot)
{
    if (kind != ValueKind::Record) {
        values.readValue(kind, type, slot, 0);
        return;
    }
    // Starts null, so the delete in the handler does nothing when the reader threw before creating
    // a record.
    TRemotable *raw = nullptr;
    try {
        values.readValue(kind, type, &raw, 0);
    } catch (...) {
        delete raw;
        throw;
    }
    // reset deletes any record the slot already held, so reading into a filled slot replaces its
    // old record.
    static_cast<std::unique_ptr<TRemotable> *>(slot)->reset(raw);
}

} // namespace

SoapClient::SoapClient(const InterfaceInfo &iface,
                       const InvokableRegistry &interfaces,
                       const RemotableTypeRegistry &types)
    : m_iface(iface)
    , m_types(types)
{
    // The registry entry is copied into m_entry, so registrations made after construction do not
    // reach this client.
    const auto entry = interfaces.find(iface);
    if (!entry)
        throw SoapError(
                QStringLiteral("Interface %1 is not registered").arg(QLatin1String(iface.name)));
    m_entry = *entry;
}

const OperationInfo &SoapClient::operationInfo(const QString &operation) const
{
    const OperationInfo *op = m_iface.operation(operation);
    if (!op) {
        throw SoapError(QStringLiteral("Interface %1 has no operation %2")
                                .arg(QLatin1String(m_iface.name), operation));
    }
    return *op;
}

QString SoapClient::soapAction(const QString &operation) const
{
    return m_entry.soapAction(operation);
}

QString SoapClient::resultElementName(const OperationInfo &op) const
{
    const OperationEntry *entry = m_entry.operation(QLatin1String(op.name));
    // A registered return name wins; otherwise document style uses "GetOrderResult" for operation
    // GetOrder, and RPC style uses "return".
    if (entry && !entry->returnName.isEmpty())
        return entry->returnName;
    return m_entry.documentStyle ? QLatin1String(op.name) + QStringLiteral("Result")
                                 : QStringLiteral("return");
}

QByteArray SoapClient::buildRequest(const QString &operation, std::span<const Argument> args) const
{
    const OperationInfo &op = operationInfo(operation);
    std::vector<const ParamInfo *> inputs;
    // Out parameters are not sent, so parameters (a In, b Out, c InOut) take two arguments, paired
    // with a and c in that order.
    for (const ParamInfo &p : op.params) {
        if (p.direction != ParamDirection::Out)
            inputs.push_back(&p);
    }
    if (inputs.size() != args.size()) {
        throw SoapError(QStringLiteral("Operation %1 takes %2 arguments, %3 given")
                                .arg(operation)
                                .arg(inputs.size())
                                .arg(args.size()));
    }
    const OperationEntry *registered = m_entry.operation(operation);
    const bool literal = m_entry.documentStyle;

    QByteArray xml;
    QXmlStreamWriter out(&xml);
    out.writeStartDocument();
    out.writeNamespace(EnvelopeNamespace, QStringLiteral("soap"));
    out.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                       QStringLiteral("xsi"));
    out.writeStartElement(EnvelopeNamespace, QStringLiteral("Envelope"));
    out.writeStartElement(EnvelopeNamespace, QStringLiteral("Body"));
    out.writeStartElement(m_entry.ns, operation);
    XmlValueWriter values(out,
                          m_types,
                          literal ? XmlValueWriter::Style::Literal : XmlValueWriter::Style::Encoded);
    for (size_t i = 0; i < inputs.size(); ++i) {
        const ParamInfo &p = *inputs[i];
        const Argument &a = args[i];
        // Only the kind is compared, so every array form passes the check for any array parameter.
        if (p.kind != a.kind) {
            throw SoapError(QStringLiteral("Argument %1 of %2 has the wrong type")
                                    .arg(QLatin1String(p.name), operation));
        }
        // Options, item name and item namespace come from the parameter's registration; without
        // one, options are 0 and both names are empty.
        const ParamEntry *info = registered ? registered->param(QLatin1String(p.name)) : nullptr;
        const quint32 options = info ? info->options : 0;
        // A parameter registered unqualified carries no namespace, as JAX-WS servers insist.
        const QString paramNs = literal && !(options & XmlOption::Unqualified) ? m_entry.ns
                                                                               : QString();
        const QString itemName = info ? info->arrayItemName : QString();
        // An item namespace is used only for an array parameter that has a registered namespace.
        const QString itemNs = info && p.kind == ValueKind::Array && !info->ns.isEmpty()
                                       ? info->ns
                                       : QString();
        // For enum, record, decimal and date-time arguments a.value is null and the value sits in
        // the Argument's own field, so the writer gets that field's address.
        const void *value = a.value;
        if (p.kind == ValueKind::Enum)
            value = &a.enumValue;
        else if (p.kind == ValueKind::Record)
            value = &a.record;
        else if (p.kind == ValueKind::Decimal)
            value = &a.decimal;
        else if (p.kind == ValueKind::DateTime)
            value = &a.dateTime;
        values.writeValue(paramNs,
                          QLatin1String(p.name),
                          p.kind,
                          p.type,
                          value,
                          options,
                          itemName,
                          itemNs);
    }
    // Closes the operation element, Body and Envelope, in that order.
    out.writeEndElement();
    out.writeEndElement();
    out.writeEndElement();
    out.writeEndDocument();
    return xml;
}

void SoapClient::readResponse(const QByteArray &xml,
                              const QString &operation,
                              ResultSlot out,
                              std::span<const ResultSlot> outputs) const
{
    const OperationInfo &op = operationInfo(operation);
    // The result slot must have exactly the operation's result kind; a void operation needs
    // noResult().
    if (out.kind != op.resultKind)
        throw SoapError(
                QStringLiteral("The result of %1 does not fit the slot given").arg(operation));
    std::vector<std::pair<const ParamInfo *, ResultSlot>> outParams;
    // With no output slots given, out parameters in the answer are skipped rather than refused.
    if (!outputs.empty()) {
        // Pairs the n-th in-out or out parameter with outputs[n]; one beyond the slots or of
        // another kind throws, and the check after the loop catches slots left over.
        for (const ParamInfo &p : op.params) {
            if (p.direction == ParamDirection::In)
                continue;
            if (outParams.size() == outputs.size() || outputs[outParams.size()].kind != p.kind)
                throw SoapError(
                        QStringLiteral("The output slots given do not fit %1").arg(operation));
            outParams.emplace_back(&p, outputs[outParams.size()]);
        }
        if (outParams.size() != outputs.size())
            throw SoapError(QStringLiteral("The output slots given do not fit %1").arg(operation));
    }

    // Only the SOAP encoding of RPC answers shares values by reference.
    SafeXmlReader in(m_entry.documentStyle ? xml : resolveMultiRefs(xml));
    // The first element must be an Envelope in the SOAP 1.1 namespace; an envelope in any other
    // namespace is refused.
    if (!in.readNextStartElement() || in.stream().name() != QLatin1String("Envelope")
        || in.stream().namespaceUri() != EnvelopeNamespace)
        throw SoapError(QStringLiteral("The answer is not a SOAP envelope"));
    bool inBody = false;
    // Elements before Body, such as a Header, are skipped whole.
    while (in.readNextStartElement()) {
        if (in.stream().name() == QLatin1String("Body")) {
            inBody = true;
            break;
        }
        in.skipCurrentElement();
    }
    // The first child of Body is either a Fault or the response wrapper, whose children are read
    // below.
    if (!inBody || !in.readNextStartElement())
        throw SoapError(QStringLiteral("The SOAP answer has no body"));
    if (in.stream().name() == QLatin1String("Fault")) {
        QString code, message;
        // Only faultcode and faultstring are kept, and detail is skipped; the loop ends at the
        // Fault's end tag before the throw.
        while (in.readNextStartElement()) {
            if (in.stream().name() == QLatin1String("faultcode"))
                code = in.readElementText();
            else if (in.stream().name() == QLatin1String("faultstring"))
                message = in.readElementText();
            else
                in.skipCurrentElement();
        }
        throw SoapError(QStringLiteral("SOAP fault %1: %2").arg(code, message));
    }
    // An operation without a result looks for no result element, so every child is matched against
    // the out parameters.
    const QString resultName = op.resultKind == ValueKind::None ? QString() : resultElementName(op);
    bool resultFound = false;
    XmlValueReader values(in);
    while (in.readNextStartElement()) {
        const QStringView name = in.stream().name();
        // Only the first element with the result name fills the result; a later one with that name
        // is matched against the out parameters or skipped.
        if (!resultFound && !resultName.isEmpty() && name == resultName) {
            readSlot(values, op.resultKind, op.resultType, out.value);
            resultFound = true;
            continue;
        }
        // Matching uses the local name only, so an element in any namespace that carries a
        // parameter's name fills its slot.
        const auto output = std::find_if(outParams.begin(),
                                         outParams.end(),
                                         [name](const auto &entry) {
                                             return name == QLatin1String(entry.first->name);
                                         });
        if (output != outParams.end())
            readSlot(values, output->first->kind, output->first->type, output->second.value);
        else
            in.skipCurrentElement();
    }
    // A missing result throws, but a missing out parameter does not: its slot keeps the value it
    // had.
    if (!resultName.isEmpty() && !resultFound)
        throw SoapError(
                QStringLiteral("The answer of %1 carries no %2 element").arg(operation, resultName));
}

void SoapClient::call(HttpTransport &transport,
                      const QString &url,
                      const QString &operation,
                      std::span<const Argument> args,
                      ResultSlot out) const
{
    const QByteArray request = buildRequest(operation, args);
    const HttpResponse response = transport.postSoap(url, request, soapAction(operation));
    // No output slots are passed, so out parameters in the answer are skipped.
    readResponse(response.body, operation, out);
}

} // namespace korva::webservices::soap
