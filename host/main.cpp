// korva-host: what the suite's desktop application does around the plug-in,
// so that the module can be run and tested on the embedded database.

#include "db/dialect/sqlfunctions.h"
#include "hostdb/hostdatabase.h"
#include "hostoptions.h"
#include "pluginlibrary.h"
#include "unattendedwindows.h"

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

#include <optional>

using namespace korva::host;

namespace {

// PluginMissing means the plug-in file could not be loaded. NoScreen means a picture was asked for
// but no visible window named screenName existed.
enum ExitCode { Success = 0, Failure = 1, PluginMissing = 2, NoScreen = 3 };

const QString pluginFile = QStringLiteral("N51830_QX73914.so");
const QString screenName = QStringLiteral("F_RegrasCTe");

// Function-local statics, created on first use and shared by every writer in this file.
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

// NULL prints as an empty field. Byte arrays print as their size, never their raw bytes.
QString displayText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<BLOB %1 bytes>").arg(value.toByteArray().size());
    return value.toString();
}

// A result with no columns is reported as a count of affected rows. Otherwise a tab-separated
// header is followed by one line per row, with tabs and newlines inside values turned into spaces
// so every row stays on one line. Nothing here catches what execute throws; main's handler reports
// it.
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
            texts.append(displayText(value)
                                 .replace(QLatin1Char('\t'), QLatin1Char(' '))
                                 .replace(QLatin1Char('\n'), QLatin1Char(' ')));
        out() << texts.join(QLatin1Char('\t')) << '\n';
    }
    return Success;
}

// Runs a local event loop for the given time so pending shows, layouts and paints happen before
// the caller looks at the windows.
void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QWidget *findScreen()
{
    // Only a visible top-level widget with exactly screenName as its object name counts.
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
    if (database.isServer())
        return true; // the server's routines are its own
    // For the embedded file the driver's handle is a QVariant holding the sqlite3 pointer;
    // constData points at that pointer, hence the double indirection.
    const QVariant handle = database.connection().driver()->handle();
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    return korva::db::SqlFunctions::owner(connection) == korva::db::SqlFunctions::ownToken();
}

// Where a headless session leaves its pictures: beside the database file,
// or beside the program for a server.
QDir pictureFolder(const HostDatabase &database)
{
    return database.isServer() ? QDir(QCoreApplication::applicationDirPath())
                               : QFileInfo(database.path()).absoluteDir();
}

int grabScreen(const QString &path)
{
    // Waits 300 ms first so the screen the plug-in just opened has been shown and painted.
    settle(300);
    QWidget *screen = findScreen();
    if (!screen) {
        err() << "korva-host: the plug-in opened no window named " << screenName
              << "; no picture written\n";
        return NoScreen;
    }
    if (!screen->grab().save(path, "PNG")) {
        err() << "korva-host: cannot write the picture " << path << '\n';
        return Failure;
    }
    out() << "Picture of the " << screenName << " screen written to "
          << QFileInfo(path).absoluteFilePath() << '\n';
    return Success;
}

// When the server's day turns while the host runs, the rules take the
// versions of the new day (the module itself does so before its list opens);
// a plug-in without versions is left alone.
class DueVersions
{
public:
    // Does nothing when the plug-in lacks the export. Otherwise it reads the server's day once and
    // then checks it every 60 000 ms. The timer only fires while an event loop runs: the modal
    // screen's, or QApplication::exec.
    DueVersions(PluginLibrary &plugin, HostDatabase &database)
        : m_plugin(plugin)
        , m_database(database)
    {
        if (!m_plugin.applyDueVersions)
            return;
        m_day = serverDay();
        m_timer.setInterval(60 * 1000);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const QDate day = serverDay();
            // An unreadable clock leaves m_day unchanged, so the next tick tries again. The same
            // day never applies twice.
            if (!day.isValid() || day == m_day)
                return;
            m_day = day;
            m_plugin.applyDueVersions();
        });
        m_timer.start();
    }

