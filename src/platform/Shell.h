#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Handing things to other programs of the desktop: a file or folder to the
// program the desktop opens it with, or a program started with its arguments.
// Never a command line pasted together from a path, so a path with blanks,
// quotes or shell characters reaches the other program as one argument.
// Tests replace both openers to record calls without launching anything.
namespace Shell {

using UrlOpener = std::function<bool(const QUrl&)>;
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

// False when the desktop has no program for it or the start failed.
bool openUrl(const QUrl& url);
bool openLocalPath(const QString& path);
// Starts program without waiting for it; false when it could not be started.
bool startProgram(const QString& program, const QStringList& arguments);

// nullptr puts the desktop's own back.
void setUrlOpener(UrlOpener opener);
void setProgramStarter(ProgramStarter starter);

} // namespace Shell
