#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {
constexpr int TickMs = 15;
} // namespace

ModalAnswerer::ModalAnswerer(int limitMs)
    : m_limit(limitMs)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(TickMs);
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::then(Ready ready, Act act)
{
    m_steps.push_back({std::move(ready), std::move(act)});
}

void ModalAnswerer::whenModal(const QString &name, Act act)
{
    then([name](QWidget *modal) { return modal && modal->objectName() == name; }, std::move(act));
}

void ModalAnswerer::whenAny(Act act)
{
    then([](QWidget *modal) { return modal != nullptr; }, std::move(act));
}

void ModalAnswerer::answerBox(int standardButton)
{
    whenShown<QMessageBox>([this, standardButton](QMessageBox *box) {
        m_answeredTexts << box->text();
        QAbstractButton *button = box->button(QMessageBox::StandardButton(standardButton));
        ASSERT_NE(button, nullptr) << "no such button on: " << box->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

void ModalAnswerer::answerFileDialog(const QString &path)
{
    whenShown<QFileDialog>([path](QFileDialog *dialog) {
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

void ModalAnswerer::clickQueued(QObject *button)
{
    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

void ModalAnswerer::poll()
{
    m_elapsed += TickMs;
    QWidget *modal = QApplication::activeModalWidget();
    if (m_elapsed > m_limit) {
        m_timedOut = true;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        return;
    }
    const int level = QThread::currentThread()->loopLevel();
    // Until the last step's act ran and what it queued was delivered, the
    // windows up are not yet the ones it leads to; a modal it opened itself
    // runs a deeper loop, which is answered as usual.
    if (m_actingLevel >= level)
        return;
    const bool modalBusy = closingAbove(modal) || (modal && !modal->isVisible());
    if (modalBusy && !(m_next < m_steps.size() && m_steps[m_next].anyModal))
        return;
    if (m_next < m_steps.size() && m_steps[m_next].ready(modal)) {
        Act act = m_steps[m_next++].act;
        m_seen << (modal ? modal->objectName() : QString());
        m_actingLevel = level;
        // A timer does not fire again while its handler runs: acting from a
        // one-shot timer lets this poll go on inside a modal loop the step opens.
        QTimer::singleShot(0,
                           this,
                           [this,
                            act = std::move(act),
                            target = QPointer<QWidget>(modal),
                            none = modal == nullptr] {
                               if (target || none)
                                   act(target);
                               QMetaObject::invokeMethod(
                                       this, [this] { m_actingLevel = -1; }, Qt::QueuedConnection);
                           });
        return;
    }
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        m_texts << box->text();
        QAbstractButton *button = box->defaultButton()
                                          ? static_cast<QAbstractButton *>(box->defaultButton())
                                          : box->buttons().value(0);
        if (button)
            button->click();
    }
}

bool ModalAnswerer::closingAbove(QWidget *modal)
{
    // A dialog that has just closed leaves its event loop running until its
    // exec() returns: the modal under it is not ready before that.
    std::erase_if(m_levels,
                  [](const auto &seen) { return !seen.first || !seen.first->isVisible(); });
    if (!modal)
        return false;
    const int level = QThread::currentThread()->loopLevel();
    for (const auto &[widget, firstLevel] : m_levels)
        if (widget == modal)
            return firstLevel < level;
    m_levels.emplace_back(modal, level);
    return false;
}
