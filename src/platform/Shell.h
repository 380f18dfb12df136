#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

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
// Hands a local file to the program the desktop opens it with. whenFailed
// tells the person that nothing shows it: at once, and false back, when the
// desktop's opener cannot be started; later when the opener gives up after it
// started (no program takes the file type, the one it picked would not run),
// from the event loop and never while a database file is locked, so it may
// show a box. The windows keep working meanwhile.
bool openLocalPath(const QString& path, const std::function<void()>& whenFailed);
// Starts program without waiting for it; false when it could not be started.
// It gets this program's environment (which holds no key of the program's:
// see DbKey), or the one given.
bool startProgram(const QString& program, const QStringList& arguments,
                  const std::optional<QProcessEnvironment>& environment = std::nullopt);

// nullptr puts the desktop's own back. An opener set here answers for
// openLocalPath too, and never gives up later.
void setUrlOpener(UrlOpener opener);
void setProgramStarter(ProgramStarter starter);
// The program that opens a local file with the desktop's choice of program
// (xdg-open), called with the path; tests name another. Empty puts it back.
void setLocalOpener(const QString& program);

} // namespace Shell
