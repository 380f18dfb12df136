#include "app/DatabaseOpen.h"

#include "app/Config.h"
#include "app/FailureText.h"
#include "app/FileNames.h"
#include "app/MlStringModule.h"
#include "platform/Clock.h"
#include "platform/DbError.h"
#include "platform/DbKey.h"
#include "platform/FileWrite.h"
#include "platform/Process.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedFolder.h"
#include "platform/Ui.h"
#include "records/Schema.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <sys/stat.h>

std::unique_ptr<Database> openDatabaseOrTell(const QString& path, const QString& whatFollows)
{
    try {
        std::unique_ptr<Database> db = Database::open(path, DbKey::get());
        Schema::bringUpToDate(*db);
        return db;
    } catch (const DbError& e) {
        Ui::setHourglass(false);
        Ui::msgBox(QStringLiteral("Could not open database (%1)").arg(path) + QStringLiteral("\r\n\r\n") +
                       dbFailureText(e, whatFollows),
                   MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Could not open database."));
        return nullptr;
    }
}

std::unique_ptr<Database> openDatabase(const QString& path)
{
    std::unique_ptr<Database> db = openDatabaseOrTell(path);
    if (!db)
        Process::end(1);
    return db;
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

// The copies of database n in the backup folder, rotating and monthly: the
// first failure ends them, before any older copy has moved. All of them are
// made and moved through one handle on the folder, so a link another login
// puts in its place meanwhile takes none of them elsewhere.
std::optional<WriteFailure> copyDatabase(int n, const FileWrite::Folder& backups)
{
    const QString monthly = monthlyBackupName(n, Clock::today());
    Database::open(getDatabasePath(n), DbKey::get())->backupTo(backups, monthly);
    // The new copy is made before any older one moves, so a copy that fails
    // (disk full, file locked) costs none of the older ones.
    const QString fresh = rotatingBackupName(n, 1) + QStringLiteral(".new");
    if (std::optional<WriteFailure> failed =
            backups.copy(backups, monthly, fresh, FileWrite::Access::Shared, FileWrite::Narrowing::ToSource))
        return failed;
    for (int i = 3; i >= 1; --i) {
        const QString older = rotatingBackupName(n, i);
        if (!backups.entry(older))
            continue;
        if (std::optional<WriteFailure> failed = backups.moveOver(older, rotatingBackupName(n, i + 1)))
            return failed;
    }
    return backups.moveOver(fresh, rotatingBackupName(n, 1));
}

// The templates: each copy is tried on its own, a missing one is skipped;
// the first failure is kept to be told. A template is read only as a regular
// file of the program folder, never through a link another login could have
// put there, and its copy is no wider open than it.
std::optional<WriteFailure> copyTemplates(int n, const FileWrite::Folder& backups)
{
    const QString templates[] = {
        FileNames::numbered(FileNames::proformaTemplate, n, FileNames::workbookExtension),
        FileNames::numbered(FileNames::invoiceTemplate, n, FileNames::workbookExtension),
        FileNames::numbered(FileNames::registrationTemplate, n, FileNames::letterExtension),
        FileNames::numbered(FileNames::confirmationTemplate, n, FileNames::letterExtension),
    };
    const FileWrite::Folder program(ProgramFolder::path());
    std::optional<WriteFailure> first;
    for (const QString& name : templates) {
        QFile source;
        // Nothing to copy, or no template (a pipe or a link put under its name): skipped.
        if (program.openToRead(source, name) != PlainFile::Found::File)
            continue;
        std::optional<WriteFailure> failed =
            backups.copy(source, name, FileWrite::Access::Shared, FileWrite::Narrowing::ToSource);
        if (!first)
            first = failed;
    }
    return first;
}

// Whether the backup folder holds a copy of database n made before: a
// rotating one or one of a month.
bool hasCopies(int n, const FileWrite::Folder& backups)
{
    const auto isFile = [&backups](const QString& name) {
        const std::optional<struct stat> there = backups.entry(name);
        return there && S_ISREG(there->st_mode);
    };
    for (int i = 1; i <= 4; ++i)
        if (isFile(rotatingBackupName(n, i)))
            return true;
    // A monthly name is the year, the month's English abbreviation and the database's part.
    const QString tail = monthlyBackupName(n, QDate(2000, 1, 1)).mid(7);
    for (const QString& name : backups.names()) {
        if (name.size() != 7 + tail.size() || !name.endsWith(tail) || !isFile(name))
            continue;
        bool year = false;
        name.left(4).toInt(&year);
        for (int month = 1; year && month <= 12; ++month)
            if (name.mid(4, 3) == QLocale::c().monthName(month, QLocale::ShortFormat))
                return true;
    }
    return false;
}

} // namespace

std::optional<QString> backupDatabase(int n)
{
    if (readConfig(QStringLiteral("NoBackup"), QStringLiteral("N")) == QLatin1String("Y"))
        return std::nullopt;
    const QString title = getString(65819, QStringLiteral("Backup not made"));
    // One level: a folder on a drive that is not there is not made. Opened
    // once, without following a link another login could put in its place.
    const FileWrite::Folder backups = FileWrite::Folder::make(getBackupDir(), false);
    // Said only where there are earlier copies to keep.
    const QString kept =
        hasCopies(n, backups) ? getString(65820, QStringLiteral("The earlier backup copies are kept.")) : QString();
    std::optional<WriteFailure> failed = backups.failure();
    // Another login, or another PC backing up into the same folder, may be
    // making these copies this moment: one at a time, each finding what the
    // one before left (the copies it moved, the new copy it put in place), so
    // the newest copy is always the newest state. One that does not finish
    // within a few seconds (stopped, or on a share that hangs) holds up
    // neither the start nor the upgrade: this backup is left, and told so.
    std::optional<SharedFolder::Lock> turn;
    if (!failed)
        turn.emplace(backups, backupTurnWait);
    if (turn && turn->state() == SharedFolder::Lock::State::Busy)
        return title + QStringLiteral(": ") +
               getString(66401, QStringLiteral("Another login of this PC, or another PC, was making backup copies in %1 "
                                               "and had not finished after %2 seconds of waiting."))
                   .arg(QDir::toNativeSeparators(backups.path()), QString::number(backupTurnWait.count())) +
               (kept.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + kept);
    try {
        if (!failed)
            failed = copyDatabase(n, backups);
        if (!failed)
            failed = copyTemplates(n, backups);
    } catch (const WriteFailed& e) {
        failed = e.failure;
    } catch (const DbError& e) {
        return title + QStringLiteral(": ") + dbFailureText(e, kept);
    }
    if (failed)
        return title + QStringLiteral(": ") + writeFailureText(*failed) +
               (kept.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + kept);
    return std::nullopt;
}

void setHourglass(bool busy)
{
    Ui::setHourglass(busy);
}
