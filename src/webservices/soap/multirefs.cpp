/*
 * Inlines SOAP-encoded multi-reference values: an element carrying href="#id" receives the content
 * of the element with that id. The envelope is parsed once into a flat vector of Elements linked
 * by parent index and content lists, with ids mapped to indices. If no element carries href, the
 * original bytes are returned untouched. Otherwise resolved() writes the tree out again. It
 * follows reference chains, skips referenced targets that sit directly in Body, and refuses
 * cycles, nesting deeper than MaxDepth and output beyond the byte limit, each with a SoapError.
 */
#include "webservices/soap/multirefs.h"

#include "webservices/soap/soaperror.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>
#include <vector>

namespace korva::webservices::soap {

namespace {

const QString EnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
// Deep enough for any answer of the services; shallow enough for the stack.
constexpr int MaxDepth = 200;

// parent is -1 for the root. content keeps children and text in document order, so writing
// reproduces their interleaving.
struct Element
{
    QString namespaceUri;
    QString localName;
    QString qualifiedName;
    QXmlStreamAttributes attributes;
    QXmlStreamNamespaceDeclarations namespaces;
    int parent = -1;
    // Child elements by index, text as is.
    struct Content
    {
        // Index of a child in m_elements, or -1 when the entry is text.
        int element = -1;
        QString text;
    };
    std::vector<Content> content;

    // An attribute without namespace, as href and id are.
    std::optional<QString> plainAttribute(QLatin1String name) const
    {
        for (const QXmlStreamAttribute &a : attributes) {
            if (a.namespaceUri().isEmpty() && a.name() == name)
                return a.value().toString();
        }
        return std::nullopt;
    }
};

SoapError tooDeep()
{
    return SoapError(QStringLiteral("The answer nests more than %1 elements deep").arg(MaxDepth));
}

// The envelope as a flat tree (no recursion to tear down), and its writer.
class Envelope
{
public:
    Envelope(const QByteArray &xml, qint64 maxBytes);
    bool hasReferences() const { return !m_referenced.isEmpty(); }
    QByteArray resolved();

private:
    void parse(SafeXmlReader &in);
    int target(const QString &href) const;
    void writeElement(int index, int depth);
    void writeReference(int accessor, int depth);
    void writeContent(int index, int depth);
    void writeNamespaces(const QMap<QString, QString> &declarations);
    QMap<QString, QString> namespacesInScope(int index) const;
    void checkSize() const;

