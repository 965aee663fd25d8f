#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

// PDFs and pictures written by the tests stay in the build folder, so that
// a person can look at what the reports print. Each test writes into a
// folder of its own: CTest runs tests side by side.
inline QString reportOutputPath(const QString &fileName)
{
    const QString buildDir = qEnvironmentVariable("KORVA_BUILD_DIR", QDir::tempPath());
    QString testName = QStringLiteral("outside-a-test");
    if (const auto *info = ::testing::UnitTest::GetInstance()->current_test_info())
        testName = QString::fromStdString(std::string(info->test_suite_name()) + "." + info->name())
                           .replace(QLatin1Char('/'), QLatin1Char('_'));
    QDir dir(buildDir + QStringLiteral("/report-output/") + testName);
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(fileName);
    QFile::remove(path);
    return path;
}
