#include "modalscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace korva::framework::test {

namespace {
constexpr int TickMs = 20;
constexpr int PatienceTicks = 250; // 5 seconds
} // namespace

ModalScript::ModalScript()
{
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start();
}

ModalScript::~ModalScript()
{
    EXPECT_TRUE(m_steps.empty()) << "modal steps never ran: " << m_steps.size();
}

ModalScript &ModalScript::then(Match match, Act act)
{
    m_steps.push_back({std::move(match), std::move(act)});
    return *this;
}

ModalScript &ModalScript::answerBox(int standardButton)
{
    return then([](QWidget *modal) { return qobject_cast<QMessageBox *>(modal) != nullptr; },
                [this, standardButton](QWidget *modal) {
                    auto *box = static_cast<QMessageBox *>(modal);
                    m_boxTexts << box->text();
                    QAbstractButton *button =
                        box->button(QMessageBox::StandardButton(standardButton));
                    ASSERT_NE(button, nullptr) << "no such button on: " << box->text().toStdString();
                    QTest::mouseClick(button, Qt::LeftButton);
                });
}

ModalScript &ModalScript::onWindow(const QString &objectName, Act act)
{
    return then([objectName](QWidget *modal) { return modal->objectName() == objectName; },
                std::move(act));
}

void ModalScript::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) {
        m_idleTicks = 0;
        return;
    }
    if (!m_steps.empty() && m_steps.front().match(modal)) {
        m_idleTicks = 0;
        Step step = std::move(m_steps.front());
        m_steps.erase(m_steps.begin());
        // A step may block in a modal loop of its own, and a timer is not
        // fired again while its handler runs: act from a one-shot timer so
        // this poll goes on answering inside that loop.
        QTimer::singleShot(0, this, [act = std::move(step.act), target = QPointer<QWidget>(modal)] {
            if (target)
                act(target);
        });
        return;
    }
    // Nobody waits for this window (or the awaited one never came).
    if (++m_idleTicks < PatienceTicks)
        return;
    m_idleTicks = 0;
    m_stray << modal->objectName() + QLatin1Char(' ') + modal->windowTitle();
    ADD_FAILURE() << "stray modal window rejected: " << m_stray.last().toStdString();
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace korva::framework::test