    std::vector<Element> m_elements;
    QHash<QString, int> m_ids;
    // Elements named by some href; only those directly under Body are skipped when Body is
    // written.
    QSet<int> m_referenced;   // target elements by index
    // Marks elements whose content is being written, so writeReference can tell that a reference
    // leads back into one of them.
    std::vector<bool> m_open; // elements being written, to catch a way back
    int m_body = -1;
    qint64 m_maxBytes;
    QByteArray m_out;
    QXmlStreamWriter m_writer{&m_out};
};

Envelope::Envelope(const QByteArray &xml, qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
    SafeXmlReader in(xml, maxBytes);
    parse(in);
    // References are collected after parsing because an href may name an id that appears later.
    // target() throws for a bad href, so such references fail here even if nothing would write
    // them.
    for (const Element &e : m_elements) {
        if (const auto href = e.plainAttribute(QLatin1String("href")))
            m_referenced.insert(target(*href));
    }
}

void Envelope::parse(SafeXmlReader &in)
{
    std::vector<int> open;
    while (!in.stream().atEnd()) {
        in.readNext();
        const QXmlStreamReader &s = in.stream();
        if (s.isStartElement()) {
            // Depth is also limited while parsing, before the element is stored: with 200 elements
            // open, a further start tag throws.
            if (open.size() >= size_t(MaxDepth))
                throw tooDeep();
            const int index = int(m_elements.size());
            Element e{s.namespaceUri().toString(),
                      s.name().toString(),
                      s.qualifiedName().toString(),
                      s.attributes(),
                      s.namespaceDeclarations(),
                      open.empty() ? -1 : open.back(),
                      {}};
            // Body is recognised only as a direct child of the root and only in the SOAP 1.1
            // envelope namespace.
            if (open.size() == 1 && e.localName == QLatin1String("Body")
                && e.namespaceUri == EnvelopeNamespace)
                m_body = index;
            if (const auto id = e.plainAttribute(QLatin1String("id"))) {
                // Duplicate ids are rejected, since a reference must name exactly one element.
                if (m_ids.contains(*id))
                    throw SoapError(
                            QStringLiteral("The answer carries the id \"%1\" twice").arg(*id));
                m_ids.insert(*id, index);
            }
            // The child's index is recorded in the parent before the element is moved in; index
            // equals the position it is about to take.
            if (!open.empty())
                m_elements[size_t(open.back())].content.push_back({index, {}});
            m_elements.push_back(std::move(e));
            open.push_back(index);
        } else if (s.isEndElement()) {
            open.pop_back();
        } else if (s.isCharacters() && !open.empty()) {
            // Text outside the root is dropped; text inside is kept in the chunks the reader
            // delivers.
            m_elements[size_t(open.back())].content.push_back({-1, s.text().toString()});
        }
    }
}

int Envelope::target(const QString &href) const
{
    // Only same-document references of the form #id are accepted.
    if (!href.startsWith(QLatin1Char('#'))) {
        throw SoapError(
                QStringLiteral("The answer refers to \"%1\", outside the message").arg(href));
    }
    const auto found = m_ids.constFind(href.mid(1));
    if (found == m_ids.constEnd()) {
        throw SoapError(
                QStringLiteral("The answer refers to the id \"%1\", which no element carries")
                        .arg(href.mid(1)));
    }
    return *found;
}

QByteArray Envelope::resolved()
{
    // All elements start closed. Writing begins at index 0, the first parsed element, which is the
    // root.
    m_open.assign(m_elements.size(), false);
    m_writer.writeStartDocument();
    writeElement(0, 0);
    m_writer.writeEndDocument();
    // Checked once more after the last writes, since writeContent checks only before each
    // element's content.
    checkSize();
    return m_out;
}

void Envelope::checkSize() const
{
    if (m_out.size() > m_maxBytes) {
        throw SoapError(QStringLiteral("The answer grows beyond %1 bytes once its references "
                                       "are resolved")
                                .arg(m_maxBytes));
    }
}

void Envelope::writeNamespaces(const QMap<QString, QString> &declarations)
{
    for (auto it = declarations.constBegin(); it != declarations.constEnd(); ++it) {
        // An empty prefix is the default namespace and is written as plain xmlns.
        m_writer.writeAttribute(it.key().isEmpty() ? QStringLiteral("xmlns")
                                                   : QStringLiteral("xmlns:") + it.key(),
                                it.value());
    }
}

// Walks from the element up to the root, then applies declarations root first, so inner
// declarations override outer ones for the same prefix.
QMap<QString, QString> Envelope::namespacesInScope(int index) const
{
    std::vector<int> chain;
    for (int i = index; i >= 0; i = m_elements[size_t(i)].parent)
        chain.push_back(i);
    QMap<QString, QString> scope;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const QXmlStreamNamespaceDeclaration &d : m_elements[size_t(*it)].namespaces)
            scope.insert(d.prefix().toString(), d.namespaceUri().toString());
    }
    return scope;
}

void Envelope::writeElement(int index, int depth)
{
    // depth counts written nesting, including levels added by inlined references.
    if (depth >= MaxDepth)
        throw tooDeep();
    const Element &e = m_elements[size_t(index)];
    // An accessor with href is written by writeReference, which supplies the target's content
    // under the accessor's name.
    if (e.plainAttribute(QLatin1String("href"))) {
        writeReference(index, depth);
        return;
    }
    // Names and declarations are written as they came: prefixes inside attribute
    // values (xsi:type) keep their meaning.
    m_writer.writeStartElement(e.qualifiedName);
    QMap<QString, QString> own;
    for (const QXmlStreamNamespaceDeclaration &d : e.namespaces)
        own.insert(d.prefix().toString(), d.namespaceUri().toString());
    writeNamespaces(own);
    for (const QXmlStreamAttribute &a : e.attributes)
        m_writer.writeAttribute(a.qualifiedName().toString(), a.value().toString());
    // Marking the element open while its content is written lets writeReference detect a reference
    // to an ancestor.
    m_open[size_t(index)] = true;
    writeContent(index, depth);
    m_open[size_t(index)] = false;
    m_writer.writeEndElement();
}

