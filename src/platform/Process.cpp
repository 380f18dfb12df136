/*
 * Keeps the exit path's state in globals: a stack of live AtEnd guards, one clean-up and an
 * optional exit handler. end() runs the guards innermost first, then the clean-up, then the
 * handler, then std::exit.
 */
#include "platform/Process.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
std::function<void()> g_cleanup;
std::function<void(int)> g_exit;
std::vector<Process::AtEnd*> g_atEnd;  // innermost last
} // namespace

namespace Process {

void end(int exitCode)
{
    while (!g_atEnd.empty()) {
        AtEnd* last = g_atEnd.back();
        g_atEnd.pop_back();
        // Each function is taken out and its slot nulled before it runs, so a nested end() called
        // from inside it does not run it again.
        const auto fn = std::move(last->m_fn);
        last->m_fn = nullptr;
        if (fn)
            fn();
    }
    if (g_cleanup) {
        auto cleanup = std::move(g_cleanup);
        g_cleanup = nullptr;
        cleanup();
    }
    if (g_exit)
        g_exit(exitCode);
    std::exit(exitCode);
}

void setCleanup(std::function<void()> cleanup)
{
    g_cleanup = std::move(cleanup);
}

void setExitHandler(std::function<void(int)> handler)
{
    g_exit = std::move(handler);
}

AtEnd::AtEnd(std::function<void()> fn) : m_fn(std::move(fn))
{
    g_atEnd.push_back(this);
}

AtEnd::~AtEnd()
{
    g_atEnd.erase(std::remove(g_atEnd.begin(), g_atEnd.end(), this), g_atEnd.end());
}

} // namespace Process
