/*
 * Gives the rule-file tests the host's sound demo rules plus helpers built on the module's list
 * query. listedRules opens that query with every row index, and exportRules hands both to
 * RuleExport with the IBS/CBS columns. rulesOf reads any database's rules back as sorted text
 * lines, so two databases can be compared. emptyTarget creates a second database with no rules or
 * history and adopts its connection into m_database. TearDown must close m_database before it
 * drops m_target. ruleOneWith and file build small import files from one exported line.
 */
#include "rulefilesfixture.h"

#include "cte_rules/regracte_sql.h"
#include "cte_rules/ruleexport.h"
#include "cte_rules/rulefile.h"
#include "db/csvtext.h"
#include "db/databasealias.h"

#include <QFile>
#include <QSqlQuery>

#include <numeric>

using korva::cte_rules::IbsCbs;
using korva::cte_rules::RegraCTeSql;
using korva::cte_rules::RuleExport;
using korva::cte_rules::RuleFile;
using korva::host::HostDatabase;

void RuleFiles::SetUp()
{
    ScreenFixture::SetUp();
    keepOnlySoundDemoRules(*m_host);
}

void RuleFiles::TearDown()
{
    // The module lets the target's connection go before it closes.
    m_database.Close();
    m_target.reset();
    // The base teardown runs last, after the target database it knows nothing about is gone.
    ScreenFixture::TearDown();
}

std::unique_ptr<RuleFiles::ListedRules> RuleFiles::listedRules()
{
    auto rules = std::make_unique<ListedRules>();
    rules->query.setDatabaseName(korva::db::kDatabaseAlias);
    rules->query.SQL() = RegraCTeSql::listQuery();
    rules->query.Open();
    // Row indexes run 0 to RecordCount()-1; for example, 12 listed rules give rows 0..11, so the
    // export writes every rule in list order.
    rules->rows.resize(std::size_t(rules->query.RecordCount()));
    std::iota(rules->rows.begin(), rules->rows.end(), 0);
    // The query stays open inside the returned struct, because the row indexes refer to its
    // records.
    return rules;
}

QString RuleFiles::exportRules(const QString &name)
{
    const auto rules = listedRules();
    const QString path = m_host.filePath(name);
    RuleExport::write(path, rules->query, rules->rows, RuleFile::columns(IbsCbs::Present));
    return path;
}

QStringList RuleFiles::rulesOf(HostDatabase &host)
{
    QStringList columns = RuleFile::columns(IbsCbs::Present);
    // The key is left out so that rules imported under new keys still compare equal to the rules
    // they came from.
    columns.removeOne("ID_CTE_REGRA");
    QSqlQuery query(host.connection());
    EXPECT_TRUE(query.exec(
            QStringLiteral("SELECT %1 FROM KORVA_FIS__CTE_REGRA").arg(columns.join(", "))));
    QStringList rules;
    while (query.next()) {
        QStringList values;
        for (int c = 0; c < columns.size(); ++c)
            values << (query.isNull(c) ? QStringLiteral("null") : query.value(c).toString());
        rules << values.join('|');
    }
    // Sorting makes the result independent of the order in which the database returns rows.
    rules.sort();
    return rules;
}

HostDatabase &RuleFiles::emptyTarget()
{
    m_target = HostDatabase::create(m_host.filePath("target.db"));
    // The new database is trimmed like the host, and then its rules and their history are deleted,
    // so an import into it starts from nothing.
    keepOnlySoundDemoRules(*m_target);
    m_target->execute("delete korva_fis.cte_regra");
    m_target->execute("delete korva_fis.cte_regra_historico");
    // The module's current connection is closed before it adopts the target's, and TearDown closes
    // it again before m_target is freed.
    m_database.Close();
    m_database.adopt(&m_target->connection());
    return *m_target;
}

QString RuleFiles::file(const QString &name, const QByteArray &bytes)
{
    const QString path = m_host.filePath(name);
    QFile out(path);
    // A failed open only records a failed expectation; the path is still returned.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

QString RuleFiles::ruleOneWith(const QMap<QString, QString> &changes)
{
    QFile exported(exportRules("all.csv"));
    EXPECT_TRUE(exported.open(QIODevice::ReadOnly));
    // records.at(0) is the header and records.at(1) is the first exported rule, which is demo rule
    // 1 in list order.
    const auto records = korva::db::CsvText::parse(QString::fromUtf8(exported.readAll()), ';');
    const QStringList header = records.at(0).fields;
    QStringList rule = records.at(1).fields;
    for (auto change = changes.begin(); change != changes.end(); ++change)
        rule[header.indexOf(change.key())] = change.value();
    // The header and the edited line are joined with CRLF and written as UTF-8 under the test's
    // folder.
    return file("one.csv",
                (korva::db::CsvText::line(header, ';') + "\r\n"
                 + korva::db::CsvText::line(rule, ';'))
                        .toUtf8());
}

void RuleFiles::expectIntact(HostDatabase &host, const QStringList &committed)
{
    QSqlQuery check(host.connection());
    // SQLite's integrity check returns a single row reading "ok" when the file is sound.
    EXPECT_TRUE(check.exec("PRAGMA integrity_check") && check.next());
    EXPECT_EQ(check.value(0).toString(), "ok");
    EXPECT_EQ(rulesOf(host), committed);
}
