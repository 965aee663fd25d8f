/*
 * Opens the rules list query on the module's database with cached updates and the insert, modify
 * and delete statements. It then builds a plain form that holds line edits and one check box,
 * named like the detail screen's controls. The form is shown and made the active window, so code
 * that looks controls up by name finds these. Tests then insert a row, reach its fields through
 * field() and the controls through edit() and baseZeroBox(), and use typeCode to mirror an edit
 * being left. TearDown closes the query if it is still open.
 */
#include "rulerowfixture.h"
#include "db/databasealias.h"

#include "cte_rules/rule/regracte_sql.h"
#include "db/field.h"

#include <QApplication>
#include <QVBoxLayout>

using korva::cte_rules::RegraCTeSql;

void RuleRowFixture::SetUp()
{
    ModuleDatabaseTest::SetUp();

    m_rules.setDatabaseName(korva::db::kDatabaseAlias);
    m_rules.SQL() = RegraCTeSql::listQuery();
    // Each statement list holds one SQL statement from RegraCTeSql, for inserting, modifying and
    // deleting a row.
    m_update.InsertSQL() = QStringList{RegraCTeSql::insertStatement()};
    m_update.ModifySQL() = QStringList{RegraCTeSql::modifyStatement()};
    m_update.DeleteSQL() = QStringList{RegraCTeSql::deleteStatement()};
    // With cached updates, edits stay in the query until they are applied, so a row under test
    // does not reach the database by itself.
    m_rules.setCachedUpdates(true);
    m_rules.setUpdateObject(&m_update);
    // The query is opened only after its SQL, update object and caching are set.
    m_rules.Open();

    // The layout and every control are owned by m_form, which goes away together with the fixture.
    auto *layout = new QVBoxLayout(&m_form);
    // These object names match the controls of the detail screen, so code that searches by name
    // finds the same names here.
    for (const char *name : {"edtDescricao",
                             "edtSitTritutaria",
                             "edtCfop",
                             "edtSitTribPis",
                             "edtAliquotaPis",
                             "edtAliquotaCofins",
                             "edtCstIcms",
                             "edtAlqIcms",
                             "edtReducaoIcms",
                             "edtCstIpi",
                             "edtAlqIpi",
                             "edtCstPisCofins",
                             "edtAlqPis",
                             "edtAlqCofins",
                             "DBEditCSTICMSFora",
                             "DBEditAliqICMSFORA",
                             "DBEditReducaoICMSFORA",
                             "DBEditCSTIPIFora",
                             "DBEditAliqIPIFORA",
                             "DBEditCSTPISCOFINSFora",
                             "DBEditAliqPISFora",
                             "DBEditAliqCofinsFora",
                             "edtInstCobranca",
                             "edtAliquotaInternaDestino",
                             "edtAliquotaInternaReducaoDestino",
                             "edtAliquotaFundoPobreza",
                             "edtCstIbsCbs",
                             "edtClassTrib",
                             "edtAliqIbsUf",
                             "edtAliqIbsMun",
                             "edtAliqCbs",
                             "edtDifIbsUf",
                             "edtDifIbsMun",
                             "edtDifCbs"}) {
        auto *line = new QLineEdit(&m_form);
        line->setObjectName(QLatin1String(name));
        layout->addWidget(line);
    }
    // The check box is named cbxBaseCalculoZero, which is the name baseZeroBox() searches for.
    auto *box = new QCheckBox(QStringLiteral("Base Cálculo Zero"), &m_form);
    box->setObjectName("cbxBaseCalculoZero");
    layout->addWidget(box);
    // The form is shown and made the active window so that it counts as the window the user is
    // working in while the checks run.
    m_form.show();
    QApplication::setActiveWindow(&m_form);
}

void RuleRowFixture::TearDown()
{
    // Close is skipped when the query is not active, for example after a test has already closed
    // it.
    if (m_rules.Active())
        m_rules.Close();
}

void RuleRowFixture::insertValidRule()
{
    // Insert starts a new row; the settings below fill in the required codes and flags.
    m_rules.Insert();
    field("ID_CTE_REGRA").setAsInteger(500);
    field("DESCRICAO").setAsString("FRETE ESTADUAL");
    field("SITUACAO_TRIBUTARIA_ICMS").setAsString("00");
    field("CFOP").setAsString("5351");
    field("SITUACAO_TRIBUTARIA_PIS_COFINS").setAsString("01");
    field("REGIME_SIMPLES_ICMS").setAsInteger(1);
    field("DEDUZIR_VALOR_ICMS_RECEBER").setAsInteger(0);
    field("ATIVA").setAsInteger(1);
    field("FORMA_CALCULO_DIFAL").setAsString("U");
    // The IBS/CBS code, classification and the two rates match the taxed values entered in the
    // screen tests, 0.1 for the state IBS and 0.9 for CBS.
    field("SITUACAO_TRIBUTARIA_IBS_CBS").setAsString("000");
    field("CLASSIFICACAO_TRIB_IBS_CBS").setAsString("000001");
    field("ALIQUOTA_IBS_UF").setAsFloat(0.1);
    field("ALIQUOTA_CBS").setAsFloat(0.9);
}

QLineEdit *RuleRowFixture::edit(const char *name)
{
    // The result is null when the form has no line edit with that name.
    return m_form.findChild<QLineEdit *>(QLatin1String(name));
}

QCheckBox *RuleRowFixture::baseZeroBox()
{
    return m_form.findChild<QCheckBox *>("cbxBaseCalculoZero");
}

void RuleRowFixture::typeCode(const char *editName, const char *fieldName, const QString &code)
{
    edit(editName)->setText(code);
    // An empty code clears the field to null instead of storing an empty string.
    if (code.isEmpty())
        field(fieldName).Clear();
    else
        field(fieldName).setAsString(code);
}
