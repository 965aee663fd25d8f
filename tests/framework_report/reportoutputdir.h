#pragma once

#include <QDir>
#include <QString>

// PDFs and pictures written by the tests stay in the build folder, so that
// a person can look at what the reports print.
inline QString reportOutputPath(const QString &fileName)
{
    const QString buildDir = qEnvironmentVariable("KORVA_BUILD_DIR", QDir::tempPath());
    QDir dir(buildDir + QStringLiteral("/report-output"));
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(fileName);
    QFile::remove(path);
    return path;
}
