#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QFile;

// A small file written in place by its name in a folder other accounts of
// the PC may write to (the log folder, a program folder shared by two desk
// logins), where somebody may have put something under that name first. A
// link there is never followed, and only a plain file that has no other name
// is written to: a link, a second name of another file (a hard link), a
// folder or a pipe is refused and left as it is. A missing file is made,
// closed to other accounts.
//
// Reading from such a folder (a template, the reports folder's list, the
// settings): only a regular file is read, opened without waiting, so a pipe
// put under the name holds up neither the open nor a read.
namespace PlainFile
{

// Adds bytes at the end of the file at path; false when it could not.
bool append(const QString& path, const QByteArray& bytes);
// bytes as the file's whole content; false when it could not.
bool overwrite(const QString& path, const QByteArray& bytes);

// What stands under a name to be read.
enum class Found {
    File,     // a regular file, now open in file
    Nothing,  // nothing there (or, when not followed, a link)
    NotAFile, // a pipe, a folder, a device or a socket: never read
    Refused,  // there, but it could not be opened or looked at
};

// Opens the file at path for reading into file (a link is followed unless
// throughLink is false; a Qt resource is opened as it is). Anything that is
// not a regular file is left closed; errorText then names the path and why.
Found openToRead(QFile& file, const QString& path, bool throughLink = true, QString* errorText = nullptr);
// The same for name in the folder open as folder (FileWrite::Folder); shown
// is its path, for errorText.
Found openToRead(QFile& file, int folder, const QString& name, const QString& shown, bool throughLink,
                 QString* errorText = nullptr);
// Its whole content, or nothing when it is no regular file or cannot be read.
std::optional<QByteArray> readAll(const QString& path);

} // namespace PlainFile
