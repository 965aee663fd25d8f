#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace korva::framework {

// Ends an operation after the user has already been told why; shows nothing.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// Exceptions never cross Qt's event loop: every handler a user can start
// (click, key, menu, timer) runs through run() (connectGuarded() for a
// signal), which hands an escaping exception to the module's exception handler.
class ActionGuard
{
public:
    using Handler = std::function<void(QObject *sender, const std::exception &error)>;

    // The module's handler (the error form, once the host attached); until
    // one is installed errors are shown in a plain message box.
    static void setHandler(Handler handler);
    static void clearHandler();
    static bool hasHandler();

    static void handle(QObject *sender, const std::exception &error);

    template<typename Function>
    static void run(QObject *sender, Function &&function)
    {
        try {
            std::forward<Function>(function)();
        } catch (const SilentAbort &) {
        } catch (const std::exception &error) {
            handle(sender, error);
        } catch (...) {
            handleUnknown(sender);
        }
    }

private:
    static void handleUnknown(QObject *sender);
};

// connect() whose slot runs through the guard. The slot may take the
// signal's arguments or none (clicked(bool) → a handler without arguments).
template<typename Sender, typename Signal, typename Function>
QMetaObject::Connection connectGuarded(Sender *sender,
                                       Signal signal,
                                       QObject *context,
                                       Function function)
{
    return QObject::connect(sender, signal, context, [sender, function](auto &&...args) {
        ActionGuard::run(sender, [&] {
            if constexpr (std::is_invocable_v<Function, decltype(args)...>)
                function(std::forward<decltype(args)>(args)...);
            else
                function();
        });
    });
}

} // namespace korva::framework
