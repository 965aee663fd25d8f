/*
 * Turns an embedded script into the server's SQL by text substitution. Rows written into
 * DIALECT_SEQUENCE become CREATE SEQUENCE and SETVAL statements. The Oracle column types become
 * the server's types, and hex literals become bytea. Each SCHEMA__NAME table of the four host
 * schemas becomes SCHEMA.NAME.
 */
#include "hostdb/serverscript.h"

#include <QRegularExpression>

namespace korva::host::ServerScript {

namespace {

// Only these four prefixes are split. Other names keep their double underscore, and the prefix
// must begin at a word boundary.
const QRegularExpression hostTable(
        QStringLiteral("\\b(KORVA|KORVA_FIS|KORVA_MAT|KORVA_FIN)__(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);

// Whole numbers fit the server's integer types; others keep their scale.
QString numberType(const QRegularExpressionMatch &match)
{
    // NUMBER alone gives NUMERIC and NUMBER(5,2) gives NUMERIC(5,2). NUMBER(9) or NUMBER(9,0)
    // gives INTEGER, and NUMBER(10) gives BIGINT.
    if (!match.hasCaptured(1))
        return QStringLiteral("NUMERIC");
    const int precision = match.captured(1).toInt();
    if (match.hasCaptured(2) && match.captured(2).toInt() > 0)
        return QStringLiteral("NUMERIC(%1,%2)").arg(precision).arg(match.captured(2));
    return precision <= 9 ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
}

QString sequenceDefinition(const QRegularExpressionMatch &match)
{
    // The embedded row holds the last value drawn, while START WITH is the first value to draw. So
    // VALUES ('S', 100, 1) gives START WITH 101 INCREMENT BY 1.
    return QStringLiteral("CREATE SEQUENCE %1 START WITH %2 INCREMENT BY %3")
            .arg(match.captured(1))
            .arg(match.captured(2).toLongLong() + match.captured(3).toLongLong())
            .arg(match.captured(3));
}

// A sequence set to 0 has not been drawn from yet.
QString sequenceValue(const QRegularExpressionMatch &match)
{
    // SETVAL with FALSE makes the next draw return the given value itself. So 0 becomes
    // SETVAL(name, 1, FALSE) and the next draw is 1. A value of 42 becomes SETVAL(name, 42, TRUE)
    // and the next draw is 43.
    const qint64 value = match.captured(1).toLongLong();
    return QStringLiteral("SELECT SETVAL('%1', %2, %3)")
            .arg(match.captured(2))
            .arg(std::max<qint64>(value, 1))
            .arg(value > 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

// Copies the text between matches unchanged and splices in replace(match) for each match, so a
// replacement can be computed from the captures.
template<typename Replacement>
QString replaceEach(const QString &text, const QRegularExpression &pattern, Replacement &&replace)
{
    QString result;
    qsizetype done = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(done, match.capturedStart() - done);
        result += replace(match);
        done = match.capturedEnd();
    }
    result += QStringView(text).mid(done);
    return result;
}

} // namespace

QString tableName(const QString &embeddedName)
{
    // The backreferences keep the schema and the table name as they were written.
    return QString(embeddedName).replace(hostTable, QStringLiteral("\\1.\\2"));
}

QString fromEmbedded(const QString &script)
{
    static const QRegularExpression number(QStringLiteral(
                                                   "\\bNUMBER\\b(?:\\((\\d+)(?:,(\\d+))?\\))?"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression newSequence(
            QStringLiteral("INSERT INTO DIALECT_SEQUENCE \\(NAME, LAST_VALUE, INCREMENT_BY\\)\\s*"
                           "VALUES \\('([\\w.]+)', (\\d+), (\\d+)\\)"),
            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression setSequence(
            QStringLiteral(
                    "UPDATE DIALECT_SEQUENCE SET LAST_VALUE = (\\d+) WHERE NAME = '([\\w.]+)'"),
            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression varchar(QStringLiteral("\\bVARCHAR2\\("),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression date(QStringLiteral("\\bDATE\\b(?!\\s*')"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clob(QStringLiteral("\\bCLOB\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bytes(QStringLiteral("\\bx'([0-9a-f]*)'"),
                                          QRegularExpression::CaseInsensitiveOption);

    QString result = replaceEach(script, newSequence, sequenceDefinition);
    result = replaceEach(result, setSequence, sequenceValue);
    result = replaceEach(result, number, numberType);
    result.replace(varchar, QStringLiteral("VARCHAR("));
    // DATE followed by a quote is a date literal and is left alone. The type becomes TIMESTAMP(0),
    // which keeps the time of day to the second.
    result.replace(date, QStringLiteral("TIMESTAMP(0)"));
    result.replace(blob, QStringLiteral("BYTEA"));
    result.replace(clob, QStringLiteral("TEXT"));
    // For example, x'AB' becomes '\xAB'::BYTEA, the server's hex form for bytea input.
    result.replace(bytes, QStringLiteral("'\\x\\1'::BYTEA"));
    return tableName(result);
}

} // namespace korva::host::ServerScript
