#pragma once

#include <QSqlDatabase>

namespace korva::host {

// Every CT-e rule has at least one version. A rule that has none (it came
// before versions, or with the demo data) gets one holding its values from a
// day before any document the suite can issue.
class RuleVersionSeed
{
public:
    // Does nothing on a database without versions yet. Throws HostError.
    static void complete(QSqlDatabase &db, bool server);
};

} // namespace korva::host
