/*
 * Keeps one program folder path, given by set() or else made on the first path() call under the
 * per-user generic data location, and creates that folder on disk.
 */
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString g_dir;
}

namespace ProgramFolder {

QString path()
{
    if (g_dir.isEmpty()) {
        g_dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/DeskVel");
        QDir().mkpath(g_dir);
    }
    return g_dir;
}

void set(const QString& dir)
{
    g_dir = QDir(dir).absolutePath();
    QDir().mkpath(g_dir);
}

QString file(const QString& name)
{
    return QDir(path()).filePath(name);
}

} // namespace ProgramFolder
