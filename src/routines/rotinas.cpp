/*
 * Implements the shared server routines. Each builds a ModuleQuery from fixed statement lines,
 * binds values by parameter name, opens or executes it, and reads the results by field name; the
 * query is destroyed on return. keyText turns a key into the text BuscaCampo binds, and dates are
 * written in the module's short date format. LogotipoEmpresa and ProximaSequencia catch every
 * failure, turning it into an empty image or a fixed message.
 */
#include "routines/rotinas.h"

#include "routines/shortdateformat.h"

#include "db/dataset.h"
#include "db/modulequery.h"

#include <stdexcept>

namespace korva::routines {

namespace {

// A null value gives an empty text, which BuscaCampo binds as null. A QDate goes through
// ShortDateFormat, and anything else through QVariant::toString.
QString keyText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return ShortDateFormat::toText(value.toDate());
    return value.toString();
}
} // namespace

QString NomeEmpresa(double codigoEmpresa)
{
    // Codes of 0 or below answer "<Todas>" without contacting the server.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    db::ModuleQuery query({QStringLiteral(
            "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    query.ParamByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    query.Open();
    return query.IsEmpty() ? QString()
                           : query.FieldByName(QStringLiteral("NOME")).AsString().toUpper();
}

QImage LogotipoEmpresa()
{
    try {
        db::ModuleQuery query(
                {QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"),
                 QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA")});
        query.Open();
        if (query.IsEmpty())
            return QImage();
        const db::Field &logo = query.FieldByName(QStringLiteral("LOGOTIPO"));
        // Both a null column and bytes that do not decode leave the image null.
        if (logo.IsNull())
            return QImage();
        QImage image;
        image.loadFromData(logo.AsBytes());
        return image;
    } catch (...) {
        // A report prints without a logo rather than not at all.
        return QImage();
    }
}

QStringList buscaCampoStatement(const QString &table,
                                const QString &field,
                                const QString &keyField,
                                const QString &condition)
{
    // Table T, field F, key K and condition "X=1" give "SELECT F FROM T WHERE K = :1" plus "AND
    // (X=1)". The parentheses keep an OR in the condition from escaping the key match.
    QStringList lines{QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table
                      + QStringLiteral(" WHERE ") + keyField + QStringLiteral(" = :1")};
    if (!condition.isEmpty())
        lines << QStringLiteral("AND (") + condition + QLatin1Char(')');
    return lines;
}

QVariant BuscaCampo(const QString &table,
                    const QString &field,
                    const QString &keyField,
                    const QString &condition,
                    const QVariant &keyValue)
{
    db::ModuleQuery query(buscaCampoStatement(table, field, keyField, condition));
    // Every key, numeric or date, is bound as text.
    const QString key = keyText(keyValue);
    // The host's server reads an empty text as null: no row matches.
    if (key.isEmpty())
        query.ParamByName(QStringLiteral("1")).Clear();
    else
        query.ParamByName(QStringLiteral("1")).setAsString(key);
    query.Open();
    if (query.IsEmpty())
        return QVariant();
    // The result is the first column of the first row returned.
    return query.Fields(0).Value();
}

QVariant EmpresaAtual()
{
    db::ModuleQuery query({QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")});
    query.Open();
    // The company code is narrowed to a 32-bit integer.
    return QVariant(static_cast<qint32>(query.FieldByName(QStringLiteral("EMPRESA")).AsInteger()));
}

double ProximaSequencia(const QString &sequenceName)
{
    // The trimmed name is pasted into the statement, since a sequence name cannot be bound.
    const QString name = sequenceName.trimmed();
    try {
        db::ModuleQuery query({QStringLiteral("SELECT ") + name
                               + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")});
        query.Open();
        return query.FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
    } catch (...) {
        const QString message = QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!");
        throw std::runtime_error(message.toStdString());
    }
}

QDateTime DataHoraServidor()
{
    db::ModuleQuery query({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    query.Open();
    return query.FieldByName(QStringLiteral("Data")).AsDateTime();
}

bool RegistroAlterado(const db::DataSet *query)
{
    // A null or closed dataset never counts as changed.
    if (!query || !query->Active())
        return false;
    const db::DataSet::State state = query->state();
    // Only the Edit and Insert states can carry a change.
    if (state != db::DataSet::State::Edit && state != db::DataSet::State::Insert)
        return false;
    // A row being inserted into an empty query is still a row.
    if (state == db::DataSet::State::Edit && query->IsEmpty())
        return false;
    for (int i = 0; i < query->FieldCount(); ++i) {
        const db::Field &field = query->Fields(i);
        // Blobs compare bytes against the old value in both states. In Edit, other fields compare
        // as text, so 1 and "1" count as equal. In Insert, any non-null field counts as a change.
        if (field.DataType() == db::FieldType::Blob) {
            if (field.AsBytes() != field.OldValue().toByteArray())
                return true;
        } else if (state == db::DataSet::State::Edit) {
            if (field.Value().toString() != field.OldValue().toString())
                return true;
        } else if (!field.IsNull()) {
            return true;
        }
    }
    return false;
}

void ParametrosSessao(QString &parametros)
{
    const QString bdeMark = QStringLiteral("*BDE*");
    // The output is emptied first, so no rows leave an empty text.
    parametros.clear();
    {
        // The select sits in its own block so its query is gone before the delete runs.
        db::ModuleQuery query({QStringLiteral(
                "select * from korva.korva_session where name like '*BDE*%' order by n_value")});
        query.Open();
        for (query.First(); !query.Eof(); query.Next()) {
            QString name = query.FieldByName(QStringLiteral("name")).AsString();
            name.remove(bdeMark);
            parametros += name + QLatin1Char('=')
                          + query.FieldByName(QStringLiteral("c_value")).AsString()
                          + QStringLiteral("\r\n");
        }
    }
    db::ModuleQuery deletion(
            {QStringLiteral("delete korva.korva_session where name like '*BDE*%'")});
    // The delete runs even when the select found no rows, so each session's rows are read only
    // once.
    deletion.ExecSQL();
}

QVariant IIF(const QVariant &condition, const QVariant &valueIfTrue, const QVariant &valueIfFalse)
{
    // An invalid or null condition converts to false, so it selects valueIfFalse.
    return condition.toBool() ? valueIfTrue : valueIfFalse;
}

} // namespace korva::routines
