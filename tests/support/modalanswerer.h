#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

// Answers the modal dialogs a test provokes, polling from a timer. Steps
// run in order, each once its condition holds (a step that opens another
// modal must do it queued, so that polling goes on inside the new loop).
// Message boxes no step waits for are recorded and confirmed. A watchdog
// closes whatever is still up after `limitMs`, so a failing test ends.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(int limitMs = 20000);
    ~ModalAnswerer() override;

    using Ready = std::function<bool(QWidget *modal)>;
    using Act = std::function<void(QWidget *modal)>;
    void then(Ready ready, Act act);
    // A step on the modal whose objectName is `name`.
    void whenModal(const QString &name, Act act);

    const QStringList &texts() const { return m_texts; }
    bool finished() const { return m_next >= m_steps.size(); }
    bool timedOut() const { return m_timedOut; }

    // Stops answering, so that a later script alone sees the next dialogs.
    void stop() { m_timer.stop(); }

    // Clicks a button after the current event is handled.
    static void clickQueued(QObject *button);

private:
    void poll();
    bool closingAbove(QWidget *modal);

    struct Step
    {
        Ready ready;
        Act act;
    };
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QStringList m_texts;
    // Event-loop depth at which each visible modal was first seen.
    std::vector<std::pair<QPointer<QWidget>, int>> m_levels;
    QTimer m_timer;
    int m_elapsed = 0;
    int m_limit;
    bool m_timedOut = false;
};
