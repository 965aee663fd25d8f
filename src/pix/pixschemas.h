#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The Pix API's documents as the client reads and writes them.
namespace korva::pix {

// Location request: an empty tipoCob leaves the document empty.
struct TLocSolicitada
{
    QString tipoCob;
    QJsonObject toJson() const;
};

struct TLocCompleta
{
    qint64 id = 0;
    QString location;
    QString tipoCob;
    QString criacao;
    QString txid;

    void clear() { *this = TLocCompleta(); }
    void readJson(const QJsonObject &json);
};

// RFC 7807 problem document of the Pix API.
struct TProblema
{
    QString type;
    QString title;
    int status = 0;
    QString detail;
    QString correlationId;

    void clear() { *this = TProblema(); }
    // False, leaving the document as it was, when the body is not a JSON object.
    bool readJson(const QByteArray &body);
};

// One Pix received for a charge.
struct TPixRecebido
{
    QString endToEndId;
    QString txid;
    QString valor;
    QString horario;
};

// A charge (immediate or with due date) as the PSP returns it.
struct TCobCompleta
{
    QString txid;
    int revisao = 0;
    QString status;
    qint64 locId = 0;
    QString location;
    QString pixCopiaECola;
    QList<TPixRecebido> pix;
    QJsonObject json;

    void clear() { *this = TCobCompleta(); }
    void readJson(const QJsonObject &json);
};

} // namespace korva::pix
