#pragma once

#include <QString>

// The folder that holds qvconfig.ini, the default database, the logs, the
// templates and downloads. The executable's own folder may be read-only, so
// this is "--home DIR" when given, else a per-user data folder.
namespace ProgramFolder {

QString path();
void set(const QString& dir);
// path() joined with a file name.
QString file(const QString& name);

} // namespace ProgramFolder
