/*
 * Keeps a headless session from hanging on a modal window. A 200 ms timer polls for the active
 * modal widget, and each visible one is counted, described on stderr with its title and text,
 * pictured into the folder and closed. closedCount lets the caller treat any such window as a
 * failed run.
 */
#include "unattendedwindows.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextStream>

namespace korva::host {

namespace {

// What the window says: a message box's text, else its first text box's.
QString textOf(QWidget *window)
{
    // Message boxes keep their text outside child text widgets, so they are checked first.
    if (auto *box = qobject_cast<QMessageBox *>(window))
        return box->text();
    if (auto *plain = window->findChild<QPlainTextEdit *>())
        return plain->toPlainText();
    if (auto *rich = window->findChild<QTextEdit *>())
        return rich->toPlainText();
    return {};
}

} // namespace

UnattendedWindows::UnattendedWindows(const QDir &folder)
    : m_folder(folder)
{
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &UnattendedWindows::closeModal);
    m_timer.start();
}

void UnattendedWindows::closeModal()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window || !window->isVisible())
        return;
    // Incremented before the file is named, so pictures are numbered from 1 and stay unique when
    // the same window returns. An unnamed window becomes "window-1.png".
    ++m_closed;
    const QString name = window->objectName().isEmpty() ? QStringLiteral("window")
                                                        : window->objectName();
    const QString picture = m_folder.filePath(QStringLiteral("%1-%2.png").arg(name).arg(m_closed));
    QTextStream err(stderr);
    err << "korva-host: no display, so nobody can answer the plug-in's window " << name << " \""
        << window->windowTitle() << "\"";
    const QString text = textOf(window).trimmed();
    if (!text.isEmpty())
        err << ": " << text;
    if (window->grab().save(picture, "PNG"))
        err << " (picture: " << picture << ")";
    err << "; closed unanswered\n";
    err.flush();
    // A dialog is rejected, so its exec returns as if cancelled. Any other window is just closed.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

} // namespace korva::host
