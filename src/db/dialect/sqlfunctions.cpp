/*
 * Implements in SQLite, using Qt's text handling, the Oracle built-ins that rewritten statements
 * call, and registers or removes all of them on a connection from the one definitions table. Each
 * body reads its arguments through textOf and answers through resultText, resultError or a null
 * result. registerOn also makes the connection's LIKE case-sensitive and records in changedLike,
 * under likeLock, whether it had to, so unregisterFrom switches it back off only in that case.
 * KORVA_DIALECT_OWNER answers ownToken, the address of a static in this copy, which owner reads
 * back to tell which copy serves a connection.
 */
#include "db/dialect/sqlfunctions.h"

#include "db/dialect/sqliteerror.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

#include <memory>

namespace korva::db {

namespace {

// Also written out literally in the SELECT inside owner(); the two must stay the same name.
const char ownerFunction[] = "KORVA_DIALECT_OWNER";

QString textOf(sqlite3_value *value)
{
    // sqlite3_value_text is called before sqlite3_value_bytes so the byte count is that of the
    // UTF-8 form just produced; a NULL value gives a null pointer and zero bytes, hence an empty
    // QString.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is freed when this function
    // returns.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context *context, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    // SQLite copies the message, so the local buffer may end here.
    sqlite3_result_error(context, utf8.constData(), int(utf8.size()));
}

bool isNumeric(sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// DECODE compares like Oracle: two nulls match, numbers by value.
bool decodeMatches(sqlite3_value *left, sqlite3_value *right)
{
    const bool leftNull = sqlite3_value_type(left) == SQLITE_NULL;
    const bool rightNull = sqlite3_value_type(right) == SQLITE_NULL;
    if (leftNull || rightNull)
        return leftNull && rightNull;
    // When either side is a number, text on the other side is read as a number, so 1 matches ' 1.0
    // '; text that does not parse falls through to a text comparison.
    if (isNumeric(left) || isNumeric(right)) {
        bool leftOk = true;
        bool rightOk = true;
        const double l = isNumeric(left) ? sqlite3_value_double(left)
                                         : textOf(left).trimmed().toDouble(&leftOk);
        const double r = isNumeric(right) ? sqlite3_value_double(right)
                                          : textOf(right).trimmed().toDouble(&rightOk);
        if (leftOk && rightOk)
            return l == r;
    }
    // Two texts, or a number against text that is not a number, compare as exact text, the number
    // in SQLite's text form.
    return textOf(left) == textOf(right);
}

void decodeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // The expression, one search value and one result are the least a call can have.
    if (argc < 3) {
        resultError(context, QStringLiteral("DECODE needs at least three arguments"));
        return;
    }
    // Arguments after the first come in search/result pairs, and i + 1 < argc keeps a trailing
    // lone default out of the search. With four arguments only i = 1 is tried and argv[3] is the
    // default; with five, i = 1 and 3 are tried, no default remains, and a miss gives null.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (decodeMatches(argv[0], argv[i])) {
            // The chosen argument is returned with its own type, so a number stays a number.
            sqlite3_result_value(context, argv[i + 1]);
            return;
        }
    }
    if (argc % 2 == 0)
        sqlite3_result_value(context, argv[argc - 1]);
    else
        sqlite3_result_null(context);
}

void rpadFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // Any null argument gives null; argc > 2 guards argv[2] for the two-argument registration.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || (argc > 2 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textOf(argv[0]);
    const qint64 length = sqlite3_value_int64(argv[1]);
    const QString pad = argc > 2 ? textOf(argv[2]) : QStringLiteral(" ");
    // A non-positive length or an empty pad gives null, as Oracle does for an empty result;
    // lengths over a million also give null, which bounds the text built.
    if (length <= 0 || length > 1000000 || pad.isEmpty()) {
        sqlite3_result_null(context);
        return;
    }
    // Longer text is cut to length; shorter text gets whole copies of pad and then a cut piece:
    // RPAD('ab', 5, 'xy') builds 'ab', then 'abxy', then 'abxyx'.
    QString result = text.left(length);
    while (result.size() < length)
        result += pad.left(length - result.size());
    resultText(context, result);
}

