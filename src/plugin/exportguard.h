#pragma once

#include <functional>

namespace korva::plugin {

// Runs the body of an export so that nothing thrown crosses the C ABI into
// a host that may not even be C++. An error is reported the way the module
// reports errors: in the error window once DBSync has attached the host's
// connection (the window needs the server to word the message), on stderr,
// prefixed with the module's and the export's names, before that or when
// the window itself fails. The silent abort shows nothing, as everywhere.
void runExport(const char *exportName, const std::function<void()> &body) noexcept;

} // namespace korva::plugin
