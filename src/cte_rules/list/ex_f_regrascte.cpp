/*
 * Opens the CT-e rules list screen and keeps track of the screens it creates. openRegrasCTe
 * applies due rule versions, then creates a screen and records it in F_RegrasCTe and in a list of
 * guarded pointers that releaseRegrasCTe frees at unload. A modal opening is refused when
 * clocksAgree finds the clocks more than three hours apart.
 */
#include "cte_rules/list/ex_f_regrascte.h"

#include "cte_rules/list/tf_regrascte.h"
#include "cte_rules/rule/ibscbsschema.h"
#include "cte_rules/rule/ruleversions.h"
#include "framework/userfeedback.h"
#include "routines/rotinas.h"

#include <QDateTime>

#include <vector>

namespace korva::cte_rules {

QPointer<TF_RegrasCTe> F_RegrasCTe;

namespace {

// Three hours, 10800 seconds, either way; clocks exactly that far apart still agree.
constexpr qint64 kToleranceSeconds = 3 * 60 * 60;

// Screens still alive, the application's to free at unload.
std::vector<QPointer<TF_RegrasCTe>> &aliveScreens()
{
    static std::vector<QPointer<TF_RegrasCTe>> screens;
    return screens;
}

} // namespace

bool clocksAgree(const QDateTime &server, const QDateTime &local)
{
    // The server's clock has whole seconds; so does the comparison.
    const qint64 apart = local.secsTo(server);
    return apart <= kToleranceSeconds && apart >= -kToleranceSeconds;
}

int applyDueVersions()
{
    return RuleVersions::inHostSchema() ? RuleVersions::applyDue(ibsCbsInHostSchema()) : 0;
}

void openRegrasCTe(bool modal)
{
    // The list never shows a rule whose next version's day has come.
    applyDueVersions();
    // Entries of screens already destroyed are dropped first, so the list does not grow with each
    // opening.
    std::erase_if(aliveScreens(), [](const QPointer<TF_RegrasCTe> &gone) { return gone.isNull(); });
    auto *screen = new TF_RegrasCTe();
    aliveScreens().emplace_back(screen);
    F_RegrasCTe = screen;
    const QDateTime server = routines::DataHoraServidor();
    const QDateTime local = QDateTime::currentDateTime();
    if (!modal) {
        screen->ShowModeless();
        return;
    }
    if (clocksAgree(server, local))
        screen->ShowModal();
    else
        framework::UserFeedback::warning(nullptr,
                                         QStringLiteral("Data/hora do servidor é muito diferente "
                                                        "do computador local."));
    // The modal screen is freed whether or not it was shown; its guarded entries turn null.
    delete screen;
}

void releaseRegrasCTe()
{
    for (const QPointer<TF_RegrasCTe> &screen : aliveScreens())
        delete screen.data();
    aliveScreens().clear();
}

} // namespace korva::cte_rules
