#include "platform/ChildProcess.h"

#include "platform/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

ChildProcess::Starter g_starter;

// Until it is reaped the process id stays ours: the system cannot hand it to
// another process, so ending it can never hit a stranger.
class SpawnedProcess : public ChildProcess
{
public:
    explicit SpawnedProcess(pid_t pid) : m_pid(pid) {}

    bool running() override
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == 0)
            return true;
        m_pid = 0; // exited and now reaped, or not ours to wait for any more
        return false;
    }

    void terminate() override
    {
        if (!running())
            return;
        kill(m_pid, SIGTERM);
        // A program that ignores the polite request is killed after a short wait.
        for (int i = 0; i < 30 && running(); ++i)
            QThread::msleep(100);
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            int status = 0;
            while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
            m_pid = 0;
        }
    }

private:
    pid_t m_pid = 0;
};

// The mode of path's own entry (never what a link points to) when it is of the
// kind asked for and belongs to this user.
std::optional<mode_t> ownMode(const QString& path, bool folder)
{
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != geteuid())
        return std::nullopt;
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return std::nullopt;
    return st.st_mode;
}

bool privateToUser(const QString& path, bool folder)
{
    const std::optional<mode_t> mode = ownMode(path, folder);
    return mode && (*mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::unique_ptr<ChildProcess> spawn(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> args;
    args.push_back(program.toLocal8Bit());
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group: a Ctrl+C meant for this program does not reach it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args.front().constData(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return nullptr;
    return std::make_unique<SpawnedProcess>(pid);
}

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const QString& program, const QStringList& arguments)
{
    if (g_starter)
        return g_starter(program, arguments);
    return spawn(program, arguments);
}

std::unique_ptr<ChildProcess> ChildProcess::startCopy(const QByteArray& program, const QString& name,
                                                      const QStringList& arguments,
                                                      std::optional<WriteFailure>& failure)
{
    failure = FileWrite::makeScratchFolder();
    if (failure)
        return nullptr;
    const QString folder = FileWrite::scratchFolder();
    const QString path = QDir(folder).filePath(name);
    FileWrite::Replacement copy(path, FileWrite::Access::OwnerOnly);
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    copy.write(program);
    if (!copy.commit()) {
        failure = copy.failure();
        return nullptr;
    }
    // Only this user could have changed anything since it was written.
    QFile written(path);
    if (!privateToUser(folder, true) || !privateToUser(path, false) || !written.open(QIODevice::ReadOnly) ||
        written.readAll() != program)
        return nullptr;
    written.close();
    return start(path, arguments);
}

void ChildProcess::setStarter(Starter starter)
{
    g_starter = std::move(starter);
}
