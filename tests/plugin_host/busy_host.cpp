// A host that keeps one of its own queries running across DBSync, LibExit
// and dlclose, so that SQLite refuses to take the module's functions off
// its connection. Afterwards it finishes the query and calls those
// functions, as a careless host might. Prints what it saw, one "key=value"
// per line; a call into unmapped code would end it with SIGSEGV instead.
#include "korva/plugin.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <dlfcn.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    QApplication application(argc, argv);
    const QByteArray pluginPath = argv[2];
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("busy"));
        db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
        if (!db.open())
            return 3;

        QSqlQuery running(db);
        running.setForwardOnly(true);
        if (!running.exec(QStringLiteral(
                    "SELECT CODIGO_SITUACAO_TRIBUTARIA FROM KORVA_FIS__SITUACAO_TRIBUTARIA"))
            || !running.next())
            return 4;

        void *library = dlopen(pluginPath.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return 5;
        auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(library, "DBSync"));
        auto libExit = reinterpret_cast<LibExitFn>(dlsym(library, "LibExit"));
        dbSync(nullptr, &db, nullptr);
        libExit();
        dlclose(library);

        void *still = dlopen(pluginPath.constData(), RTLD_NOW | RTLD_NOLOAD);
        std::printf("mapped=%s\n", still ? "yes" : "no");
        running.finish();

        QSqlQuery call(db);
        if (call.exec(QStringLiteral("SELECT KORVA_DECODE(1, 1, 'um', 'outro')")) && call.next())
            std::printf("answer=%s\n", qPrintable(call.value(0).toString()));
        else
            std::printf("answer-error=%s\n", qPrintable(call.lastError().text()));
        call.finish();
        db.close();
        if (still)
            dlclose(still);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("busy"));
    std::printf("end=clean\n");
    return 0;
}
