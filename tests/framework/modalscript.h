#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace korva::framework::test {

// Answers modal windows from the event loop, in order: each step waits
// until a modal window that it accepts is the active modal widget, then
// acts on it. Schedule the steps before the click that blocks in exec().
// A watchdog rejects any modal window no step is waiting for, and every
// modal once a step waited too long, so a failing test cannot hang.
class ModalScript : public QObject
{
    Q_OBJECT
public:
    using Match = std::function<bool(QWidget *modal)>;
    using Act = std::function<void(QWidget *modal)>;

    ModalScript();
    ~ModalScript() override;

    ModalScript &then(Match match, Act act);
    // A message box: records its text and clicks the given button.
    ModalScript &answerBox(int standardButton);
    // A window by objectName.
    ModalScript &onWindow(const QString &objectName, Act act);

    bool finished() const { return m_steps.empty(); }
    // Texts of the message boxes answered, in order.
    const QStringList &boxTexts() const { return m_boxTexts; }
    const QStringList &strayWindows() const { return m_stray; }

private:
    void poll();

    struct Step
    {
        Match match;
        Act act;
    };
    std::vector<Step> m_steps;
    QStringList m_boxTexts;
    QStringList m_stray;
    QTimer m_timer;
    int m_idleTicks = 0;
};

} // namespace korva::framework::test
