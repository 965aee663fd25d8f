/*
 * Turns a serialized document into a tree of XmlNode values, so tests can compare structure and
 * look up children by local name. parseXmlTree skips ahead to the first start element and hands
 * the reader to readNode. readNode recurses for each child start element and returns at the end
 * element that matches it. dump renders a tree as indented text.
 */
#include "xmltree.h"

#include <QXmlStreamReader>

#include <stdexcept>

// Returns the first child with that local name; later children with the same name are reachable
// only through children.
const XmlNode *XmlNode::child(const QString &childName) const
{
    for (const XmlNode &c : children) {
        if (c.name == childName)
            return &c;
    }
    return nullptr;
}

QStringList XmlNode::childNames() const
{
    QStringList names;
    for (const XmlNode &c : children)
        names << c.name;
    return names;
}

QString XmlNode::dump(int indent) const
{
    QString out = QString(indent, u' ') + u'{' + ns + u'}' + name;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        out += u' ' + it.key() + u'=' + it.value();
    if (!text.isEmpty())
        out += QStringLiteral(" \"") + text + u'"';
    out += u'\n';
    for (const XmlNode &c : children)
        out += c.dump(indent + 2);
    return out;
}

static XmlNode readNode(QXmlStreamReader &reader)
{
    XmlNode node;
    node.ns = reader.namespaceUri().toString();
    node.name = reader.name().toString();
    for (const QXmlStreamAttribute &a : reader.attributes())
        node.attributes.insert(u'{' + a.namespaceUri().toString() + u'}' + a.name().toString(),
                               a.value().toString());
    // Character chunks between child elements are appended too, so indentation collects in text
    // until the trim below.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            node.children.append(readNode(reader));
        else if (reader.isCharacters())
            node.text += reader.text();
        else if (reader.isEndElement())
            break;
    }
    node.text = node.text.trimmed();
    return node;
}

XmlNode parseXmlTree(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            return readNode(reader);
    }
    // Reached when the input ends before any start element, for example when it is empty.
    throw std::runtime_error("no root element in: " + xml.toStdString());
}
