/*
 * Runs all Google Tests inside a Qt application object, after filling in environment defaults and
 * pointing XDG_RUNTIME_DIR at a temporary directory that lives until the tests end.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#ifdef KORVA_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    // Widget tests never need a display; a private runtime dir keeps Qt quiet.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A last argument of 0 keeps any value the caller already set.
    setenv("KORVA_SOURCE_DIR", KORVA_SOURCE_DIR_DEFAULT, 0);
    setenv("KORVA_BUILD_DIR", KORVA_BUILD_DIR_DEFAULT, 0);
    QTemporaryDir runtimeDir;
    setenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit().constData(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
