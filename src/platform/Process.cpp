#include "platform/Process.h"

#include <cstdlib>

namespace {
std::function<void()> g_cleanup;
std::function<void(int)> g_exit;
} // namespace

namespace Process {

void end(int exitCode)
{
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

} // namespace Process
