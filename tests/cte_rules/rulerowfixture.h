#pragma once

#include "db/query.h"
#include "db/updatesql.h"
#include "moduledatabasetest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>

// A fresh host database, the list query of the rules open on it with one
// new row being inserted, and a plain form carrying the detail screen's
// code, rate and check-box controls under their names: enough for the
// code checks and the checks before saving, without the screens.
class RuleRowFixture : public ModuleDatabaseTest
{
public:
    void SetUp() override;
    void TearDown() override;

    // A new row that passes every check before saving.
    void insertValidRule();
    korva::db::Field &field(const char *name) { return m_rules.FieldByName(QLatin1String(name)); }
    QLineEdit *edit(const char *name);
    QCheckBox *baseZeroBox();
    // Types a code into an edit and writes it into the row as leaving would.
    void typeCode(const char *editName, const char *fieldName, const QString &code);

    korva::db::Query m_rules;
    korva::db::UpdateSql m_update;
    QWidget m_form;
};
