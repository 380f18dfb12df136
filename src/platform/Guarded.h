#pragma once

#include <QObject>
#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Every handler the program gives Qt (a slot, a timer's or a queued call, the
// body of an event handler) runs inside this guard: what it throws is
// reported through the program's one error handler and Qt sees a normal
// return. Qt's signal and event code is not made to be unwound through: an
// error left to cross it would skip its clean-up and leave it in no known
// state. Connect a handler with connectGuarded, hand a callable to Qt as
// guarded(fn), and wrap an event handler's body in runGuarded; the CTest
// `handlers` refuses a bare connect to anything but one of Qt's own slots.
namespace HandlerErrors
{

// Shows what a handler threw. The application object installs the program's
// error handler here at start-up; nullptr clears it.
using Reporter = std::function<void(std::exception_ptr)>;
void setReporter(Reporter reporter);

// Reports the error being handled (call it inside a catch block). Never
// throws: with no reporter installed the program ends at once, naming the
// error, since a failure must not pass unseen.
void reportCurrent() noexcept;

// The same for a handler connected to receiver. While receiver's window is
// a dialog still being set up (its controller fills it before Ui::runModal),
// the error is held on that dialog instead, the first one only, and the code
// that set the handler off goes on: Ui::runModal then throws it rather than
// open the window, so a window whose set-up failed does not open and its
// opener reports the error once. A dialog that goes without being run
// reports what it held as it goes, unless an error of its set-up is under
// way, which its opener reports instead.
void reportCurrent(const QObject* receiver) noexcept;

// The set-up of dialog is over (Ui::runModal is about to run it): what a
// handler of it threw meanwhile, no longer held, or null when nothing failed.
std::exception_ptr endSetUp(QObject& dialog);

} // namespace HandlerErrors

// A callable that runs fn and reports what it throws. It takes the arguments
// fn takes, so Qt hands a slot as many of a signal's arguments as it wants.
// Given the receiver it was connected to, it reports as that receiver's
// handler (see HandlerErrors::reportCurrent).
template <typename F> class Guarded
{
public:
    explicit Guarded(F fn, const QObject* receiver = nullptr) : m_fn(std::move(fn)), m_receiver(receiver) {}

    template <typename... Args>
    requires std::invocable<F&, Args...>
    void operator()(Args&&... args) noexcept
    {
        try {
            std::invoke(m_fn, std::forward<Args>(args)...);
        } catch (...) {
            if (m_receiver)
                HandlerErrors::reportCurrent(m_receiver);
            else
                HandlerErrors::reportCurrent();
        }
    }

private:
    F m_fn;
    // The connection goes with the receiver, so it is there whenever the handler runs.
    const QObject* m_receiver;
};

template <typename F> Guarded<std::decay_t<F>> guarded(F&& fn)
{
    return Guarded<std::decay_t<F>>(std::forward<F>(fn));
}

namespace GuardedDetail
{

// A member function called on its object, taking what the member takes.
template <typename Object, typename Member> struct Bound {
    Object* object;
    Member member;

    template <typename... Args>
    requires std::invocable<Member, Object*, Args...>
    void operator()(Args&&... args) const { std::invoke(member, object, std::forward<Args>(args)...); }
};

template <typename Receiver, typename Handler> auto handlerOf(Receiver* receiver, Handler&& handler)
{
    if constexpr (std::is_member_function_pointer_v<std::decay_t<Handler>>)
        return Guarded<Bound<Receiver, std::decay_t<Handler>>>({receiver, handler}, receiver);
    else
        return Guarded<std::decay_t<Handler>>(std::forward<Handler>(handler), receiver);
}

} // namespace GuardedDetail

// Connects a signal to a handler that runs guarded: a lambda or function, or
// a member function of the receiver. Like Qt's own connect, the connection
// goes with the receiver, and the handler runs in the receiver's thread.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler&& handler)
{
    return QObject::connect(sender, signal, receiver,
                            GuardedDetail::handlerOf(receiver, std::forward<Handler>(handler)));
}

// The same with the sender as the receiver.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Handler&& handler)
{
    return connectGuarded(sender, signal, sender, std::forward<Handler>(handler));
}

// Runs an event handler's body guarded.
template <typename F> void runGuarded(F&& body) noexcept
{
    guarded(std::forward<F>(body))();
}

// Runs an event handler's body guarded, giving onError in place of its
// result when it throws.
template <typename F, typename R> R runGuarded(F&& body, R onError) noexcept
{
    try {
        return std::invoke(std::forward<F>(body));
    } catch (...) {
        HandlerErrors::reportCurrent();
        return onError;
    }
}
