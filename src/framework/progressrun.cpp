/*
 * Runs long work under a QProgressDialog that lives on the stack for the length of the call. The
 * callback handed to `run` updates the maximum and the value and reports whether cancel was
 * pressed.
 */
#include "framework/progressrun.h"

#include <QLabel>
#include <QProgressDialog>

namespace korva::framework {

bool runWithProgress(QWidget *parent,
                     const QString &name,
                     const QString &label,
                     const QString &cancelText,
                     const std::function<bool(const ProgressReport &)> &run,
                     int shownAfterMs)
{
    QProgressDialog progress(parent);
    progress.setObjectName(name);
    // setLabel gives the dialog ownership of the label. Plain text keeps any markup in `label`
    // from being interpreted.
    auto *text = new QLabel(label);
    text->setTextFormat(Qt::PlainText);
    progress.setLabel(text);
    progress.setCancelButtonText(cancelText);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(shownAfterMs);
    return run([&progress](qsizetype done, qsizetype total) {
        // Counts are narrowed to int for the dialog. On a window-modal dialog, setValue processes
        // events, which keeps the window answering during the run.
        progress.setMaximum(int(total));
        progress.setValue(int(done));
        return !progress.wasCanceled();
    });
}

} // namespace korva::framework
