#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the next modal window from the event loop, so a test can call
// what blocks in exec(). A watchdog rejects any modal still open after a
// few seconds, so a failing test cannot hang.
class ModalAnswer
{
public:
    using Answer = std::function<void(QWidget *modal)>;

    explicit ModalAnswer(Answer answer);
    ~ModalAnswer();

    // The modal the answer saw (null when none appeared).
    QString seenObjectName() const { return m_seen; }
    bool answered() const { return m_answered; }
    bool watchdogFired() const { return m_watchdogFired; }

private:
    void poll();

    Answer m_answer;
    QTimer m_poll;
    QTimer m_watchdog;
    QString m_seen;
    bool m_answered = false;
    bool m_watchdogFired = false;
};
