#pragma once

#include <QString>

namespace korva::accounting {

// What the error form does with an error of the online accounting posting
// (its message contains "CTB_ONLINE"): has the server record the posting
// inconsistencies, lists them on "Inconsistências Contábeis" when there are
// any, then releases the screen and has the server clear them, whatever
// happened on the screen.
//
// A failure raises std::runtime_error whose message says which step failed
// and carries the database's text; a failing record step also carries the
// posting error that started the flow, so nothing the user should see is
// lost. When the record step fails the screen is never created and nothing
// is cleared.
void runPostingInconsistencyFlow(const QString &postingError);

// The statements sent to the server, one anonymous block each.
QString recordInconsistenciesBlock();
QString clearInconsistenciesBlock();

} // namespace korva::accounting
