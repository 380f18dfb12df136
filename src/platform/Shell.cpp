#include "platform/Shell.h"

#include "platform/Database.h"
#include "platform/Guarded.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

Shell::UrlOpener g_opener;
Shell::ProgramStarter g_starter;
QString g_localOpener;

// Long enough for a loaded machine to start a shell script.
constexpr int kStartMs = 10000;
// How soon a box that met a locked database file is tried again.
constexpr int kLockedRetryMs = 200;

QString localOpener()
{
    if (!g_localOpener.isEmpty())
        return g_localOpener;
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

// A box must not keep another PC waiting on the file: it comes when no
// transaction of this program holds the lock.
void whenUnlocked(std::function<void()> action)
{
    if (!Database::anyHoldsLock()) {
        action();
        return;
    }
    QTimer::singleShot(kLockedRetryMs,
                       guarded([action = std::move(action)]() mutable { whenUnlocked(std::move(action)); }));
}

} // namespace

namespace Shell {

bool openUrl(const QUrl& url)
{
    if (g_opener)
        return g_opener(url);
    return QDesktopServices::openUrl(url);
}

bool openLocalPath(const QString& path, const std::function<void()>& whenFailed)
{
    const QString program = localOpener();
    if (g_opener || program.isEmpty()) {
        const bool started = openUrl(QUrl::fromLocalFile(path));
        if (!started)
            whenFailed();
        return started;
    }
    // Not detached: the opener's exit status is the only word of a failure
    // that comes after it has taken the file (xdg-open with no program for
    // the type exits 3 after a moment). It is read when it comes, from the
    // event loop; the process object goes with the opener's end.
    auto* opener = new QProcess;
    opener->setProgram(program);
    opener->setArguments({path});
    // What the opener and the viewer it starts print goes nowhere: a pipe
    // nobody reads would stop them once full.
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    connectGuarded(opener, &QProcess::finished, opener,
                   [opener, whenFailed](int exitCode, QProcess::ExitStatus status) {
                       opener->deleteLater();
                       if (status != QProcess::NormalExit || exitCode != 0)
                           whenUnlocked(whenFailed);
                   });
    opener->start();
    if (!opener->waitForStarted(kStartMs)) {
        opener->disconnect();
        opener->kill();
        opener->deleteLater();
        whenFailed();
        return false;
    }
    return true;
}

bool startProgram(const QString& program, const QStringList& arguments,
                  const std::optional<QProcessEnvironment>& environment)
{
    if (g_starter)
        return g_starter(program, arguments);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (environment)
        process.setProcessEnvironment(*environment);
    return process.startDetached();
}

void setUrlOpener(UrlOpener opener)
{
    g_opener = std::move(opener);
}

void setProgramStarter(ProgramStarter starter)
{
    g_starter = std::move(starter);
}

void setLocalOpener(const QString& program)
{
    g_localOpener = program;
}

} // namespace Shell
