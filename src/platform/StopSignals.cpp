/*
 * Turns stop signals into a Qt signal through a self-pipe. The handler writes the signal number
 * into a non-blocking pipe. A notifier on the read end wakes the event loop, and readPending
 * drains the pipe. The constructor installs the handlers and saves the earlier ones, which the
 * destructor restores before closing the pipe.
 */
#include "platform/StopSignals.h"

#include "platform/Guarded.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};
// The handler's only way out: one byte, the signal's number, down a pipe the
// event loop watches.
int g_pipe[2] = {-1, -1};
struct sigaction g_before[kSignals.size()];

extern "C" void onStopSignal(int signal)
{
    // write may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // A full pipe already holds a request: this one adds nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    // Without a pipe no handler is installed, so the signals keep their earlier action. The
    // destructor then sees -1 and does nothing.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connectGuarded(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPending);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &action, &g_before[i]);
}

StopSignals::~StopSignals()
{
    if (g_pipe[0] < 0)
        return;
    // Handlers are restored first, so no signal writes into a descriptor being closed.
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &g_before[i], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void StopSignals::readPending()
{
    char bytes[16];
    ssize_t got = 0;
    int last = 0;
    // Reads until the non-blocking pipe is empty. Several signals collapse into one emit carrying
    // the last number.
    while ((got = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        last = static_cast<unsigned char>(bytes[got - 1]);
    // No signal number is 0, so 0 means nothing was read.
    if (last != 0)
        emit stopRequested(last);
}
