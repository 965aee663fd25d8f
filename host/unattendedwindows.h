#pragma once

#include <QDir>
#include <QObject>
#include <QTimer>

class QWidget;

namespace korva::host {

// Without a display nobody can answer a window the plug-in shows modally
// (an error, a question): such a window would hold the host for ever. While
// this object lives it writes each one's picture into `folder`, says on
// stderr what it showed and closes it, as a person who only reads would.
class UnattendedWindows : public QObject
{
public:
    explicit UnattendedWindows(const QDir &folder);

    // How many windows had to be closed so far.
    int closedCount() const { return m_closed; }

private:
    void closeModal();

    QDir m_folder;
    QTimer m_timer;
    int m_closed = 0;
};

} // namespace korva::host
