#pragma once

#include "webservices/soap/interfaceinfo.h"
#include "webservices/soap/invokableregistry.h"
#include "webservices/soap/soaperror.h"
#include "webservices/soap/tremotable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <span>
#include <type_traits>

namespace korva::webservices::soap {

class HttpTransport;
class RecordListBase;
class RemotableTypeRegistry;
class TXSDateTime;
class TXSDecimal;

// One argument of an operation: the kind of value and where it is held. The value must
// outlive the call that uses it.
struct Argument
{
    ValueKind kind;
    const void *value;
    // Values held by the argument itself (so temporaries cannot dangle).
    int enumValue = 0;
    TRemotable *record = nullptr;
    TXSDecimal *decimal = nullptr;
    TXSDateTime *dateTime = nullptr;
};

Argument arg(const QString &value);
Argument arg(const qint32 &value);
Argument arg(const qint64 &value);
Argument arg(const bool &value);
Argument arg(const double &value);
Argument arg(const QVariant &value);
Argument arg(TXSDecimal *value);
Argument arg(TXSDateTime *value);
Argument arg(const TRemotable *value);
Argument arg(const RecordListBase &value);
Argument arg(const QList<QString> &value);
Argument arg(const QList<qint32> &value);
Argument arg(const QByteArray &value);
template<typename E>
requires std::is_enum_v<E> Argument arg(const E &value)
{
    return Argument{ValueKind::Enum, nullptr, int(value)};
}

// Where an operation's result goes. A record result is created by the reader and
// handed to the caller's owner.
struct ResultSlot
{
    ValueKind kind;
    void *value;
};

ResultSlot result(QString &value);
ResultSlot result(qint32 &value);
ResultSlot result(qint64 &value);
ResultSlot result(bool &value);
ResultSlot result(quint8 &value);
ResultSlot result(QVariant &value);
ResultSlot result(std::unique_ptr<TRemotable> &value);
ResultSlot result(RecordListBase &value);
// For operations that return nothing.
ResultSlot noResult();

// Builds the request envelope of a registered operation and reads its answer, for
// either binding style (document/literal or RPC), following the registrations.
class SoapClient
{
public:
    // Throws SoapError when the interface is not registered.
    SoapClient(const InterfaceInfo &iface,
               const InvokableRegistry &interfaces,
               const RemotableTypeRegistry &types);

    QString soapAction(const QString &operation) const;
    QByteArray buildRequest(const QString &operation, std::span<const Argument> args) const;
    // Throws SoapError on a fault, on XML that is refused or does not fit the result.
    // outputs: one slot per in-out and out parameter, in parameter order, or none.
    void readResponse(const QByteArray &xml,
                      const QString &operation,
                      ResultSlot out,
                      std::span<const ResultSlot> outputs = {}) const;
    // Reads an answer whose result is a record of type T; throws SoapError when
    // it holds another type.
    template<typename T>
    std::unique_ptr<T> readRecordResponse(const QByteArray &xml, const QString &operation) const
    {
        std::unique_ptr<TRemotable> owned;
        readResponse(xml, operation, result(owned));
        if (owned && !dynamic_cast<T *>(owned.get()))
            throw SoapError(QStringLiteral("The result of %1 has another type").arg(operation));
        return std::unique_ptr<T>(static_cast<T *>(owned.release()));
    }
    // Posts the request and reads the answer.
    void call(HttpTransport &transport,
              const QString &url,
              const QString &operation,
              std::span<const Argument> args,
              ResultSlot out) const;

private:
    const OperationInfo &operationInfo(const QString &operation) const;
    QString resultElementName(const OperationInfo &op) const;

    const InterfaceInfo &m_iface;
    InterfaceEntry m_entry;
    const RemotableTypeRegistry &m_types;
};

} // namespace korva::webservices::soap
