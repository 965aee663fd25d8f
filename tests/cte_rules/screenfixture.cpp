#include "screenfixture.h"

#include "cte_rules/lookupdialogaccess.h"
#include "framework/dbedit.h"
#include "framework/lookup/tf_pesquisaglobal5.h"
#include "typing.h"

#include <QApplication>

void ScreenFixture::SetUp()
{
    ModuleDatabaseTest::SetUp();
    m_lookup = std::make_unique<korva::framework::TF_PesquisaGlobal5>();
    korva::cte_rules::setPesquisaGlobal5(m_lookup.get());
}

void ScreenFixture::TearDown()
{
    korva::cte_rules::setPesquisaGlobal5(nullptr);
    m_lookup.reset();
}

QVariant ScreenFixture::stored(int id, const QString &column)
{
    const auto result = m_host->execute(
        QStringLiteral("SELECT %1 FROM KORVA_FIS.CTE_REGRA WHERE ID_CTE_REGRA = :ID").arg(column),
        {{"ID", id}});
    return result.rows.isEmpty() ? QVariant(QStringLiteral("<no row>")) : result.rows[0][0];
}

int ScreenFixture::ruleCount()
{
    return m_host->execute("SELECT COUNT(*) FROM KORVA_FIS.CTE_REGRA").rows[0][0].toInt();
}

void ScreenFixture::enterText(korva::framework::DbEdit *edit, const QString &text)
{
    QApplication::setActiveWindow(edit->window());
    ::enterText(edit, text);
}