// Oracle counts from 1 (0 too), from the end when negative, and gives null
// instead of an empty text.
void substrFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || (argc > 2 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textOf(argv[0]);
    qint64 start = sqlite3_value_int64(argv[1]);
    // With 'abcdef', a start of -2 becomes 6 - 2 + 1 = 5, so the result begins at 'e'.
    if (start < 0)
        start = text.size() + start + 1;
    // A negative start that reaches before the text also starts at the first character.
    start = qMax<qint64>(start, 1);
    // Without a length, the text's own size always reaches its end from any start.
    const qint64 length = argc > 2 ? sqlite3_value_int64(argv[2]) : text.size();
    // mid takes a zero-based position, hence start - 1; a start past the end or a length under 1
    // gives empty, which becomes null below.
    const QString result = start > text.size() || length < 1 ? QString()
                                                             : text.mid(start - 1, length);
    if (result.isEmpty())
        sqlite3_result_null(context);
    else
        resultText(context, result);
}

template<bool Upper>
void caseFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textOf(argv[0]);
    // QString's case mapping also covers letters beyond ASCII, which SQLite's built-in upper and
    // lower leave unchanged without ICU.
    resultText(context, Upper ? text.toUpper() : text.toLower());
}

// The first match of a pattern, null when none. Oracle reads the pattern as
// a POSIX extended expression, which reads the same in Qt's dialect for the
// module's patterns. A compiled pattern is kept for the statement's next row.
void regexpSubstrFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Auxdata slot 1 belongs to argument 1, the pattern; SQLite keeps it across rows only while
    // that argument stays constant, and otherwise answers null, so the pattern is compiled again.
    const auto *pattern = static_cast<const QRegularExpression *>(sqlite3_get_auxdata(context, 1));
    std::unique_ptr<QRegularExpression> compiled;
    if (!pattern) {
        compiled = std::make_unique<QRegularExpression>(textOf(argv[1]));
        // An invalid pattern is a statement error rather than a null, and it is not kept.
        if (!compiled->isValid()) {
            resultError(context,
                        QStringLiteral("REGEXP_SUBSTR: invalid pattern '%1'")
                                .arg(compiled->pattern()));
            return;
        }
        pattern = compiled.get();
    }
    const QRegularExpressionMatch match = pattern->match(textOf(argv[0]));
    // captured(0) is the whole first match, not a group; later matches in the text are ignored.
    if (match.hasMatch())
        resultText(context, match.captured(0));
    else
        sqlite3_result_null(context);
    // SQLite owns it from here, and may free it at once.
    if (compiled)
        sqlite3_set_auxdata(context, 1, compiled.release(), [](void *kept) {
            delete static_cast<QRegularExpression *>(kept);
        });
}

