#pragma once

namespace korva::db {

// Keeps the shared library that holds this code mapped until the process
// ends, whatever dlclose() a host calls later: a connection that still
// holds SQL functions of this code must never call into unmapped memory.
// Nothing happens for code linked into the program itself.
void keepThisCodeLoaded();

} // namespace korva::db
