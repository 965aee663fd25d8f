/*
 * Keeps one process-wide error handler for ActionGuard and shows a plain critical message box on
 * the active window when none is installed or when the handler itself throws. The handler lives in
 * a function-local static, so it exists from its first use and setHandler, clearHandler and
 * hasHandler all share it. handle() copies the handler before calling it.
 */
#include "framework/core/actionguard.h"

#include "framework/core/plainmessagebox.h"

#include <QApplication>

namespace korva::framework {

namespace {
ActionGuard::Handler &installedHandler()
{
    static ActionGuard::Handler handler;
    return handler;
}

void showPlain(const QString &message)
{
    showPlainMessage(QApplication::activeWindow(), QMessageBox::Critical, QString(), message);
}
} // namespace

void ActionGuard::setHandler(Handler handler)
{
    installedHandler() = std::move(handler);
}

void ActionGuard::clearHandler()
{
    installedHandler() = nullptr;
}

bool ActionGuard::hasHandler()
{
    return bool(installedHandler());
}

void ActionGuard::handle(QObject *sender, const std::exception &error)
{
    // The handler may itself fail (its translation query, say): that error
    // is shown plainly instead of being lost.
    if (const Handler handler = installedHandler()) {
        try {
            handler(sender, error);
            return;
        } catch (const SilentAbort &) {
            return;
        } catch (const std::exception &handlerError) {
            showPlain(QString::fromUtf8(handlerError.what()));
            return;
        } catch (...) {
            showPlain(QString::fromUtf8(error.what()));
            return;
        }
    }
    showPlain(QString::fromUtf8(error.what()));
}

void ActionGuard::handleUnknown(QObject *)
{
    showPlain(QObject::tr("Unexpected error."));
}

} // namespace korva::framework
