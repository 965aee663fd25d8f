/*
 * Runs a callback in a forked child with RLIMIT_FSIZE set and sends the result back through a
 * pipe. The child writes '0', or '1' followed by the exception message, then leaves with _exit.
 * The parent reads until end of file, reaps the child and decodes the report. A nonzero exit or an
 * empty report marks the run as not clean.
 */
#include "filesizelimit.h"

#include <QByteArray>

#include <exception>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void writeAll(int fd, const QByteArray &bytes)
{
    // The loop is needed because write may accept fewer bytes than asked. A zero or negative
    // return stops it silently, which leaves a short report.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd,
                                        bytes.constData() + done,
                                        std::size_t(bytes.size() - done));
        if (written <= 0)
            return;
        done += written;
    }
}

// In the child: one byte for the outcome, then the message.
[[noreturn]] void runChild(int out, long bytes, const std::function<void()> &body)
{
    // With the signal ignored, a write past the limit fails with EFBIG instead of killing the
    // child.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        ::_exit(2);
    QByteArray report = "0";
    try {
        body();
    } catch (const std::exception &error) {
        report = QByteArray("1") + error.what();
    }
    writeAll(out, report);
    ::close(out);
    // No exit handlers: the parent's objects are not the child's to destroy.
    ::_exit(0);
}

} // namespace

LimitedRun underFileSizeLimit(long bytes, const std::function<void()> &body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        runChild(channel[1], bytes, body);
    }
    ::close(channel[1]);
    QByteArray report;
    char buffer[4096];
    // End of file comes only once every write end is closed, which is why the parent closed its
    // own copy just above.
    for (ssize_t got; child > 0 && (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            break;
        report.append(buffer, got);
    }
    ::close(channel[0]);
    int status = 0;
    // If fork failed, child is negative, the read loop is skipped, and a default LimitedRun is
    // returned with exitedCleanly false.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return {};
    LimitedRun run;
    // A report of "1disk full" gives raised true and message "disk full"; a report of "0" gives
    // raised false and an empty message.
    run.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !report.isEmpty();
    run.raised = report.startsWith('1');
    run.message = QString::fromUtf8(report.mid(1));
    return run;
}
