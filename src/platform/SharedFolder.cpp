#include "platform/SharedFolder.h"

#include "platform/FileWrite.h"
#include "platform/Ui.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace SharedFolder
{

namespace
{

struct DatabaseGroups {
    std::mutex mutex;
    std::vector<gid_t> groups;
};

DatabaseGroups& databaseGroups()
{
    static DatabaseGroups g;
    return g;
}

WaitingWords& waitingWords()
{
    static WaitingWords words;
    return words;
}

QString waitingLineFor(const QString& folder, std::chrono::milliseconds wait)
{
    const int seconds = int(std::chrono::ceil<std::chrono::seconds>(wait).count());
    if (waitingWords())
        return waitingWords()(QDir::toNativeSeparators(folder), seconds);
    return QStringLiteral("Another login of this PC, or another PC, is using the folder %1. Waiting for it to finish, "
                          "%2 seconds at most...")
        .arg(QDir::toNativeSeparators(folder), QString::number(seconds));
}

// While the wait is shown, the line is painted again this often: the
// program does not go back to the event loop meanwhile.
constexpr std::chrono::milliseconds kPaintedEvery(250);

} // namespace

void setWaitingWords(WaitingWords words)
{
    waitingWords() = std::move(words);
}

bool groupIsOurs(gid_t group)
{
    if (group == ::getegid())
        return true;
    DatabaseGroups& g = databaseGroups();
    const std::lock_guard<std::mutex> lock(g.mutex);
    return std::find(g.groups.begin(), g.groups.end(), group) != g.groups.end();
}

bool loginIsOfGroup(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    groups.resize(size_t(std::max(::getgroups(count, groups.data()), 0)));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

void addDatabaseGroup(gid_t group)
{
    DatabaseGroups& g = databaseGroups();
    const std::lock_guard<std::mutex> lock(g.mutex);
    if (std::find(g.groups.begin(), g.groups.end(), group) == g.groups.end())
        g.groups.push_back(group);
}

namespace
{

// Scratch room for the account database's reentrant calls.
std::vector<char> entryBuffer()
{
    const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    return std::vector<char>(hint > 0 ? size_t(hint) : 16384);
}

// One reentrant call of the account database, lookup(room, size), given more
// room while its answer does not fit; its result (0, or the error).
template <typename Lookup>
int withRoom(std::vector<char>& buffer, Lookup lookup)
{
    int rc = 0;
    while ((rc = lookup(buffer.data(), buffer.size())) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return rc;
}

// Whether the account named is another account than this login and root.
bool isAnotherAccount(const char* name)
{
    std::vector<char> buffer = entryBuffer();
    passwd entry{};
    passwd* found = nullptr;
    withRoom(buffer, [&](char* room, size_t size) { return ::getpwnam_r(name, &entry, room, size, &found); });
    // An account the database cannot tell is counted as another.
    return !found || (found->pw_uid != ::geteuid() && found->pw_uid != 0);
}

} // namespace

bool groupHasOtherMembers(gid_t group)
{
    if (group != ::getegid())
        return true;
    std::vector<char> buffer = entryBuffer();
    ::group entry{};
    ::group* found = nullptr;
    if (withRoom(buffer, [&](char* room, size_t size) { return ::getgrgid_r(group, &entry, room, size, &found); }) != 0)
        return true;
    if (found)
        for (char** member = found->gr_mem; member && *member; ++member)
            if (isAnotherAccount(*member))
                return true;
    // The accounts whose own group it is. The walk through every account is
    // the database's one cursor: one caller at a time.
    static std::mutex walking;
    const std::lock_guard<std::mutex> lock(walking);
    bool other = false;
    ::setpwent();
    passwd account{};
    passwd* next = nullptr;
    while (!other) {
        if (withRoom(buffer, [&](char* room, size_t size) { return ::getpwent_r(&account, room, size, &next); }) != 0 ||
            !next)
            break;
        other = next->pw_gid == group && next->pw_uid != ::geteuid() && next->pw_uid != 0;
    }
    ::endpwent();
    return other;
}

QString accountName(uid_t account)
{
    std::vector<char> buffer = entryBuffer();
    passwd entry{};
    passwd* found = nullptr;
    withRoom(buffer, [&](char* room, size_t size) { return ::getpwuid_r(account, &entry, room, size, &found); });
    return found ? QString::fromLocal8Bit(found->pw_name) : QString::number(account);
}

QString groupName(gid_t group)
{
    std::vector<char> buffer = entryBuffer();
    ::group entry{};
    ::group* found = nullptr;
    withRoom(buffer, [&](char* room, size_t size) { return ::getgrgid_r(group, &entry, room, size, &found); });
    return found ? QString::fromLocal8Bit(found->gr_name) : QString::number(group);
}

QString Lock::fileName()
{
    return QStringLiteral(".deskvel.lock");
}

Lock::Lock(const QString& folder, std::chrono::milliseconds wait) : Lock(FileWrite::Folder(folder), wait)
{
}

Lock::Lock(const FileWrite::Folder& folder, std::chrono::milliseconds wait)
{
    if (!folder.ok())
        return;
    // Made as every file of the desk's (0660 whatever the umask), and only
    // where nothing stands under the name: a link there is not followed.
    if (folder.claim(fileName(), FileWrite::Access::Shared, nullptr) == FileWrite::Claim::Failed)
        return;
    const QByteArray at = QFile::encodeName(fileName());
    // A lock needs no writing; a lock file the group may only read still serves.
    m_fd = ::openat(folder.handle(), at.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0 && errno == EACCES)
        m_fd = ::openat(folder.handle(), at.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat seen {};
    // A pipe, a device or a folder under the name: not a lock file.
    if (m_fd < 0 || ::fstat(m_fd, &seen) != 0 || !S_ISREG(seen.st_mode)) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_state = State::Held;
        return;
    }
    const bool held = errno == EWOULDBLOCK;
    if (!held || wait <= std::chrono::milliseconds::zero()) {
        // A share that keeps no locks; or held, and not to be waited for: no
        // thread is left blocked behind a holder that may never let go.
        if (held)
            m_state = State::Busy;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // Held: waited for in a thread of its own, blocked in the system, so the
    // turn comes as soon as the holder lets go (a holder that takes it again
    // at once could keep a caller that only looks now and then from ever
    // finding it free). A wait given up leaves the descriptor to the thread,
    // which lets go of the lock as soon as it has it.
    struct Waiting {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool locked = false;
        bool givenUp = false;
    };
    const auto waiting = std::make_shared<Waiting>();
    const int fd = m_fd;
    const auto waitInSystem = [waiting, fd] {
        int rc;
        do
            rc = ::flock(fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        const std::lock_guard<std::mutex> lock(waiting->mutex);
        if (waiting->givenUp) {
            ::close(fd);
            return;
        }
        waiting->finished = true;
        waiting->locked = rc == 0;
        waiting->done.notify_one();
    };
    try {
        std::thread(waitInSystem).detach();
    } catch (const std::system_error&) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // Past a second, the person sees what holds the program up, until the
    // wait ends either way.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + wait;
    std::optional<Ui::WaitingLine> shown;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            break;
        if (shown)
            shown->again();
        else if (now - start >= shownAfter)
            shown.emplace(waitingLineFor(folder.path(), wait));
        const Clock::time_point until = std::min(deadline, shown ? now + kPaintedEvery : start + shownAfter);
        std::unique_lock<std::mutex> lock(waiting->mutex);
        if (waiting->done.wait_until(lock, until, [&waiting] { return waiting->finished; }))
            break;
    }
    std::unique_lock<std::mutex> lock(waiting->mutex);
    if (!waiting->finished) {
        waiting->givenUp = true;
        m_fd = -1;
        m_state = State::Busy;
        return;
    }
    if (waiting->locked) {
        m_state = State::Held;
        return;
    }
    ::close(m_fd);
    m_fd = -1;
}

Lock::~Lock()
{
    // Closing the only descriptor lets go of the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace SharedFolder
