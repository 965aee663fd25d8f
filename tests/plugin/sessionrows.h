#pragma once

#include "freshhostdatabase.h"

// Rows in the host's session table; DBSync takes the module's own away.
inline int sessionRows(FreshHostDatabase &host)
{
    return host.scalar(QStringLiteral("select count(*) from korva.korva_session")).toInt();
}
