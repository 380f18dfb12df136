#include "support/DeskLogin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace DeskLogin
{

namespace
{

constexpr char kRole[] = "DESKVEL_DESK_LOGIN";
constexpr char kPath[] = "DESKVEL_DESK_LOGIN_PATH";

QString setpriv()
{
    return QStandardPaths::findExecutable(QStringLiteral("setpriv"));
}

} // namespace

QString unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("only root can start the program as the desk's logins");
    if (setpriv().isEmpty())
        return QStringLiteral("setpriv (util-linux) is missing: the desk's logins cannot be played");
    return {};
}

namespace
{

void startAs(QProcess& child, const Account& account, const char* test, const QString& role, const QString& path)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kRole), role);
    env.insert(QString::fromLatin1(kPath), path);
    // Its own cache folder (the test program makes one) and home, as a login has.
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("HOME"), QDir::tempPath());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The usual umask of a login; the program makes of it what it makes.
    child.setChildProcessModifier([] { ::umask(022); });
    child.start(setpriv(), {QStringLiteral("--reuid=%1").arg(account.user),
                            QStringLiteral("--regid=%1").arg(account.ownGroup),
                            account.ofTheDesk ? QStringLiteral("--groups=%1").arg(deskGroup)
                                              : QStringLiteral("--clear-groups"),
                            QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                            QStringLiteral("--gtest_filter=") + QString::fromLatin1(test)});
}

bool passed(QProcess& child, QString* output)
{
    const bool finished = child.waitForFinished(150000);
    const QString printed = QString::fromLocal8Bit(child.readAll());
    if (output)
        *output += printed;
    // A filter that names no test passes nothing.
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
           printed.contains(QLatin1String("[  PASSED  ] 1 test."));
}

} // namespace

bool run(const Account& account, const char* test, const QString& role, const QString& path, QString* output)
{
    QProcess child;
    startAs(child, account, test, role, path);
    if (output)
        output->clear();
    return passed(child, output);
}

bool runTogether(const std::vector<Run>& runs, QString* output)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (const Run& r : runs) {
        children.push_back(std::make_unique<QProcess>());
        startAs(*children.back(), r.account, r.test, r.role, r.path);
    }
    if (output)
        output->clear();
    bool all = true;
    for (auto& child : children)
        all = passed(*child, output) && all;
    return all;
}

void meet(const QString& folder, const QStringList& roles)
{
    const auto mark = [&folder](const QString& role) { return QDir(folder).filePath(QStringLiteral(".met-") + role); };
    QFile own(mark(role()));
    own.open(QIODevice::WriteOnly);
    own.close();
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && !std::all_of(roles.begin(), roles.end(), [&](const QString& r) {
        return QFile::exists(mark(r));
    }))
        QThread::msleep(1);
}

QString role()
{
    return qEnvironmentVariable(kRole);
}

QString path()
{
    return qEnvironmentVariable(kPath);
}

bool giveTo(const QString& path, uid_t owner, gid_t group, mode_t mode)
{
    const QByteArray at = QFile::encodeName(path);
    return ::lchown(at.constData(), owner, group) == 0 && ::chmod(at.constData(), mode) == 0;
}

} // namespace DeskLogin
