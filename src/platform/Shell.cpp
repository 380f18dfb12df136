#include "platform/Shell.h"

#include <QDesktopServices>
#include <QProcess>

namespace {

Shell::UrlOpener g_opener;
Shell::ProgramStarter g_starter;

} // namespace

namespace Shell {

bool openUrl(const QUrl& url)
{
    if (g_opener)
        return g_opener(url);
    return QDesktopServices::openUrl(url);
}

bool openLocalPath(const QString& path)
{
    return openUrl(QUrl::fromLocalFile(path));
}

bool startProgram(const QString& program, const QStringList& arguments)
{
    if (g_starter)
        return g_starter(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void setUrlOpener(UrlOpener opener)
{
    g_opener = std::move(opener);
}

void setProgramStarter(ProgramStarter starter)
{
    g_starter = std::move(starter);
}

} // namespace Shell
