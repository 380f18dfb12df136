#pragma once

#include <functional>

// The one way out when the program must end at once (a database that cannot be
// opened, a cancelled start). No window close event runs; the registered
// clean-up (closing the database) does.
namespace Process {

[[noreturn]] void end(int exitCode);

// The one clean-up end() runs before leaving; a new one replaces the old and
// nullptr clears it. Whoever sets it clears it before what it touches goes.
void setCleanup(std::function<void()> cleanup);
// Tests replace the final exit with a handler that throws, so end() can be observed.
void setExitHandler(std::function<void(int)> handler);

// Runs fn if end() is called while this lives, before the clean-up (the
// database is still open then): for what a sudden end must not leave behind,
// such as a lock row that another PC would wait for.
class AtEnd {
public:
    explicit AtEnd(std::function<void()> fn);
    ~AtEnd();
    AtEnd(const AtEnd&) = delete;
    AtEnd& operator=(const AtEnd&) = delete;

private:
    std::function<void()> m_fn;
    friend void end(int exitCode);
};

} // namespace Process
