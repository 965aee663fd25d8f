#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace korva::host {

// What korva-host was asked to do, read from its command line.
struct HostOptions
{
    QString databasePath;
    int language = 1;
    bool modal = true;
    QString execStatement;  // --exec: run this and print its rows
    QString screenshotPath; // --screenshot: grab the screen to this PNG
    QString user;           // --user: the session's user
    QString server;         // --server: a PostgreSQL connection instead of the file
    bool applyDue = false;  // --apply-due: the rules take their due versions, then exit
    bool help = false;      // --help: print the usage and exit

    // Parses the arguments (program name first); on a mistake returns none
    // and sets `error`.
    static std::optional<HostOptions> parse(const QStringList &arguments,
                                            const QString &defaultDatabase,
                                            QString *error);
    static QString usage();
};

} // namespace korva::host
