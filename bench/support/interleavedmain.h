#pragma once

#include "ratioreporter.h"

#include <QApplication>

// The main of a bench that sets one measured path beside its raw baseline:
// both take turns, then their medians' ratio is printed against the goal.
inline int interleavedMain(int argc,
                           char **argv,
                           const char *what,
                           const std::string &measured,
                           const std::string &raw,
                           const char *goal)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runInterleaved(argc, argv, [&](const RatioReporter &reporter) {
        reporter.printRatio(what, measured, raw, goal);
    });
}
