/*
 * Looks up an operation by exact, case-sensitive name in declaration order, returning the first
 * match or nullptr.
 */
#include "webservices/soap/interfaceinfo.h"

namespace korva::webservices::soap {

const OperationInfo *InterfaceInfo::operation(const QString &operationName) const
{
    for (const OperationInfo &op : operations) {
        if (operationName == QLatin1String(op.name))
            return &op;
    }
    return nullptr;
}

} // namespace korva::webservices::soap
