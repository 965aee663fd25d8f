#include "hostdb/rulehistorytriggers.h"

#include "hostdb/hosterror.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korva::host {

namespace {

const QString kRules = QStringLiteral("KORVA_FIS__CTE_REGRA");
const QString kHistory = QStringLiteral("KORVA_FIS__CTE_REGRA_HISTORICO");
const QString kSequence = QStringLiteral("KORVA_FIS.SQ_CTE_REGRA_HISTORICO");

// What the server's SYSDATE and USER read on this file.
const QString kUser = QStringLiteral(
        "(SELECT USER_NAME FROM KORVA__KORVA_SESSION_USER WHERE ID = 1)");

QStringList queryColumn(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw HostError(query.lastError().text());
    QStringList values;
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}

// One change number for all the rows a trigger writes, drawn as NEXTVAL
// draws it; the insert takes the value just drawn. Without the sequence the
// change fails as NEXTVAL would, instead of going unrecorded.
QString drawNumber()
{
    return QStringLiteral("    SELECT RAISE(ABORT, 'sequence %1 does not exist')\n"
                          "     WHERE NOT EXISTS (SELECT 1 FROM DIALECT_SEQUENCE WHERE NAME = "
                          "'%1');\n"
                          "    UPDATE DIALECT_SEQUENCE SET LAST_VALUE = LAST_VALUE + INCREMENT_BY "
                          "WHERE NAME = '%1';\n")
            .arg(kSequence);
}

QString insertRows(const QString &id,
                   const QString &kind,
                   const QString &clock,
                   const QString &user,
                   const QString &changes)
{
    return QStringLiteral(
                   "    INSERT INTO %1 (ID_CTE_REGRA, NUMERO_ALTERACAO, DATA_HORA, USUARIO, TIPO, "
                   "COLUNA,"
                   " VALOR_ANTERIOR, VALOR_NOVO)\n"
                   "    SELECT %2, S.LAST_VALUE, %3, %4, '%5', C.COLUNA, C.ANTERIOR, C.NOVO\n"
                   "      FROM DIALECT_SEQUENCE S, (%6) C\n"
                   "     WHERE S.NAME = '%7';\n")
            .arg(kHistory, id, clock, user, kind, changes, kSequence);
}

// One row of the changes a trigger records: the column, its old and new
// value as text, when `condition` holds.
QString change(const QString &column,
               const QString &oldValue,
               const QString &newValue,
               const QString &condition)
{
    return QStringLiteral("SELECT '%1' COLUNA, %2 ANTERIOR, %3 NOVO WHERE %4")
            .arg(column, oldValue, newValue, condition);
}

QString asText(const QString &value)
{
    return QStringLiteral("CAST(%1 AS TEXT)").arg(value);
}

// The statements that drop and make the three triggers; `clock` and `user`
// are the expressions of the server's time and the session's user.
QStringList triggerStatements(const QStringList &ruleColumns,
                              const QString &clock,
                              const QString &user)
{
    QStringList updated;
    QStringList deleted;
    QStringList differs;
    for (const QString &column : ruleColumns) {
        const QString oldValue = QStringLiteral("OLD.") + column;
        const QString newValue = QStringLiteral("NEW.") + column;
        const QString changed = QStringLiteral("%1 IS NOT %2").arg(oldValue, newValue);
        differs.append(changed);
        updated.append(change(column, asText(oldValue), asText(newValue), changed));
        deleted.append(change(column,
                              asText(oldValue),
                              QStringLiteral("NULL"),
                              oldValue + QStringLiteral(" IS NOT NULL")));
    }
    const QString union_ = QStringLiteral("\n              UNION ALL ");
    const QString clockValue = QLatin1Char('(') + clock + QLatin1Char(')');
    return {
            QStringLiteral("DROP TRIGGER IF EXISTS %1_I").arg(kHistory),
            QStringLiteral("DROP TRIGGER IF EXISTS %1_U").arg(kHistory),
            QStringLiteral("DROP TRIGGER IF EXISTS %1_D").arg(kHistory),
            // An insert is one row: the values it wrote are the rule's until a
            // later change records what they were.
            QStringLiteral("CREATE TRIGGER %1_I AFTER INSERT ON %2 FOR EACH ROW\nBEGIN\n%3%4END")
                    .arg(kHistory,
                         kRules,
                         drawNumber(),
                         insertRows(QStringLiteral("NEW.ID_CTE_REGRA"),
                                    QStringLiteral("I"),
                                    clockValue,
                                    user,
                                    QStringLiteral(
                                            "SELECT NULL COLUNA, NULL ANTERIOR, NULL NOVO"))),
            // A save that changes nothing records nothing and draws no number.
            QStringLiteral(
                    "CREATE TRIGGER %1_U AFTER UPDATE ON %2 FOR EACH ROW\nWHEN %3\nBEGIN\n%4%5END")
                    .arg(kHistory,
                         kRules,
                         differs.join(QStringLiteral("\n  OR ")),
                         drawNumber(),
                         insertRows(QStringLiteral("NEW.ID_CTE_REGRA"),
                                    QStringLiteral("U"),
                                    clockValue,
                                    user,
                                    updated.join(union_))),
            // A deleted rule stays readable: every value it held.
            QStringLiteral("CREATE TRIGGER %1_D AFTER DELETE ON %2 FOR EACH ROW\nBEGIN\n%3%4END")
                    .arg(kHistory,
                         kRules,
                         drawNumber(),
                         insertRows(QStringLiteral("OLD.ID_CTE_REGRA"),
                                    QStringLiteral("D"),
                                    clockValue,
                                    user,
                                    deleted.join(union_))),
    };
}

// The statements that make the triggers for the file as it is now; none
// for a file without the history table.
QStringList statementsFor(QSqlDatabase &db)
{
    if (!db.tables().contains(kHistory, Qt::CaseInsensitive))
        return {};
    const QStringList columns = queryColumn(
            db, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(kRules));
    const QStringList clock = queryColumn(
            db,
            QStringLiteral("SELECT BODY FROM DIALECT_ROUTINE WHERE NAME = 'SYSDATE' AND STEP = 1"));
    if (columns.isEmpty() || clock.isEmpty())
        throw HostError(QStringLiteral("the rule table or the server clock is missing"));
    return triggerStatements(columns, clock.first(), kUser);
}

void run(QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw HostError(
                    QStringLiteral("the rule history triggers: %1").arg(query.lastError().text()));
    }
}

} // namespace

void RuleHistoryTriggers::rebuild(QSqlDatabase &db)
{
    run(db, statementsFor(db));
}

bool RuleHistoryTriggers::intact(QSqlDatabase &db)
{
    // SQLite keeps each CREATE TRIGGER as it was written.
    QStringList made = statementsFor(db).filter(QStringLiteral("CREATE TRIGGER"));
    QStringList found = queryColumn(db,
                                    QStringLiteral("SELECT sql FROM sqlite_master WHERE type = "
                                                   "'trigger' AND name IN ('%1_I', '%1_U', '%1_D')")
                                            .arg(kHistory));
    made.sort();
    found.sort();
    return found == made;
}

} // namespace korva::host
