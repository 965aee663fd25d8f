#pragma once

#include "db/database.h"
#include "framework/lookup/lookupdialog.h"
#include "modalanswerer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

// A fresh database file per test, reached by the alias "Data_Base", with a
// small item table, plus the shared answerer of modal dialogs; a modal left
// open or a message box nobody read fails the test.
class LookupFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString &sql);
    QVariant scalar(const QString &sql);
    // Every row of ITEM as text, to show that nothing changed it.
    QStringList itemSnapshot();

    // Runs `step` on the next modal of class Widget, made active first so
    // that it takes keys and shortcuts.
    template<typename Widget>
    void whenModal(std::function<void(Widget *)> step)
    {
        m_modals->whenShown<Widget>([step](Widget *modal) {
            activate(modal);
            step(modal);
        });
    }
    // Answers the next message box with OK and keeps its text.
    void answerMessage(QString *text);
    // Texts of the message boxes no step waited for since `from` (a count
    // of them before), confirmed by the answerer; the test has read them.
    QStringList readUnansweredBoxes(qsizetype from);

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
    std::unique_ptr<ModalAnswerer> m_modals;

private:
    qsizetype m_boxesRead = 0;
};
