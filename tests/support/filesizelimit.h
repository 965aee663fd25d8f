#pragma once

#include <QString>

#include <functional>

// What a write under a file-size limit came to in a child process.
struct LimitedRun
{
    bool exitedCleanly = false; // false: the child died (a signal) or could not be run
    bool raised = false;        // the body raised an exception
    QString message;            // its message
};

// Runs `body` in a forked child whose files may not grow past `bytes`
// (RLIMIT_FSIZE), with SIGXFSZ ignored so that a write past the limit fails
// with EFBIG, as on a host that asks for the error rather than the signal.
// The test process keeps its own limits whatever the body does.
LimitedRun underFileSizeLimit(long bytes, const std::function<void()> &body);