void Envelope::writeReference(int accessor, int depth)
{
    // A target may itself be a reference; follow the chain to the value.
    int value = accessor;
    std::vector<int> chain;
    // Follows href after href until an element without one is reached. If a names #x, x names #y
    // and y holds the value, chain is [x, y] and value is y.
    while (const auto href = m_elements[size_t(value)].plainAttribute(QLatin1String("href"))) {
        value = target(*href);
        // A step onto an element now being written, or one already on this chain, is a cycle and
        // throws.
        if (m_open[size_t(value)] || std::find(chain.begin(), chain.end(), value) != chain.end()) {
            throw SoapError(
                    QStringLiteral("The answer's reference \"%1\" leads back to itself").arg(*href));
        }
        chain.push_back(value);
    }
    const Element &a = m_elements[size_t(accessor)];
    const Element &v = m_elements[size_t(value)];
    // The value's content keeps the prefixes of the place it came from; the accessor's
    // own name keeps its own.
    QMap<QString, QString> declarations = namespacesInScope(value);
    // Takes the part before the last colon: ns1:item gives ns1, and an unprefixed name gives the
    // empty default prefix.
    const QString accessorPrefix = a.qualifiedName.section(QLatin1Char(':'), 0, -2);
    // The accessor's own prefix keeps its binding at the accessor, overriding the value's binding
    // for the same prefix.
    declarations.insert(accessorPrefix, namespacesInScope(accessor).value(accessorPrefix));

    m_writer.writeStartElement(a.qualifiedName);
    writeNamespaces(declarations);
    QSet<QString> written;
    // Accessor attributes come first and win over value attributes with the same qualified name.
    // Unqualified href and id are dropped, as they serve only the reference mechanism.
    for (const auto *attributes : {&a.attributes, &v.attributes}) {
        for (const QXmlStreamAttribute &attribute : *attributes) {
            const bool plain = attribute.namespaceUri().isEmpty();
            if (plain
                && (attribute.name() == QLatin1String("href")
                    || attribute.name() == QLatin1String("id")))
                continue;
            const QString name = attribute.qualifiedName().toString();
            if (written.contains(name))
                continue;
            written.insert(name);
            m_writer.writeAttribute(name, attribute.value().toString());
        }
    }
    // Every element on the chain stays open while the value's content is written, so a reference
    // back into any of them is caught.
    for (const int step : chain)
        m_open[size_t(step)] = true;
    writeContent(value, depth);
    for (const int step : chain)
        m_open[size_t(step)] = false;
    m_writer.writeEndElement();
}

void Envelope::writeContent(int index, int depth)
{
    // Checked before each content, so output that grows through repeated inlining stops early
    // rather than only at the end.
    checkSize();
    for (const Element::Content &c : m_elements[size_t(index)].content) {
        // A referenced target directly under Body is skipped there, as its content appears at each
        // accessor; targets elsewhere are also written in place.
        if (c.element < 0)
            m_writer.writeCharacters(c.text);
        else if (!(index == m_body && m_referenced.contains(c.element)))
            writeElement(c.element, depth + 1);
    }
}

} // namespace

// When no element carries href, the input is returned unchanged and never rewritten.
QByteArray resolveMultiRefs(const QByteArray &envelope, qint64 maxBytes)
{
    Envelope parsed(envelope, maxBytes);
    if (!parsed.hasReferences())
        return envelope;
    return parsed.resolved();
}

} // namespace korva::webservices::soap
