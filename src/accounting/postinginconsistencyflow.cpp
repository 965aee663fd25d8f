/*
 * Runs the server side of the posting-inconsistency flow as one-statement anonymous blocks, each
 * through its own db::Query, and turns each step's failure into message text.
 * runPostingInconsistencyFlow first runs the record block, then the screen, then the clear block.
 * A failed record step ends the flow at once. Failures of the screen and of the clearing are
 * collected and raised together at the end, so the clearing still runs after the screen failed.
 */
#include "accounting/postinginconsistencyflow.h"

#include "accounting/tf_processarcontabilizacaoinconsistencia.h"
#include "db/databasealias.h"
#include "db/query.h"

#include <QStringList>

#include <exception>
#include <memory>
#include <stdexcept>

namespace korva::accounting {

namespace {
// A fresh query for each block, bound to the application's database alias, so the blocks share no
// query state.
void runBlock(const QString &block)
{
    db::Query query;
    query.setDatabaseName(db::kDatabaseAlias);
    query.SQL() << block;
    query.ExecSQL();
}

// Rethrows the captured exception only to sort it: a std::exception keeps its what() text, and any
// other kind gets a fixed message.
QString messageOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}
} // namespace

QString recordInconsistenciesBlock()
{
    // The parts are joined with no separator; the inner statement's leading blanks keep it apart
    // from BEGIN, giving "BEGIN  KORVA_FIS....grava_inconsistencia;END;".
    return QStringList{QStringLiteral("BEGIN"),
                       QStringLiteral(
                               "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
                       QStringLiteral("END;")}
            .join(QString());
}

QString clearInconsistenciesBlock()
{
    return QStringList{QStringLiteral("BEGIN"),
                       QStringLiteral(
                               "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
                       QStringLiteral("  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"),
                       QStringLiteral("END;")}
            .join(QString());
}

void runPostingInconsistencyFlow(const QString &postingError)
{
    // Only std::exception is wrapped here; any other exception leaves the function unchanged,
    // before the screen and the clearing.
    try {
        runBlock(recordInconsistenciesBlock());
    } catch (const std::exception &error) {
        throw std::runtime_error(
                QStringLiteral(
                        "Não foi possível registrar as inconsistências da contabilização.\n%1"
                        "\n\nErro da contabilização:\n%2")
                        .arg(QString::fromUtf8(error.what()), postingError)
                        .toStdString());
    }

    QStringList failures;
    try {
        // The screen is destroyed at the end of this try block, before the clearing runs.
        auto screen = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
        // Close then Open re-runs the query that the screen's constructor already opened; an empty
        // result means the screen is never shown.
        screen->Q_Inconsistencia->Close();
        screen->Q_Inconsistencia->Open();
        if (!screen->Q_Inconsistencia->IsEmpty())
            screen->exec();
    } catch (...) {
        failures << QStringLiteral("Não foi possível exibir as inconsistências contábeis.\n%1")
                            .arg(messageOf(std::current_exception()));
    }

    try {
        // Runs whatever the screen step did, so the recorded rows are cleared even after a display
        // failure.
        runBlock(clearInconsistenciesBlock());
    } catch (...) {
        failures << QStringLiteral("Não foi possível limpar as inconsistências contábeis.\n%1")
                            .arg(messageOf(std::current_exception()));
    }
    // Both collected messages, separated by a blank line, go out in one exception.
    if (!failures.isEmpty())
        throw std::runtime_error(failures.join(QStringLiteral("\n\n")).toStdString());
}

} // namespace korva::accounting
