#pragma once

#include "cte_rules/list/tf_regrascte.h"
#include "cte_rules/list/tf_regrasctedetalhe.h"
#include "db/field.h"
#include "db/query.h"
#include "framework/dbedit.h"
#include "framework/lookup/tf_pesquisaglobal5.h"
#include "framework/toolbarbutton.h"
#include "modalanswerer.h"
#include "screenfixture.h"
#include "typing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <ostream>

// Failures show texts, not bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The save-or-discard and delete questions, not the warnings.
inline bool isQuestion(QWidget *modal)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    return box && box->button(QMessageBox::No);
}

// The rules list shown, with its detail screen, on a fresh host database.
class RegrasCTeScreens : public ScreenFixture
{
public:
    using ScreenFixture::ScreenFixture;
    void SetUp() override
    {
        ScreenFixture::SetUp();
        openScreens();
    }
    void openScreens()
    {
        m_list = std::make_unique<korva::cte_rules::TF_RegrasCTe>();
        m_list->ShowModeless();
        m_detail = m_list->F_RegrasCTeDetalhe;
    }
    void TearDown() override
    {
        m_list.reset();
        ScreenFixture::TearDown();
    }

    template<typename T = korva::framework::DbEdit>
    T *control(const char *name)
    {
        return m_detail->findChild<T *>(QLatin1String(name));
    }
    korva::db::Field &row(const char *name)
    {
        return m_list->MainTable->FieldByName(QLatin1String(name));
    }
    // Runs `start` from the event loop and waits until the script ran and
    // the detail screen closed.
    void run(ModalAnswerer &script, QObject *button)
    {
        ModalAnswerer::clickQueued(button);
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.finished() && !m_detail->isVisible(); },
                                    30000));
        script.stop();
        EXPECT_FALSE(script.timedOut());
    }
    // Searches the lookup's column `column`; a single match confirms itself,
    // otherwise `confirm` picks the first row.
    static void pickInLookup(ModalAnswerer &script,
                             const QString &search,
                             int column = 1,
                             bool confirm = false)
    {
        script.whenModal("F_PesquisaGlobal5", [search, column](QWidget *modal) {
            auto *lookup = static_cast<korva::framework::TF_PesquisaGlobal5 *>(modal);
            lookup->ComboBox1->setCurrentIndex(column);
            lookup->Word_Search->setText(search);
            ModalAnswerer::clickQueued(lookup->B_Localiza);
        });
        if (confirm)
            script.whenModal("F_PesquisaGlobal5", [](QWidget *modal) {
                ModalAnswerer::clickQueued(
                        static_cast<korva::framework::TF_PesquisaGlobal5 *>(modal)->B_OK);
            });
    }
    bool detailUp(QWidget *modal) { return modal == m_detail; }
    // Taxed freight's IBS/CBS, so that saving a new rule asks nothing more;
    // leaves the issuing page in front.
    void enterTaxedIbsCbs()
    {
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tabIBSCBS);
        enterText(control("edtCstIbsCbs"), "000");
        enterText(control("edtClassTrib"), "000001");
        enterText(control("edtAliqIbsUf"), "0,1");
        enterText(control("edtAliqCbs"), "0,9");
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tabImpostoSaida);
    }

    std::unique_ptr<korva::cte_rules::TF_RegrasCTe> m_list;
    korva::cte_rules::TF_RegrasCTeDetalhe *m_detail = nullptr;
};
