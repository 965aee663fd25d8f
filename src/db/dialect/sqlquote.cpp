/*
 * Quotes SQL literals and identifiers by doubling the quote character inside them.
 */
#include "db/dialect/sqlquote.h"

namespace korva::db {

namespace {

QString quoted(const QString &text, QChar quote)
{
    QString doubled = text;
    // it's becomes 'it''s'.
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

} // namespace

QString quotedText(const QString &text)
{
    return quoted(text, u'\'');
}

QString quotedIdentifier(const QString &name)
{
    return quoted(name, u'"');
}

} // namespace korva::db
