#pragma once

namespace korva::plugin {

// The bodies of the three exports: the module's global objects from the first
// DBSync until LibExit, the host's connection, the session's parameters and
// language, and the CT-e rules screen.
class Lifecycle
{
public:
    // `connection` points to the host's open QSqlDatabase.
    static void DBSync(void *connection);
    static void Ex_F_RegrasCTe(bool modal);
    // The rules that took the versions whose day has come.
    static int AplicaVigencias();
    static void LibExit();
};

} // namespace korva::plugin
