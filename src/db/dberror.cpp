/*
 * Fills both what() and the QString message from one text.
 */
#include "db/dberror.h"

namespace korva::db {

DbError::DbError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

} // namespace korva::db
