#include "webservices/soap/interfaceinfo.h"

namespace korva::webservices::soap {

const OperationInfo *InterfaceInfo::operation(const QString &name) const
{
    for (const OperationInfo &op : operations) {
        if (name == QLatin1String(op.name))
            return &op;
    }
    return nullptr;
}

} // namespace korva::webservices::soap
