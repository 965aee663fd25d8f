/*
 * Helpers shared by the rule screen tests over the host database. Setup registers a lookup dialog
 * of this test's own with the module, and teardown removes that registration before destroying the
 * dialog. The other helpers read the rule table directly, type into edits as a user would, shift
 * the server clock by a stored offset, and write versions built from the values in force.
 */
#include "screenfixture.h"

#include "cte_rules/list/lookupdialogaccess.h"
#include "cte_rules/rule/ruleversions.h"
#include "framework/dbedit.h"
#include "framework/lookup/tf_pesquisaglobal5.h"
#include "hostdb/hostdatabase.h"
#include "typing.h"

#include <QApplication>

void keepOnlySoundDemoRules(korva::host::HostDatabase &host)
{
    // Faulty rules go first, then history rows left without a rule, then the sequence is set to
    // the highest remaining key so new rules take the next number.
    host.execute("DELETE KORVA_FIS.CTE_REGRA WHERE DESCRICAO LIKE 'FALHA:%'");
    host.execute("DELETE KORVA_FIS.CTE_REGRA_HISTORICO WHERE ID_CTE_REGRA NOT IN "
                 "(SELECT ID_CTE_REGRA FROM KORVA_FIS.CTE_REGRA)");
    host.execute("UPDATE DIALECT_SEQUENCE SET LAST_VALUE = (SELECT MAX(ID_CTE_REGRA) FROM "
                 "KORVA_FIS.CTE_REGRA) "
                 "WHERE NAME = 'KORVA_FIS.SQ_CTE_REGRA'");
}

void ScreenFixture::SetUp()
{
    ModuleDatabaseTest::SetUp();
    // Created after the base setup, which provides the database the dialog searches.
    m_lookup = std::make_unique<korva::framework::TF_PesquisaGlobal5>();
    korva::cte_rules::setPesquisaGlobal5(m_lookup.get());
}

void ScreenFixture::TearDown()
{
    // Unregistered first, so the module holds no pointer to the dialog while it is being
    // destroyed.
    korva::cte_rules::setPesquisaGlobal5(nullptr);
    m_lookup.reset();
}

QVariant ScreenFixture::stored(int id, const QString &column)
{
    // The column name is spliced into the SQL while the id is bound.
    const auto result
            = m_host->execute(QStringLiteral(
                                      "SELECT %1 FROM KORVA_FIS.CTE_REGRA WHERE ID_CTE_REGRA = :ID")
                                      .arg(column),
                              {{"ID", id}});
    // A missing rule gives the text "<no row>" instead of an empty value, so comparisons with it
    // fail visibly.
    return result.rows.isEmpty() ? QVariant(QStringLiteral("<no row>")) : result.rows[0][0];
}

int ScreenFixture::ruleCount()
{
    return m_host->execute("SELECT COUNT(*) FROM KORVA_FIS.CTE_REGRA").rows[0][0].toInt();
}

void ScreenFixture::enterText(korva::framework::DbEdit *edit, const QString &text)
{
    // The edit's window is made active first, so the typed keys and the Tab reach it.
    QApplication::setActiveWindow(edit->window());
    ::enterText(edit, text);
}

void ScreenFixture::fixServerDay(const QDate &day)
{
    // Offset in whole minutes from now to noon of `day`: run at 08:00 on 10/12/2026, noon of
    // 15/12/2026 is 5 days and 4 hours ahead, 7440 minutes. Noon leaves hours of margin either
    // way, so the seconds dropped by the division and the test's own running time do not change
    // the day.
    const qint64 minutes = QDateTime::currentDateTime().secsTo(QDateTime(day, QTime(12, 0))) / 60;
    m_host->execute("UPDATE KORVA.KORVA_CLOCK SET OFFSET_MINUTES = :M", {{"M", minutes}});
}

void ScreenFixture::scheduleVersion(int id, const QDate &start, const QVariantMap &changes)
{
    using korva::cte_rules::IbsCbs;
    using korva::cte_rules::RuleVersions;
    // Starts from the values in force on the server's today; `changes` replaces or adds keys, and
    // every other column keeps its present value.
    QVariantMap values = RuleVersions::valuesOn(id, RuleVersions::today(), IbsCbs::Present);
    for (auto change = changes.begin(); change != changes.end(); ++change)
        values.insert(change.key(), change.value());
    RuleVersions::schedule(id, start, values, IbsCbs::Present);
}
