#pragma once

#include "db/query.h"
#include "hostdb/hostdatabase.h"
#include "screenfixture.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The demo's sound rules under the module, with what the rule-file tests
// share: exporting them, reading a database's rules back, a second empty
// database, and files made from exported lines.
class RuleFiles : public ScreenFixture
{
public:
    void SetUp() override;
    void TearDown() override;

    // The rules of the module's database as the list reads them, all rows.
    struct ListedRules
    {
        korva::db::Query query;
        std::vector<int> rows;
    };
    static std::unique_ptr<ListedRules> listedRules();
    // Those rules written to a file in the test's folder.
    QString exportRules(const QString &name);
    // Every rule's written columns but the key, sorted: what moves.
    static QStringList rulesOf(korva::host::HostDatabase &host);
    // A second database without rules becomes the module's.
    korva::host::HostDatabase &emptyTarget();
    QString file(const QString &name, const QByteArray &bytes);
    // The header and demo rule 1, with some of its columns changed.
    QString ruleOneWith(const QMap<QString, QString> &changes);
    // After a fault: the file is sound and holds exactly the rules committed.
    static void expectIntact(korva::host::HostDatabase &host, const QStringList &committed);

    std::unique_ptr<korva::host::HostDatabase> m_target;
};
