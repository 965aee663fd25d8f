/*
 * Turns korva-host's command line into a HostOptions value, starting from the caller's default
 * database path and overwriting fields one argument at a time. usage() returns the text the caller
 * prints after a parsing error or for --help. Options that take a value read the next argument
 * through a lambda that moves the shared index past it. The first problem stops parsing at once,
 * writes `error` and returns no options, so later arguments are never looked at.
 */
#include "hostoptions.h"

namespace korva::host {

// `error` is written without a null check, so callers must pass a string.
std::optional<HostOptions> HostOptions::parse(const QStringList &arguments,
                                              const QString &defaultDatabase,
                                              QString *error)
{
    HostOptions options;
    options.databasePath = defaultDatabase;
    // Index 0 is the program name and is skipped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Advances `i` past the value so the loop never takes a value for an option. When the
        // option is the last argument, for example "--db" alone, it sets "--db needs a value" and
        // the option's branch returns none.
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("%1 needs a value").arg(argument);
                return std::nullopt;
            }
            return arguments.at(++i);
        };
        // Flags take no value and can be repeated. A value option given twice keeps its last
        // value.
        if (argument == QLatin1StringView("--help") || argument == QLatin1StringView("-h")) {
            options.help = true;
        } else if (argument == QLatin1StringView("--modeless")) {
            options.modal = false;
        } else if (argument == QLatin1StringView("--db")) {
            const auto path = value();
            if (!path)
                return std::nullopt;
            options.databasePath = *path;
        } else if (argument == QLatin1StringView("--language")) {
            const auto text = value();
            if (!text)
                return std::nullopt;
            bool ok = false;
            // toInt sets `ok` to false for text such as "2x". Any number outside 1 to 3 is refused
            // with the same message.
            options.language = text->toInt(&ok);
            if (!ok || options.language < 1 || options.language > 3) {
                *error = QStringLiteral("--language takes 1 (Portuguese), 2 (Spanish) or 3 "
                                        "(English), not %1")
                                 .arg(*text);
                return std::nullopt;
            }
        } else if (argument == QLatin1StringView("--exec")) {
            const auto statement = value();
            if (!statement)
                return std::nullopt;
            options.execStatement = *statement;
        } else if (argument == QLatin1StringView("--apply-due")) {
            options.applyDue = true;
        } else if (argument == QLatin1StringView("--user")) {
            const auto name = value();
            if (!name)
                return std::nullopt;
            // A name of only spaces is refused. An accepted name is stored trimmed.
            if (name->trimmed().isEmpty()) {
                *error = QStringLiteral("--user needs a name");
                return std::nullopt;
            }
            options.user = name->trimmed();
        } else if (argument == QLatin1StringView("--server")) {
            const auto connection = value();
            if (!connection)
                return std::nullopt;
            // The check ignores surrounding spaces, but the connection string is kept as given.
            if (connection->trimmed().isEmpty()) {
                *error = QStringLiteral("--server needs a connection string");
                return std::nullopt;
            }
            options.server = *connection;
        } else if (argument == QLatin1StringView("--screenshot")) {
            const auto path = value();
            if (!path)
                return std::nullopt;
            options.screenshotPath = *path;
        } else {
            *error = QStringLiteral("unknown argument %1").arg(argument);
            return std::nullopt;
        }
    }
    // This holds even with --server. The path is empty only when the default is empty and no --db
    // was given, or when --db "" was passed.
    if (options.databasePath.isEmpty()) {
        *error = QStringLiteral("--db needs a file name");
        return std::nullopt;
    }
    return options;
}

QString HostOptions::usage()
{
    return QStringLiteral(
            "usage: korva-host [--db FILE | --server CONNECTION] [--user NAME] [--language 1|2|3]\n"
            "                  [--modeless] [--screenshot FILE.png]\n"
            "       korva-host [--db FILE | --server CONNECTION] [--user NAME] --exec "
            "\"STATEMENT\"\n"
            "       korva-host [--db FILE | --server CONNECTION] [--user NAME] --apply-due\n"
            "       korva-host --help\n"
            "Opens (or creates with demonstration data) the embedded host database, loads the\n"
            "plug-in N51830_QX73914 from beside this program and opens its CT-e rules screen.\n"
            "--server works on a PostgreSQL database instead, given as a libpq connection string\n"
            "(\"host=/run/pg dbname=korva user=maria\") or URI (\"postgresql://maria@db/korva\");\n"
            "an empty database gets the schema and the demonstration data.\n"
            "--exec runs one statement of the host's dialect on the database and prints its rows.\n"
            "--user names the session's user, whom the rule history records; without it the\n"
            "login name is recorded, for --exec as for the screen.\n"
            "--apply-due makes the CT-e rules take the versions whose day has come on the\n"
            "server and exits: for a scheduler to run after midnight. korva-host does the same\n"
            "when it opens the screen and when the server's day turns while it runs.\n");
}

} // namespace korva::host
