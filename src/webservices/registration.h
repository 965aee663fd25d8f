#pragma once

namespace korva::webservices {

// Registers the interfaces and types of the fourteen service modules with the
// module's registries, in load order. Called from the library's load routine; a
// second call registers nothing.
void registerServiceModules();

// Releases everything the registries hold, as at unload. A later
// registerServiceModules() registers again.
void unregisterServiceModules();

} // namespace korva::webservices
