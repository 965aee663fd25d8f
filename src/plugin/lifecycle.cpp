/*
 * Implements the module's exported entry points. Each entry point first makes sure a QApplication
 * and the module's global objects exist, then does its own work. DBSync installs the exception
 * handler and swaps the data module's connection for the host's. It then loads the session's
 * parameters and language. LibExit takes the globals down roughly in reverse order of creation,
 * and deletes the application object only when the module created it.
 */
#include "plugin/lifecycle.h"

#include "plugin/lookupdialogs.h"
#include "routines/rotinas.h"
#include "routines/shortdateformat.h"
#include "plugin/tdatamodule_library.h"
#include "plugin/tf_erro.h"

#include "accounting/postinginconsistencyflow.h"
#include "cte_rules/list/ex_f_regrascte.h"
#include "cte_rules/list/lookupdialogaccess.h"
#include "db/database.h"
#include "framework/core/actionguard.h"
#include "framework/core/languagedispatcher.h"

#include <QApplication>
#include <QSqlDatabase>

#include <stdexcept>

namespace korva::plugin {

namespace {
// QApplication keeps references to these for its whole life.
int g_argc = 1;
char g_programName[] = "N51830_QX73914";
// Like a program's argv, the list ends with a null pointer.
char *g_argv[] = {g_programName, nullptr};

// The application object when the module had to create it; the host's
// otherwise.
QApplication *g_ownApplication = nullptr;

// Accepts the host's QApplication as it is, or creates one when there is none. Any other
// application object is refused, because the module's widgets cannot run under it.
void ensureApplication()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        // Remembering ownership here is what lets LibExit delete only an application the module
        // made.
        g_ownApplication = new QApplication(g_argc, g_argv);
        return;
    }
    if (!qobject_cast<QApplication *>(application))
        throw std::runtime_error(
                "N51830_QX73914: the host created a QCoreApplication; the module's screens "
                "need a QApplication (create one before loading the module, or none at all).");
}

// Nulls the shared global before deleting it, so code run during the destructor that tests the
// global sees null rather than a half-destroyed object.
template<typename T>
void release(T *&global)
{
    T *instance = global;
    global = nullptr;
    delete instance;
}

// The module's global objects, in their fixed order; created once.
void createGlobals()
{
    // DataModule_Library is created last, so once it exists all the others do too; a second DBSync
    // or screen call creates nothing new.
    if (DataModule_Library)
        return;
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    F_PesquisaGlobal = new TF_PesquisaGlobal;
    // The rules screens reach the lookup dialog only through this setter, so LibExit must reset it
    // before the dialog is deleted.
    cte_rules::setPesquisaGlobal5(F_PesquisaGlobal5);
    F_Erro = new TF_Erro;
    F_Erro->setPostingInconsistencyFlow(&accounting::runPostingInconsistencyFlow);
    // This needs ensureApplication to have run first so the parent exists; LibExit still deletes
    // it explicitly.
    DataModule_Library = new TDataModule_Library(QCoreApplication::instance());
    routines::ShortDateFormat::set(QStringLiteral("dd/MM/yyyy")); // "dd/mm/yyyy"
}

void prepare()
{
    ensureApplication();
    createGlobals();
}

// Reads the LANGUAGE session parameter as an integer. For example, " 2 " gives 2, while an empty
// or non-numeric value falls back to Portuguese.
int languageOf(const db::Database &database)
{
    bool numeric = false;
    const int language = database.paramValue(QStringLiteral("LANGUAGE")).trimmed().toInt(&numeric);
    return numeric ? language : framework::LanguageDispatcher::Portuguese;
}
} // namespace

void Lifecycle::DBSync(void *connection)
{
    if (!connection)
        throw std::invalid_argument("DBSync: the host passed no database connection.");
    prepare();
    // Exceptions caught by guarded actions reach the error window. The null test covers a handler
    // that fires after F_Erro has been released.
    framework::ActionGuard::setHandler([](QObject *sender, const std::exception &error) {
        if (F_Erro)
            F_Erro->Translate(sender, error);
    });

    db::Database &database = *DataModule_Library->Database1;
    // Open datasets are closed before the connection under them is replaced.
    database.CloseDataSets();
    database.Close();
    database.adopt(static_cast<QSqlDatabase *>(connection));

    QString parameters;
    // This consumes the session's "*BDE*" rows as CR LF lines. SkipEmptyParts drops the empty
    // piece after the last CR LF.
    routines::ParametrosSessao(parameters);
    database.setParams(parameters.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    // This must follow setParams, because languageOf reads LANGUAGE from those parameters.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(languageOf(database));
}

void Lifecycle::Ex_F_RegrasCTe(bool modal)
{
    prepare();
    cte_rules::openRegrasCTe(modal);
}

int Lifecycle::AplicaVigencias()
{
    prepare();
    return cte_rules::applyDueVersions();
}

void Lifecycle::LibExit()
{
    // Cleared first, so an error raised during teardown never reaches an F_Erro being deleted.
    framework::ActionGuard::clearHandler();
    // Hidden modeless screens go first: their queries still name the data
    // module's connection and their detail screens the lookup dialog.
    cte_rules::releaseRegrasCTe();
    cte_rules::setPesquisaGlobal5(nullptr);
    release(F_PesquisaGlobal5);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal);
    release(F_Erro);
    // The data module goes last, after every screen that uses its connection.
    release(DataModule_Library);

    // A host-created application is left alone.
    if (g_ownApplication) {
        delete g_ownApplication;
        g_ownApplication = nullptr;
    }
}

} // namespace korva::plugin
