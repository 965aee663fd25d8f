#pragma once

#include "db/database.h"
#include "framework/lookup/lookupdialog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

// A fresh database file per test, reached by the alias "Data_Base", with a
// small item table, plus the means to answer modal dialogs from a timer.
// A watchdog rejects any modal left open, so a failing test cannot hang.
class LookupFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString &sql);
    QVariant scalar(const QString &sql);
    // Every row of ITEM as text, to show that nothing changed it.
    QStringList itemSnapshot();

    // Runs `step` once on the next modal widget that `matches` accepts.
    void whenModal(std::function<bool(QWidget *)> matches, std::function<void(QWidget *)> step);
    template <typename Widget>
    void whenModal(std::function<void(Widget *)> step)
    {
        whenModal([](QWidget *w) { return qobject_cast<Widget *>(w) != nullptr; },
                  [step](QWidget *w) { step(qobject_cast<Widget *>(w)); });
    }
    // Answers the next message box with OK and keeps its text.
    void answerMessage(QString *text);

    // Key presses for every character, accented ones included.
    static void typeText(QWidget *widget, const QString &text);
    // The lines of a lookup statement that hold a search condition.
    static QStringList conditionLines(const korva::framework::LookupDialog *dialog);

    // Offscreen windows must be made active before they receive shortcuts.
    static void activate(QWidget *window);
    // Saves a picture of the widget beside the build for a person to look at.
    static void savePicture(QWidget *widget, const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<korva::db::Database> m_database;
    std::unique_ptr<QObject> m_timers;
    bool m_watchdogFired = false;
};
