#pragma once

#include <QDateTime>
#include <QPointer>

namespace korva::cte_rules {

class TF_RegrasCTe;

// The list screen created last.
extern QPointer<TF_RegrasCTe> F_RegrasCTe;

// Makes the rules take the versions whose day has come on the server; the
// number of rules that did.
int applyDueVersions();

// Opens the CT-e rules list. Modal: refuses when the server's clock is more
// than three hours from the local one, and frees the screen afterwards.
// Modeless: shows it and returns; the screen lives, hidden once closed,
// until releaseRegrasCTe(). Errors while creating or showing propagate.
void openRegrasCTe(bool modal);

// Whether the two clocks are close enough for working on rules.
bool clocksAgree(const QDateTime &server, const QDateTime &local);

// Frees every list screen still alive (the module's unload).
void releaseRegrasCTe();

} // namespace korva::cte_rules
