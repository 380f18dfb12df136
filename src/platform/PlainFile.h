#pragma once

#include <QByteArray>
#include <QString>

// A small file written in place by its name in a folder other accounts of
// the PC may write to (the log folder, a program folder shared by two desk
// logins), where somebody may have put something under that name first. A
// link there is never followed, and only a plain file that has no other name
// is written to: a link, a second name of another file (a hard link), a
// folder or a pipe is refused and left as it is. A missing file is made,
// closed to other accounts.
namespace PlainFile
{

// Adds bytes at the end of the file at path; false when it could not.
bool append(const QString& path, const QByteArray& bytes);
// bytes as the file's whole content; false when it could not.
bool overwrite(const QString& path, const QByteArray& bytes);

} // namespace PlainFile