private:
    // None while the server's clock cannot be read: the screens say why.
    QDate serverDay()
    {
        try {
            const StatementResult now = m_database.execute(
                    QStringLiteral("SELECT SYSDATE FROM DUAL"));
            // Text on the embedded file, a timestamp on a server.
            return QDate::fromString(now.rows.value(0).value(0).toString().left(10), Qt::ISODate);
        } catch (const std::exception &) {
            return {};
        }
    }

    PluginLibrary &m_plugin;
    HostDatabase &m_database;
    QTimer m_timer;
    QDate m_day;
};

// Calls the exports as the suite's application does. An exception a module
// lets out of an export ends the screens, never the host: the module is
// still released and unloaded.
int openScreens(PluginLibrary &plugin,
                HostDatabase &database,
                const HostOptions &options,
                bool headless)
{
    // The ABI requires DBSync, with the host's open connection, before any screen is opened.
    plugin.dbSync(nullptr, &database.connection(), nullptr);
    // Lives until this function returns, so its timer covers the whole time a screen is open.
    const DueVersions dueVersions(plugin, database);
    QString picture = options.screenshotPath;
    // Headless with no --screenshot gives a default picture, screenName plus ".png", in the
    // picture folder.
    if (picture.isEmpty() && headless)
        picture = pictureFolder(database).filePath(screenName + QStringLiteral(".png"));
    if (!picture.isEmpty()) {
        // Without a display nobody could close a modal screen: show it
        // modelessly, keep its picture and leave.
        if (headless && options.screenshotPath.isEmpty())
            out() << "No display: the screen cannot be used here, so korva-host keeps a picture of "
                     "it.\n";
        plugin.openRegrasCTe(nullptr, 0);
        const int result = grabScreen(picture);
        // A missing screen counts as failure only when the user asked for the picture. In the
        // default headless case it still returns Success.
        return result == NoScreen && options.screenshotPath.isEmpty() ? Success : result;
    }
    // Modal (1) blocks inside the plug-in until the screen closes. Modeless (0) returns at once,
    // so the host runs its own loop, but only if some window is visible; otherwise exec would
    // never return.
    if (options.modal) {
        plugin.openRegrasCTe(nullptr, 1);
    } else {
        plugin.openRegrasCTe(nullptr, 0);
        if (hasVisibleWindow())
            QApplication::exec();
    }
    return Success;
}

// What a scheduler runs after midnight.
int applyDueVersions(PluginLibrary &plugin, HostDatabase &database)
{
    plugin.dbSync(nullptr, &database.connection(), nullptr);
    if (!plugin.applyDueVersions) {
        err() << "korva-host: the plug-in has no versions of rules to apply\n";
        return Failure;
    }
    // The ABI returns the number of rules that took a version, or -1 on failure.
    const int applied = plugin.applyDueVersions();
    if (applied < 0)
        return Failure;
    out() << applied << " rule(s) took a new version\n";
    return Success;
}

// Catches anything the plug-in throws, standard or not, and reports it with the step's name. It
// returns false so the caller can still call LibExit and unload.
template<typename Call>
bool guarded(const char *step, Call &&call)
{
    try {
        call();
        return true;
    } catch (const std::exception &failure) {
        err() << "korva-host: the plug-in failed in " << step << ": "
              << QString::fromUtf8(failure.what()) << '\n';
    } catch (...) {
        err() << "korva-host: the plug-in failed in " << step << '\n';
    }
    return false;
}

// Who opens the session: the one named, or whoever is logged in.
QString sessionUser(const HostOptions &options)
{
    if (!options.user.isEmpty())
        return options.user;
    // Falls back from USER to LOGNAME to the fixed name "KORVA".
    return qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME", QStringLiteral("KORVA")));
}

