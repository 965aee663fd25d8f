#pragma once

namespace korva::plugin {

// What the module sets up when the library is loaded and takes down when it
// is unloaded: registrations that need no application object, in one fixed
// order. The shared library's constructor and destructor call these; tests
// that link the module statically call them themselves.
void initialiseAtLoad();
void finaliseAtUnload();

} // namespace korva::plugin
