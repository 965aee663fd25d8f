#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// A parsed XML element for structural comparison: namespace, local name, attributes
// (namespace-qualified, xmlns declarations left out), trimmed text and children.
struct XmlNode
{
    QString ns;
    QString name;
    QMap<QString, QString> attributes;
    QString text;
    QList<XmlNode> children;

    const XmlNode *child(const QString &name) const;
    QStringList childNames() const;
    QString dump(int indent = 0) const;
    bool operator==(const XmlNode &other) const = default;
};

// Parses a document; prefixes and whitespace between elements do not matter.
XmlNode parseXmlTree(const QByteArray &xml);
