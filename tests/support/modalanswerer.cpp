#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

ModalAnswerer::ModalAnswerer(int limitMs) : m_limit(limitMs)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(15);
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::then(Ready ready, Act act)
{
    m_steps.push_back({std::move(ready), std::move(act)});
}

void ModalAnswerer::whenModal(const QString &name, Act act)
{
    then([name](QWidget *modal) { return modal && modal->objectName() == name; },
         std::move(act));
}

void ModalAnswerer::clickQueued(QObject *button)
{
    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

void ModalAnswerer::poll()
{
    m_elapsed += 15;
    QWidget *modal = QApplication::activeModalWidget();
    if (m_elapsed > m_limit) {
        m_timedOut = true;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        return;
    }
    if (closingAbove(modal))
        return;
    if (m_next < m_steps.size() && m_steps[m_next].ready(modal)) {
        const Step step = m_steps[m_next++];
        step.act(modal);
        return;
    }
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        if (!box->isVisible())
            return;
        m_texts << box->text();
        QAbstractButton *button = box->defaultButton() ? static_cast<QAbstractButton *>(box->defaultButton())
                                                       : box->buttons().value(0);
        if (button)
            button->click();
    }
}

bool ModalAnswerer::closingAbove(QWidget *modal)
{
    // A dialog that has just closed leaves its event loop running until its
    // exec() returns: the modal under it is not ready before that.
    std::erase_if(m_levels, [](const auto &seen) { return !seen.first || !seen.first->isVisible(); });
    if (!modal)
        return false;
    const int level = QThread::currentThread()->loopLevel();
    for (const auto &[widget, firstLevel] : m_levels)
        if (widget == modal)
            return firstLevel < level;
    m_levels.emplace_back(modal, level);
    return false;
}
