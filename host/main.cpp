// korva-host: what the suite's desktop application does around the plug-in,
// so that the module can be run and tested on the embedded database.

#include "db/dialect/sqlfunctions.h"
#include "hostdb/hostdatabase.h"
#include "hostdb/hosterror.h"
#include "hostoptions.h"
#include "pluginlibrary.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPixmap>
#include <QSqlDriver>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>

using namespace korva::host;

namespace {

enum ExitCode { Success = 0, Failure = 1, PluginMissing = 2, NoScreen = 3 };

const QString pluginFile = QStringLiteral("N51830_QX73914.so");
const QString screenName = QStringLiteral("F_RegrasCTe");

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QString displayText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<BLOB %1 bytes>").arg(value.toByteArray().size());
    return value.toString();
}

int runStatement(HostDatabase &database, const QString &statement)
{
    const StatementResult result = database.execute(statement);
    if (result.columns.isEmpty()) {
        out() << result.rowsAffected << " row(s) affected\n";
        return Success;
    }
    out() << result.columns.join(QLatin1Char('\t')) << '\n';
    for (const QVariantList &row : result.rows) {
        QStringList texts;
        for (const QVariant &value : row)
            texts.append(displayText(value).replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        out() << texts.join(QLatin1Char('\t')) << '\n';
    }
    return Success;
}

void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QWidget *findScreen()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == screenName && widget->isVisible())
            return widget;
    }
    return nullptr;
}

bool hasVisibleWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            return true;
    }
    return false;
}

// The host's own SQL functions must outlive the plug-in on its connection.
bool connectionKeptItsFunctions(HostDatabase &database)
{
    const QVariant handle = database.connection().driver()->handle();
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    return korva::db::SqlFunctions::owner(connection) == korva::db::SqlFunctions::ownToken();
}

int grabScreen(const QString &path)
{
    settle(300);
    QWidget *screen = findScreen();
    if (!screen) {
        err() << "korva-host: the plug-in opened no window named " << screenName << "; no picture written\n";
        return NoScreen;
    }
    if (!screen->grab().save(path, "PNG")) {
        err() << "korva-host: cannot write the picture " << path << '\n';
        return Failure;
    }
    out() << "Picture of the " << screenName << " screen written to " << QFileInfo(path).absoluteFilePath() << '\n';
    return Success;
}

int runPlugin(HostDatabase &database, const HostOptions &options, bool headless)
{
    database.writeSessionParameters({{QStringLiteral("LANGUAGE"), QString::number(options.language)},
                                     {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")}});
    PluginLibrary plugin;
    QString error;
    const QString pluginPath = QDir(QCoreApplication::applicationDirPath()).filePath(pluginFile);
    if (!plugin.load(pluginPath, &error)) {
        err() << "korva-host: " << error << '\n';
        return PluginMissing;
    }

    plugin.dbSync(nullptr, &database.connection(), nullptr);
    int result = Success;
    QString picture = options.screenshotPath;
    if (picture.isEmpty() && headless)
        picture = QFileInfo(database.path()).absoluteDir().filePath(screenName + QStringLiteral(".png"));
    if (!picture.isEmpty()) {
        // Without a display nobody could close a modal screen: show it
        // modelessly, keep its picture and leave.
        if (headless && options.screenshotPath.isEmpty())
            out() << "No display: the screen cannot be used here, so korva-host keeps a picture of it.\n";
        plugin.openRegrasCTe(nullptr, 0);
        result = grabScreen(picture);
        if (result == NoScreen && options.screenshotPath.isEmpty())
            result = Success;
    } else if (options.modal) {
        plugin.openRegrasCTe(nullptr, 1);
    } else {
        plugin.openRegrasCTe(nullptr, 0);
        if (hasVisibleWindow())
            QApplication::exec();
    }

    plugin.libExit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    plugin.unload();
    if (!connectionKeptItsFunctions(database)) {
        err() << "korva-host: unloading the plug-in took the host's SQL functions off its connection\n";
        return Failure;
    }
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (noDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString platform = QGuiApplication::platformName();
    const bool headless = platform == QLatin1StringView("offscreen") || platform == QLatin1StringView("minimal");

    QString error;
    const auto options = HostOptions::parse(QCoreApplication::arguments(),
                                            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("demo.db")),
                                            &error);
    if (!options) {
        err() << "korva-host: " << error << "\n\n" << HostOptions::usage();
        return Failure;
    }
    try {
        bool created = false;
        const auto database = HostDatabase::openOrCreate(options->databasePath, &created);
        if (created)
            err() << "korva-host: created the database " << QFileInfo(options->databasePath).absoluteFilePath()
                  << " with demonstration data\n";
        if (!database->appliedSteps().isEmpty())
            err() << "korva-host: brought the database " << QFileInfo(options->databasePath).absoluteFilePath()
                  << " up to date (" << database->appliedSteps().join(QStringLiteral(", ")) << ")\n";
        if (!options->execStatement.isEmpty())
            return runStatement(*database, options->execStatement);
        return runPlugin(*database, *options, headless);
    } catch (const HostError &failure) {
        err() << "korva-host: " << failure.message() << '\n';
        return Failure;
    }
}