// Reads `text` by an Oracle date mask (DD, MM, YYYY, HH24, HH, MI, SS); like
// Oracle, any punctuation of the text matches any punctuation of the mask.
std::optional<QDateTime> parseDate(const QString &text, const QString &mask)
{
    // year starts at -1 so that a mask without YYYY is rejected at the end; day and month default
    // to 1 and the time to midnight.
    int day = 1, month = 1, year = -1, hour = 0, minute = 0, second = 0;
    qsizetype t = 0;
    qsizetype m = 0;
    const QString upperMask = mask.toUpper();
    // Reads at most maxDigits digits at t, so DD accepts '5' as well as '05'; it fails when no
    // digit is there, which rejects the whole text.
    const auto readNumber = [&](int maxDigits, int *target) {
        qsizetype digits = 0;
        int value = 0;
        while (t < text.size() && digits < maxDigits && text.at(t).isDigit()) {
            value = value * 10 + text.at(t).digitValue();
            ++t;
            ++digits;
        }
        *target = value;
        return digits > 0;
    };
    while (m < upperMask.size()) {
        const QStringView rest = QStringView(upperMask).mid(m);
        struct Element
        {
            const char *name;
            int digits;
            int *target;
        };
        // Order matters where one name begins another: HH24 is tried before HH, or HH would take
        // the hour and leave '24' in the mask, which is then rejected as an unknown element.
        const Element elements[] = {{"YYYY", 4, &year},
                                    {"HH24", 2, &hour},
                                    {"DD", 2, &day},
                                    {"MM", 2, &month},
                                    {"MI", 2, &minute},
                                    {"SS", 2, &second},
                                    {"HH", 2, &hour}};
        bool matched = false;
        for (const Element &element : elements) {
            const QLatin1StringView name(element.name);
            if (rest.startsWith(name)) {
                if (!readNumber(element.digits, element.target))
                    return std::nullopt;
                m += name.size();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        // A letter or digit in the mask that begins no known element makes the parse fail.
        if (upperMask.at(m).isLetterOrNumber())
            return std::nullopt;
        // A run of punctuation in the mask matches any run of punctuation in the text, even none:
        // mask 'DD/MM' accepts '05-03', '05.03' and '0503'.
        while (m < upperMask.size() && !upperMask.at(m).isLetterOrNumber())
            ++m;
        while (t < text.size() && !text.at(t).isLetterOrNumber())
            ++t;
    }
    // Anything but blanks left in the text after the mask fails the parse, as does a mask that
    // never set the year.
    if (!text.mid(t).trimmed().isEmpty() || year < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // QDate and QTime reject out-of-range fields such as month 13, day 31 of a 30-day month, or
    // hour 24.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

void toDateFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textOf(argv[0]);
    // A one-argument call uses the DD/MM/YYYY mask.
    const QString mask = argc > 1 ? textOf(argv[1]) : QStringLiteral("DD/MM/YYYY");
    const auto date = parseDate(text, mask);
    if (!date) {
        // Text that does not fit the mask is a statement error naming both the text and the mask.
        resultError(context,
                    QStringLiteral("TO_DATE: '%1' is not a date in the format '%2'").arg(text, mask));
        return;
    }
    // The result is text in SQLite's own date-time form, which SQLite's date functions read and
    // which sorts in time order.
    resultText(context, date->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void nextvalFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3 *connection = sqlite3_context_db_handle(context);
    // The name is upper-cased before lookup, so only NAME values in upper case can ever be found.
    const QString name = textOf(argv[0]).toUpper();
    sqlite3_stmt *statement = nullptr;
    const char sql[] = "UPDATE DIALECT_SEQUENCE SET LAST_VALUE = LAST_VALUE + INCREMENT_BY "
                       "WHERE NAME = ?1 RETURNING LAST_VALUE";
    // A failed prepare, for example when the file has no DIALECT_SEQUENCE table, is reported as a
    // missing sequence.
    if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) != SQLITE_OK) {
        resultError(context, QStringLiteral("sequence %1 does not exist").arg(name));
        // sqlite3_finalize on a null statement does nothing, so this call also fits the case where
        // prepare left none.
        sqlite3_finalize(statement);
        return;
    }
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    // RETURNING yields the row's new value: LAST_VALUE 10 with INCREMENT_BY 1 returns 11.
    int rc = sqlite3_step(statement);
    const bool found = rc == SQLITE_ROW;
    const sqlite3_int64 value = found ? sqlite3_column_int64(statement, 0) : 0;
    // Stepping on to SQLITE_DONE lets the statement finish; any other final code is a failure, and
    // its message is read before finalize.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    const QString failure = rc == SQLITE_DONE ? QString()
                                              : QString::fromUtf8(sqlite3_errmsg(connection));
    sqlite3_finalize(statement);
    // A failure takes precedence over a missing row; a missing row means no sequence has that
    // NAME.
    if (!failure.isEmpty())
        resultError(context, failure);
    else if (!found)
        resultError(context, QStringLiteral("sequence %1 does not exist").arg(name));
    else
        sqlite3_result_int64(context, value);
}

void raiseFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // This always fails, with the argument's text as the message; procedureCall in the rewriter
    // uses it to fail a statement that names an unknown procedure.
    resultError(context, textOf(argv[0]));
}

void ownerFunctionBody(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_int64(context, SqlFunctions::ownToken());
}

QMutex likeLock;
// Connections whose LIKE this copy made tell case, so that it gives their
// own setting back when it takes its functions off.
QHash<sqlite3 *, bool> &changedLike()
{
    // The function-local static is built on first use, so no order of static initialisation
    // matters; every access to it holds likeLock.
    static QHash<sqlite3 *, bool> connections;
    return connections;
}

// SQLite offers no reading of case_sensitive_like; LIKE itself tells.
bool likeIsCaseSensitive(sqlite3 *connection)
{
    sqlite3_stmt *statement = nullptr;
    bool sensitive = false;
    // With case-sensitive LIKE, 'a' LIKE 'A' is 0; failing to prepare or step counts as
    // insensitive.
    if (sqlite3_prepare_v2(connection, "SELECT 'a' LIKE 'A'", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        sensitive = sqlite3_column_int(statement, 0) == 0;
    sqlite3_finalize(statement);
    return sensitive;
}

// arguments is SQLite's argument count: -1 for any count, otherwise the exact count this
// registration accepts. A name with two counts is two registrations sharing one body, which checks
// argc.
struct Definition
{
    const char *name;
    int arguments;
    bool deterministic;
    void (*body)(sqlite3_context *, int, sqlite3_value **);
};

// The owner marker comes last: it is removed only once everything else is.
const Definition definitions[] = {
        {"KORVA_DECODE", -1, true, decodeFunction},
        {"KORVA_RPAD", 2, true, rpadFunction},
        {"KORVA_RPAD", 3, true, rpadFunction},
        {"KORVA_SUBSTR", 2, true, substrFunction},
        {"KORVA_SUBSTR", 3, true, substrFunction},
        {"KORVA_UPPER", 1, true, caseFunction<true>},
        {"KORVA_LOWER", 1, true, caseFunction<false>},
        {"KORVA_REGEXP_SUBSTR", 2, true, regexpSubstrFunction},
        {"KORVA_TO_DATE", 1, true, toDateFunction},
        {"KORVA_TO_DATE", 2, true, toDateFunction},
        {"KORVA_NEXTVAL", 1, false, nextvalFunction},
        {"KORVA_RAISE", 1, false, raiseFunction},
        {ownerFunction, 0, false, ownerFunctionBody},
};

} // namespace

// The address of a static in this copy of the code: distinct between copies loaded in one process,
// and the same for every call within one copy.
qint64 SqlFunctions::ownToken()
{
    static const char anchor = 0;
    return qint64(reinterpret_cast<quintptr>(&anchor));
}

std::optional<qint64> SqlFunctions::owner(sqlite3 *connection)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, "SELECT KORVA_DIALECT_OWNER()", -1, &statement, nullptr)
        != SQLITE_OK) {
        // "no such function" is the one answer that means no copy serves it.
        const bool unknown = (sqlite3_errcode(connection) & 0xFF) == SQLITE_ERROR;
        const DbError error = sqliteError(connection);
        sqlite3_finalize(statement);
        if (unknown)
            return std::nullopt;
        throw error;
    }
    // A step that returns no row also counts as no owner.
    const int rc = sqlite3_step(statement);
    const std::optional<qint64> token = rc == SQLITE_ROW
                                                ? std::optional(sqlite3_column_int64(statement, 0))
                                                : std::nullopt;
    sqlite3_finalize(statement);
    return token;
}

