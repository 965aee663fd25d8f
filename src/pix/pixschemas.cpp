/*
 * Maps the Pix API's JSON documents to and from plain structs. The readers take each field by name
 * and fall back to empty text or zero when a field is missing or of another type, so a partial
 * answer still yields a usable struct. Ids go through readId because their JSON type varies
 * between PSPs.
 */
#include "pix/pixschemas.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace korva::pix {

namespace {

// Ids arrive as numbers from some PSPs and as text from others.
qint64 readId(const QJsonValue &value)
{
    // Non-numeric text and a missing value both give 0.
    return value.isString() ? value.toString().toLongLong() : value.toInteger();
}

} // namespace

QJsonObject TLocSolicitada::toJson() const
{
    QJsonObject json;
    if (!tipoCob.isEmpty())
        json.insert(QStringLiteral("tipoCob"), tipoCob);
    return json;
}

void TLocCompleta::readJson(const QJsonObject &json)
{
    // Every field is assigned here, so the struct needs no clear() before reading.
    id = readId(json.value(QStringLiteral("id")));
    location = json.value(QStringLiteral("location")).toString();
    tipoCob = json.value(QStringLiteral("tipoCob")).toString();
    criacao = json.value(QStringLiteral("criacao")).toString();
    txid = json.value(QStringLiteral("txid")).toString();
}

bool TProblema::readJson(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // Arrays, scalars and unparsable bodies all return here, before any field is touched.
    if (!document.isObject())
        return false;
    const QJsonObject json = document.object();
    type = json.value(QStringLiteral("type")).toString();
    title = json.value(QStringLiteral("title")).toString();
    // A missing or non-integer status reads as 0.
    status = json.value(QStringLiteral("status")).toInt();
    detail = json.value(QStringLiteral("detail")).toString();
    correlationId = json.value(QStringLiteral("correlationId")).toString();
    return true;
}

void TCobCompleta::readJson(const QJsonObject &source)
{
    // Clearing first keeps pix from piling up items when the same object is read more than once.
    clear();
    // The whole source is kept so that callers can reach fields not mapped here.
    json = source;
    txid = source.value(QStringLiteral("txid")).toString();
    revisao = source.value(QStringLiteral("revisao")).toInt();
    status = source.value(QStringLiteral("status")).toString();
    const QJsonObject loc = source.value(QStringLiteral("loc")).toObject();
    locId = readId(loc.value(QStringLiteral("id")));
    location = source.value(QStringLiteral("location")).toString();
    // A top-level location wins; otherwise the one inside loc is used.
    if (location.isEmpty())
        location = loc.value(QStringLiteral("location")).toString();
    pixCopiaECola = source.value(QStringLiteral("pixCopiaECola")).toString();
    for (const QJsonValue &item : source.value(QStringLiteral("pix")).toArray()) {
        // An item that is not an object yields a TPixRecebido of empty strings.
        const QJsonObject pixJson = item.toObject();
        pix.append({pixJson.value(QStringLiteral("endToEndId")).toString(),
                    pixJson.value(QStringLiteral("txid")).toString(),
                    pixJson.value(QStringLiteral("valor")).toString(),
                    pixJson.value(QStringLiteral("horario")).toString()});
    }
}

} // namespace korva::pix
