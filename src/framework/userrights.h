#pragma once

class QObject;

namespace korva::framework {

// The user's insert, update and delete rights as the server's rights
// functions give them (1 = withheld; anything else, null included, grants).
struct UserRights
{
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // Runs the rights query on "Data_Base" with a query owned by `owner`
    // for the moment; raises DbError when the server fails.
    static UserRights read(QObject *owner);
};

} // namespace korva::framework
