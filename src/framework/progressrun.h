#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace korva::framework {

// Told how much of a long run is done; false when the user cancelled it.
using ProgressReport = std::function<bool(qsizetype done, qsizetype total)>;

// Runs `run` under a window-modal progress dialog named `name` that shows
// `label` as plain text and a cancel button once the run took
// `shownAfterMs` and looks long; the window goes on answering meanwhile.
// Returns what `run` returns.
bool runWithProgress(QWidget *parent,
                     const QString &name,
                     const QString &label,
                     const QString &cancelText,
                     const std::function<bool(const ProgressReport &)> &run,
                     int shownAfterMs = 300);

} // namespace korva::framework
