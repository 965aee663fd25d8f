/*
 * Polls every 20 ms for a visible modal widget and runs the answer on the first one only, then
 * stops polling. A single-shot 5-second watchdog rejects any QDialog still active and records that
 * it fired.
 */
#include "modalanswer.h"

#include <QApplication>
#include <QDialog>

ModalAnswer::ModalAnswer(Answer answer) : m_answer(std::move(answer))
{
    m_poll.setInterval(20);
    QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
    m_poll.start();
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(5000);
    QObject::connect(&m_watchdog, &QTimer::timeout, [this] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            m_watchdogFired = true;
            dialog->reject();
        }
    });
    m_watchdog.start();
}

ModalAnswer::~ModalAnswer() = default;

void ModalAnswer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // m_answered keeps a later modal, such as one opened by the answer, from being answered again.
    if (m_answered || !modal || !modal->isVisible())
        return;
    m_answered = true;
    m_seen = modal->objectName();
    m_poll.stop();
    m_answer(modal);
}
