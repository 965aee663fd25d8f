// One user's session of the load test, in a process of its own:
//
//   rule_save_session CONNECTION USER SECONDS ID[,ID...]
//
// Connects to the server as the suite does, adopts the connection as the
// module's "Data_Base", and until SECONDS have passed saves its rules in
// turn through the rules list and its detail screen, as a user's save runs
// (the show sequence, the checks before writing, the stored-row check and
// the modify statement), reading the list statement again after each round.
// Prints "SAVES n", then "RULE id description" with the last description it
// saved of each rule. Any error, and any window the module would have shown,
// is written to stderr and ends it with status 1.
#include "cte_rules/list/tf_regrascte.h"
#include "cte_rules/list/tf_regrasctedetalhe.h"
#include "db/database.h"
#include "db/databasealias.h"
#include "db/field.h"
#include "db/query.h"
#include "hostdb/hostdatabase.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>

namespace {

const QString kKey = QStringLiteral("ID_CTE_REGRA");
const QString kDescription = QStringLiteral("DESCRICAO");

bool g_windowShown = false;

// Nobody answers here: a question or a warning is a failure of the run.
void closeAnyModal()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    g_windowShown = true;
    auto *box = qobject_cast<QMessageBox *>(modal);
    std::fprintf(stderr, "window shown: %s\n", qPrintable(box ? box->text() : modal->objectName()));
    modal->close();
}

int saveUntil(const QString &user, const QDeadlineTimer &deadline, const QList<int> &rules)
{
    korva::cte_rules::TF_RegrasCTe list;
    korva::cte_rules::TF_RegrasCTeDetalhe &detail = *list.F_RegrasCTeDetalhe;
    korva::db::Query &rows = *list.MainTable;
    detail.MainTable = &rows;
    rows.Open();
    std::map<int, QString> lastSaved;
    int saves = 0;
    while (!deadline.hasExpired()) {
        for (int id : rules) {
            if (!rows.Locate(kKey, {id}))
                throw std::runtime_error("rule " + std::to_string(id) + " is not in the list");
            rows.Edit();
            detail.OnShow(&detail);
            const QString description = QStringLiteral("%1 SAVE %2").arg(user).arg(++saves);
            rows.FieldByName(kDescription).setAsString(description);
            detail.Grava();
            lastSaved[id] = description;
        }
        // The list as another look at it would show it, this session's
        // saves in it.
        rows.Close();
        rows.Open();
        for (int id : rules) {
            if (!rows.Locate(kKey, {id})
                || rows.FieldByName(kDescription).AsString() != lastSaved[id])
                throw std::runtime_error("the list does not show the last save of rule "
                                         + std::to_string(id));
        }
    }
    std::printf("SAVES %d\n", saves);
    for (const auto &[id, description] : lastSaved)
        std::printf("RULE %d %s\n", id, qPrintable(description));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: rule_save_session CONNECTION USER SECONDS ID[,ID...]\n");
        return 2;
    }
    QList<int> rules;
    for (const QString &id : args.at(4).split(QLatin1Char(',')))
        rules << id.toInt();
    const QDeadlineTimer deadline(args.at(3).toInt() * 1000);
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, &closeAnyModal);
    watchdog.start(100);
    try {
        const auto host = korva::host::HostDatabase::connect(args.at(1));
        host->writeSessionUser(args.at(2));
        korva::db::Database database;
        database.setAliasName(korva::db::kDatabaseAlias);
        database.adopt(&host->connection());
        const int status = saveUntil(args.at(2), deadline, rules);
        return g_windowShown ? 1 : status;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(2)), error.what());
    }
    return 1;
}
