#pragma once

#include <QLatin1StringView>

namespace korva::db {

// The alias of the module's connection: the data module's Database takes it
// and every query of the module names it (lookup ignores case).
inline constexpr QLatin1StringView kDatabaseAlias("Data_Base");

} // namespace korva::db