int runPlugin(HostDatabase &database, const HostOptions &options, bool headless)
{
    // The user and parameters are written before the plug-in is loaded or synced.
    database.writeSessionUser(sessionUser(options));
    database.writeSessionParameters({{QStringLiteral("LANGUAGE"), QString::number(options.language)},
                                     {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")}});
    PluginLibrary plugin;
    QString error;
    const QString pluginPath = QDir(QCoreApplication::applicationDirPath()).filePath(pluginFile);
    if (!plugin.load(pluginPath, &error)) {
        err() << "korva-host: " << error << '\n';
        return PluginMissing;
    }

    // Held in an optional so it can be destroyed at a chosen point, before the library is closed.
    std::optional<UnattendedWindows> unattended;
    if (headless)
        unattended.emplace(pictureFolder(database));
    int result = Failure;
    const bool opened = guarded("its screens", [&] {
        result = options.applyDue ? applyDueVersions(plugin, database)
                                  : openScreens(plugin, database, options, headless);
    });
    // LibExit runs even when the screens threw, as the ABI asks before every unload.
    const bool released = guarded("LibExit", [&] { plugin.libExit(); });
    if (!opened || !released)
        result = Failure;
    // A window closed unanswered means the session did not run as a person would have, so a
    // success becomes Failure.
    if (unattended && unattended->closedCount() > 0 && result == Success)
        result = Failure;
    unattended.reset();
    // Deferred deletions and pending events are handled while the plug-in's code is still loaded,
    // before dlclose removes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    plugin.unload();
    // Checked after unloading, because that is when the plug-in's teardown could have replaced the
    // connection's functions.
    if (!connectionKeptItsFunctions(database)) {
        err() << "korva-host: unloading the plug-in took the host's SQL functions off its "
                 "connection\n";
        return Failure;
    }
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    // Chooses the offscreen platform only when neither X11 nor Wayland is available and no
    // platform was set explicitly.
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY")
                           && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (noDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString platform = QGuiApplication::platformName();
    // Headless follows the platform actually in use, so an explicit offscreen or minimal platform
    // counts too.
    const bool headless = platform == QLatin1StringView("offscreen")
                          || platform == QLatin1StringView("minimal");

    QString error;
    // The default database is demo.db beside the program. --db overrides it.
    const auto options = HostOptions::parse(QCoreApplication::arguments(),
                                            QDir(QCoreApplication::applicationDirPath())
                                                    .filePath(QStringLiteral("demo.db")),
                                            &error);
    if (!options) {
        err() << "korva-host: " << error << "\n\n" << HostOptions::usage();
        return Failure;
    }
    if (options->help) {
        out() << HostOptions::usage();
        return Success;
    }
    try {
        bool created = false;
        // `created` is set when the database had to be made, which is reported below.
        const auto database = options->server.isEmpty()
                                      ? HostDatabase::openOrCreate(options->databasePath, &created)
                                      : HostDatabase::connect(options->server, &created);
        const QString where = options->server.isEmpty()
                                      ? QFileInfo(options->databasePath).absoluteFilePath()
                                      : HostDatabase::withoutPassword(options->server);
        if (created)
            err() << "korva-host: created the database " << where << " with demonstration data\n";
        if (!database->appliedSteps().isEmpty())
            err() << "korva-host: brought the database " << where << " up to date ("
                  << database->appliedSteps().join(QStringLiteral(", ")) << ")\n";
        if (database->restoredRuleHistory())
            err() << "korva-host: made the rule history triggers of "
                  << QFileInfo(options->databasePath).absoluteFilePath()
                  << " anew: they were missing or changed\n";
        // --exec runs the statement on the database and never loads the plug-in.
        if (!options->execStatement.isEmpty()) {
            // The history records who ran it, never an earlier session's user.
            database->writeSessionUser(sessionUser(*options));
            return runStatement(*database, options->execStatement);
        }
        return runPlugin(*database, *options, headless);
    } catch (const std::exception &failure) {
        err() << "korva-host: " << QString::fromUtf8(failure.what()) << '\n';
        return Failure;
    }
}
