/*
 * Runs an export body and catches anything it throws. `SilentAbort` is swallowed. A standard
 * exception goes to the error window when a handler exists and the library's database is
 * connected. Otherwise, or if the window throws, the exception goes to stderr with the export's
 * name. Anything else is written to stderr as an unexpected error.
 */
#include "plugin/exportguard.h"

#include "plugin/tdatamodule_library.h"

#include "db/database.h"
#include "framework/core/actionguard.h"

#include <cstdio>
#include <exception>

namespace korva::plugin {

namespace {

void toStandardError(const char *exportName, const char *message) noexcept
{
    // Flushing makes the line appear at once instead of waiting in a buffer.
    std::fprintf(stderr, "N51830_QX73914: %s: %s\n", exportName, message);
    std::fflush(stderr);
}

bool errorWindowCanWord() noexcept
{
    return framework::ActionGuard::hasHandler() && DataModule_Library
           && DataModule_Library->Database1 && DataModule_Library->Database1->Connected();
}

void report(const char *exportName, const std::exception &error) noexcept
{
    if (errorWindowCanWord()) {
        try {
            framework::ActionGuard::handle(nullptr, error);
            return;
        } catch (...) {
            // The window itself failed; the message still reaches someone.
        }
    }
    toStandardError(exportName, error.what());
}

} // namespace

void runExport(const char *exportName, const std::function<void()> &body) noexcept
{
    try {
        body();
    } catch (const framework::SilentAbort &) {
    } catch (const std::exception &error) {
        report(exportName, error);
    } catch (...) {
        toStandardError(exportName, "unexpected error");
    }
}

} // namespace korva::plugin
