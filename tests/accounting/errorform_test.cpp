/*
 * Checks how the error form routes a database error. The upper-case CTB_ONLINE marker, even after
 * an ORA prefix, opens the inconsistency screen, and the pending rows end up cleared. The
 * lower-case marker instead shows the ordinary error form and leaves all three rows pending.
 */
#include "accounting/postinginconsistencyflow.h"
#include "accounting/tf_processarcontabilizacaoinconsistencia.h"
#include "inconsistencyfixture.h"
#include "modalanswerer.h"
#include "plugin/tf_erro.h"

#include <QTest>

#include <stdexcept>

using korva::plugin::TF_Erro;
using Screen = korva::accounting::TF_ProcessarContabilizacaoInconsistencia;

namespace {

// The error form with the flow plugged in, as the plug-in wires it.
class ErrorFormRouting : public InconsistencyTest
{
protected:
    void SetUp() override
    {
        InconsistencyTest::SetUp();
        // Plugs in the flow the form hands marked errors to, as the plug-in does, so the routing
        // below has a flow to call.
        form.setPostingInconsistencyFlow(&korva::accounting::runPostingInconsistencyFlow);
        addThree();
        // Every dialog shown is noted by class name and rejected at once, so Translate returns and
        // each test can tell which form opened.
        answer.whenShown<QDialog>([this](QDialog *shown) {
            shownClass = QString::fromLatin1(shown->metaObject()->className());
            shown->reject();
        });
    }

    TF_Erro form;
    ModalAnswerer answer;
    QString shownClass;
};

TEST_F(ErrorFormRouting, MarkerAfterAnyPrefixOpensTheInconsistencyScreen)
{
    form.Translate(nullptr, std::runtime_error("ORA-20001: erro na contabilização CTB_ONLINE"));
    EXPECT_EQ(shownClass, QString::fromLatin1(Screen::staticMetaObject.className()));
    // Even with the screen rejected, the flow leaves both tables empty.
    EXPECT_EQ(recorded(), 0);
    EXPECT_EQ(pending(), 0);
}

TEST_F(ErrorFormRouting, LowerCaseMarkerGoesToTheOrdinaryErrorForm)
{
    form.Translate(nullptr, std::runtime_error("ORA-20001: erro ctb_online"));
    EXPECT_EQ(shownClass, QString::fromLatin1(TF_Erro::staticMetaObject.className()));
    // The marker match is case-sensitive, so nothing is recorded or cleared.
    EXPECT_EQ(pending(), 3);
    EXPECT_EQ(form.technicalMessage(), QStringLiteral("ORA-20001: erro ctb_online"));
}

} // namespace
