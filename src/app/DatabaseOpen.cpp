#include "app/DatabaseOpen.h"

#include "app/Config.h"
#include "app/FileNames.h"
#include "platform/Clock.h"
#include "platform/DbError.h"
#include "platform/DbKey.h"
#include "platform/Process.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <filesystem>

std::unique_ptr<Database> openDatabase(const QString& path)
{
    try {
        return Database::open(path, DbKey::get());
    } catch (const DbError&) {
        // The reason stays out of the message: it could name the key file.
        Ui::msgBox(QStringLiteral("Could not open database (%1)").arg(path), MsgButtons::OK, MsgIcon::Critical,
                   QStringLiteral("Could not open database."));
        Process::end(1);
    }
}

QString rotatingBackupName(int n, int i)
{
    if (n > 0)
        return QStringLiteral("DB%1-%2").arg(n).arg(i) + FileNames::databaseExtension;
    return QStringLiteral("qvbase-%1").arg(i) + FileNames::databaseExtension;
}

QString monthlyBackupName(int n, const QDate& day)
{
    // English month abbreviations keep the names the same whatever the desktop's language.
    const QString month = QString::number(day.year()) + QLocale::c().monthName(day.month(), QLocale::ShortFormat);
    return month + (n > 0 ? QStringLiteral("DB%1").arg(n) : QString()) + FileNames::databaseExtension;
}

namespace {

bool replaceFile(const QString& from, const QString& to)
{
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}

// One step that needs no room on the disk: the target is either the old file or the moved one.
bool moveOver(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(from.toStdString(), to.toStdString(), error);
    return !error;
}

} // namespace

void backupDatabase(int n)
{
    if (readConfig(QStringLiteral("NoBackup"), QStringLiteral("N")) == QLatin1String("Y"))
        return;
    const QDir dir(getBackupDir());
    // The first failure ends the copies of the database silently.
    if (!dir.exists() && !QDir().mkdir(dir.path()))
        return;
    // The new copy is made before any older one moves, so a copy that fails
    // (disk full, file locked) costs none of the older ones.
    const QString fresh = dir.filePath(rotatingBackupName(n, 1) + QStringLiteral(".new"));
    try {
        const QString monthly = dir.filePath(monthlyBackupName(n, Clock::today()));
        Database::open(getDatabasePath(n), DbKey::get())->backupTo(monthly);
        if (!replaceFile(monthly, fresh)) {
            QFile::remove(fresh);
            return;
        }
    } catch (const DbError&) {
        return;
    }
    for (int i = 3; i >= 1; --i) {
        const QString older = dir.filePath(rotatingBackupName(n, i));
        if (QFile::exists(older) && !moveOver(older, dir.filePath(rotatingBackupName(n, i + 1))))
            return;
    }
    if (!moveOver(fresh, dir.filePath(rotatingBackupName(n, 1))))
        return;
    // Templates: each copy is tried on its own; a missing one is skipped.
    const QString templates[] = {
        FileNames::numbered(FileNames::proformaTemplate, n, FileNames::workbookExtension),
        FileNames::numbered(FileNames::invoiceTemplate, n, FileNames::workbookExtension),
        FileNames::numbered(FileNames::registrationTemplate, n, FileNames::letterExtension),
        FileNames::numbered(FileNames::confirmationTemplate, n, FileNames::letterExtension),
    };
    for (const QString& name : templates) {
        const QString source = ProgramFolder::file(name);
        if (QFile::exists(source))
            replaceFile(source, dir.filePath(name));
    }
}

void setHourglass(bool busy)
{
    Ui::setHourglass(busy);
}
