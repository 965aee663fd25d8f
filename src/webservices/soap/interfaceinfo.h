#pragma once

#include "webservices/soap/typeinfo.h"

#include <QString>

#include <span>

namespace korva::webservices::soap {

enum class ParamDirection { In, InOut, Out };

struct ParamInfo
{
    const char *name;
    ValueKind kind;
    TypeRef type;
    ParamDirection direction;
};

// The signature of one operation, as the service interface declares it.
struct OperationInfo
{
    const char *name;
    std::span<const ParamInfo> params;
    ValueKind resultKind; // None: the operation returns nothing
    TypeRef resultType;
};

// A service interface (derived from IInvokable): name, identifier and operations in order.
struct InterfaceInfo
{
    const char *name;
    const char *guid;
    std::span<const OperationInfo> operations;

    const OperationInfo *operation(const QString &operationName) const;
};

} // namespace korva::webservices::soap
