#pragma once

#include "framework/lookup/tf_pesquisaglobal5.h"
#include "moduledatabasetest.h"

#include <QDate>
#include <QVariantMap>

#include <memory>

class QWidget;

namespace korva::host {
class HostDatabase;
}

// Takes away the demo's planted faulty rules ("FALHA: ...", there for the
// health check) with their history, and draws keys after the sound rules
// again: tests that move all the demo rules move the sound ones.
void keepOnlySoundDemoRules(korva::host::HostDatabase &host);

namespace korva::framework {
class DbEdit;
class TF_PesquisaGlobal5;
} // namespace korva::framework

// A fresh host database under the alias "Data_Base", for the screens.
class ScreenFixture : public ModuleDatabaseTest
{
public:
    using ModuleDatabaseTest::ModuleDatabaseTest;
    void SetUp() override;
    void TearDown() override;

    QVariant stored(int id, const QString &column);
    int ruleCount();

    // The server's clock at noon of `day`, whatever this machine's date.
    void fixServerDay(const QDate &day);
    // A version of rule `id` from `start`: its values today with `changes`.
    static void scheduleVersion(int id, const QDate &start, const QVariantMap &changes);

    // Types a code as the user would and leaves the edit with Tab.
    static void enterText(korva::framework::DbEdit *edit, const QString &text);

    // Each test its own lookup dialog, on this test's database.
    std::unique_ptr<korva::framework::TF_PesquisaGlobal5> m_lookup;
};
