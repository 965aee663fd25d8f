#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korva::db {
class DataSet;
}

// Small server routines the screens share. Each runs on the module's
// connection (alias "Data_Base") through a query of its own that is gone
// before it returns. Table, field and condition texts are fixed texts of the
// caller; values are always bound as parameters.
namespace korva::routines {

// Upper-case company name; "<Todas>" for a code of 0 or less (without a
// query), empty when there is no such company.
QString NomeEmpresa(double codigoEmpresa);

// The current company's logo; a null image when there is none or anything
// fails on the way.
QImage LogotipoEmpresa();

// First column of the row of `table` whose `keyField` equals `keyValue`
// (and that meets `condition`, when given); null when there is no row or
// the key is null.
QVariant BuscaCampo(const QString &table,
                    const QString &field,
                    const QString &keyField,
                    const QString &condition,
                    const QVariant &keyValue);
// The statement BuscaCampo sends: one line, or two with a condition.
QStringList buscaCampoStatement(const QString &table,
                                const QString &field,
                                const QString &keyField,
                                const QString &condition);

// The session's current company code (a 32-bit integer).
QVariant EmpresaAtual();

// Next value of a sequence; any failure becomes
// "Sequence <name> não existe!".
double ProximaSequencia(const QString &sequenceName);

QDateTime DataHoraServidor();

// Whether the row being edited or inserted carries a change worth saving.
bool RegistroAlterado(const korva::db::DataSet *query);

// Consumes the "*BDE*" rows of the session table: "KEY=value" lines, each
// ended by CR LF, in the order of n_value; the rows are deleted even when
// there were none.
void ParametrosSessao(QString &parametros);

QVariant IIF(const QVariant &condition, const QVariant &valueIfTrue, const QVariant &valueIfFalse);

} // namespace korva::routines
