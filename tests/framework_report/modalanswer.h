#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// Answers the next modal window of type T from a timer, since exec()
// blocks the test until it closes. Schedule it before the call that blocks.
// A watchdog closes a modal window nobody answers, so a failing test
// cannot hang the run.
template<typename T>
void answerNextModal(std::function<void(T *)> answer, int timeoutMs = 15000)
{
    auto *timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, waited, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *wanted = qobject_cast<T *>(modal); wanted && wanted->isVisible()) {
            timer->stop();
            timer->deleteLater();
            answer(wanted);
            return;
        }
        *waited += timer->interval();
        if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (modal)
                modal->close();
        }
    });
    timer->start(20);
}

// Types the path into the file-name field, as a user would. selectFile()
// leaves that field alone once it has the focus, which depends on when the
// window was activated, and the dialog would then save under the name it
// suggested.
inline void answerFileDialog(const QString &path)
{
    answerNextModal<QFileDialog>([path](QFileDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name) {
            ADD_FAILURE() << "the file dialog has no file-name field";
            dialog->reject();
            return;
        }
        name->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}
