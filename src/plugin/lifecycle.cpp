#include "plugin/lifecycle.h"

#include "plugin/lookupdialogs.h"
#include "plugin/regrasctescreen.h"
#include "plugin/rotinas/rotinas.h"
#include "plugin/rotinas/shortdateformat.h"
#include "plugin/tdatamodule_library.h"
#include "plugin/tf_erro.h"

#include "db/database.h"
#include "framework/core/actionguard.h"
#include "framework/core/languagedispatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QSqlDatabase>

#include <stdexcept>
#include <vector>

namespace korva::plugin {

namespace {
// QApplication keeps references to these for its whole life.
int g_argc = 1;
char g_programName[] = "N51830_QX73914";
char *g_argv[] = {g_programName, nullptr};

// The application object when the module had to create it; the host's
// otherwise.
QApplication *g_ownApplication = nullptr;

// List screens the module created; those still alive (hidden modeless ones)
// go when the module is released.
std::vector<QPointer<TF_RegrasCTe>> g_screens;

constexpr qint64 kClockTolerance = 3 * 60 * 60 * 1000; // three hours, in ms

void ensureApplication()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        g_ownApplication = new QApplication(g_argc, g_argv);
        return;
    }
    if (!qobject_cast<QApplication *>(application))
        throw std::runtime_error(
            "N51830_QX73914: the host created a QCoreApplication; the module's screens "
            "need a QApplication (create one before loading the module, or none at all).");
}

template <typename T>
void release(T *&global)
{
    T *instance = global;
    global = nullptr;
    delete instance;
}

// The module's global objects, in their fixed order; created once.
void createGlobals()
{
    if (DataModule_Library)
        return;
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    F_PesquisaGlobal = new TF_PesquisaGlobal;
    F_Erro = new TF_Erro;
    DataModule_Library = new TDataModule_Library(QCoreApplication::instance());
    ShortDateFormat::set(QStringLiteral("dd/MM/yyyy")); // "dd/mm/yyyy"
}

void prepare()
{
    ensureApplication();
    createGlobals();
}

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
    framework::ActionGuard::setHandler([](QObject *sender, const std::exception &error) {
        if (F_Erro)
            F_Erro->Translate(sender, error);
    });

    db::Database &database = *DataModule_Library->Database1;
    database.CloseDataSets();
    database.Close();
    database.adopt(static_cast<QSqlDatabase *>(connection));

    QString parameters;
    ParametrosSessao(parameters);
    database.setParams(parameters.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(languageOf(database));
}

void Lifecycle::Ex_F_RegrasCTe(bool modal)
{
    prepare();
    TF_RegrasCTe *screen = createRegrasCTe();
    F_RegrasCTe = screen;
    g_screens.emplace_back(screen);

    const QDateTime server = DataHoraServidor();
    const QDateTime local = QDateTime::currentDateTime();
    if (!modal) {
        screen->show();
        return;
    }
    if (qAbs(server.msecsTo(local)) > kClockTolerance)
        QMessageBox::warning(nullptr, QStringLiteral("Aviso"),
                             QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                             QMessageBox::Ok);
    else
        screen->exec();
    delete screen;
}

void Lifecycle::LibExit()
{
    framework::ActionGuard::clearHandler();
    release(F_PesquisaGlobal5);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal);
    release(F_Erro);
    release(DataModule_Library);

    for (const QPointer<TF_RegrasCTe> &screen : g_screens)
        delete screen.data();
    g_screens.clear();
    F_RegrasCTe = nullptr;

    if (g_ownApplication) {
        delete g_ownApplication;
        g_ownApplication = nullptr;
    }
}

} // namespace korva::plugin