bool SqlFunctions::registerOn(sqlite3 *connection)
{
    for (const Definition &definition : definitions) {
        // SQLITE_DETERMINISTIC lets SQLite use a function in indexes and reuse its result within a
        // statement; NEXTVAL, RAISE and the owner marker are registered without it.
        const int flags = SQLITE_UTF8 | (definition.deterministic ? SQLITE_DETERMINISTIC : 0);
        // Registration stops at the first definition SQLite refuses and returns false; the ones
        // registered before it remain.
        if (sqlite3_create_function_v2(connection,
                                       definition.name,
                                       definition.arguments,
                                       flags,
                                       nullptr,
                                       definition.body,
                                       nullptr,
                                       nullptr,
                                       nullptr)
            != SQLITE_OK)
            return false;
    }
    // Oracle's LIKE tells upper from lower case. The connection's own
    // setting is noted, to be given back when the functions go.
    const bool wasCaseSensitive = likeIsCaseSensitive(connection);
    {
        QMutexLocker locker(&likeLock);
        // The value stored is whether LIKE must be switched back off later: true only when this
        // call is about to switch it on.
        changedLike().insert(connection, !wasCaseSensitive);
    }
    return wasCaseSensitive
           || sqlite3_exec(connection, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr)
                      == SQLITE_OK;
}

bool SqlFunctions::unregisterFrom(sqlite3 *connection)
{
    for (const Definition &definition : definitions) {
        // A null function pointer with the same name, count and encoding deletes that
        // registration.
        if (sqlite3_create_function_v2(connection,
                                       definition.name,
                                       definition.arguments,
                                       SQLITE_UTF8,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr)
            != SQLITE_OK)
            return false;
    }
    QMutexLocker locker(&likeLock);
    // take removes the entry and yields false when there was none, so LIKE is left alone on a
    // connection this copy never changed.
    if (changedLike().take(connection))
        return sqlite3_exec(connection, "PRAGMA case_sensitive_like = OFF", nullptr, nullptr, nullptr)
               == SQLITE_OK;
    return true;
}

} // namespace korva::db
