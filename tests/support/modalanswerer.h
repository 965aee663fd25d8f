#pragma once

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

// Answers the modal windows a test provokes, polling from a timer; schedule
// the steps before the call that blocks in exec(). Steps run in order, each
// once its condition holds, from the event loop, so a step may itself open a
// modal window that a later step answers. Message boxes no step waits for
// are recorded and confirmed with their default button. A watchdog rejects
// whatever is still up after `limitMs`, so a failing test ends.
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
    // A step on the next modal of class T, whatever its name.
    template<typename T>
    void whenShown(std::function<void(T *)> act)
    {
        then([](QWidget *modal) { return qobject_cast<T *>(modal) != nullptr; },
             [act = std::move(act)](QWidget *modal) { act(qobject_cast<T *>(modal)); });
    }
    // A step on an open window of class T that is not modal, also one a
    // modal window opened and waits on in a loop of its own.
    template<typename T>
    void whenOpen(std::function<void(T *)> act)
    {
        then([](QWidget *) { return openWindow<T>() != nullptr; },
             [act = std::move(act)](QWidget *) {
                 if (T *window = openWindow<T>())
                     act(window);
             });
        m_steps.back().anyModal = true;
    }
    // A step on the next modal, whatever it is.
    void whenAny(Act act);
    // The next message box: its text is recorded and `standardButton` clicked.
    void answerBox(int standardButton);
    // The next file dialog: the path is typed into its file-name field and
    // the dialog accepted, as a user would. (selectFile() leaves that field
    // alone once it has the focus, and the dialog would then use the name it
    // suggested.)
    void answerFileDialog(const QString &path);

    // Texts of the message boxes no step waited for, in order.
    const QStringList &texts() const { return m_texts; }
    // Texts of the message boxes answerBox() answered, in order.
    const QStringList &answeredTexts() const { return m_answeredTexts; }
    // objectNames of the modals the steps acted on, in order.
    const QStringList &seen() const { return m_seen; }
    bool finished() const { return m_next >= m_steps.size(); }
    bool timedOut() const { return m_timedOut; }

    // Stops answering, so that a later script alone sees the next dialogs.
    void stop() { m_timer.stop(); }

    // Clicks a button after the current event is handled.
    static void clickQueued(QObject *button);

private:
    template<typename T>
    static T *openWindow()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *wanted = qobject_cast<T *>(window); wanted && wanted->isVisible())
                return wanted;
        return nullptr;
    }
    void poll();
    bool closingAbove(QWidget *modal);

    struct Step
    {
        Ready ready;
        Act act;
        // Ready whatever the modal below is doing.
        bool anyModal = false;
    };
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QStringList m_texts;
    QStringList m_answeredTexts;
    QStringList m_seen;
    // Event-loop depth at which each visible modal was first seen.
    std::vector<std::pair<QPointer<QWidget>, int>> m_levels;
    QTimer m_timer;
    int m_elapsed = 0;
    int m_limit;
    bool m_timedOut = false;
    // Event-loop depth at which a step's act is pending; -1 when none is.
    int m_actingLevel = -1;
};
