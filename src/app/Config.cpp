#include "app/Config.h"

#include "app/FileNames.h"
#include "app/MlStringModule.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QtDebug>
#include <chrono>

namespace {

IniFile configFile()
{
    return IniFile(ProgramFolder::file(FileNames::configFile));
}

// Bookkeeping values a settings file has not taken yet, by the file's path,
// in the order kept; one a key (keys ignore letter case).
struct KeptValue {
    QString key;
    QString value;
};
QHash<QString, QList<KeptValue>>& keptValues()
{
    static QHash<QString, QList<KeptValue>> kept;
    return kept;
}

const KeptValue* keptValue(const QString& path, const QString& key)
{
    const auto file = keptValues().constFind(path);
    if (file == keptValues().cend())
        return nullptr;
    for (const KeptValue& kept : *file)
        if (kept.key.compare(key, Qt::CaseInsensitive) == 0)
            return &kept;
    return nullptr;
}

void dropKept(const QString& path, const QString& key)
{
    const auto file = keptValues().find(path);
    if (file == keptValues().end())
        return;
    file->removeIf([&key](const KeptValue& kept) { return kept.key.compare(key, Qt::CaseInsensitive) == 0; });
    if (file->isEmpty())
        keptValues().erase(file);
}

void keep(const QString& path, const QString& key, const QString& value)
{
    dropKept(path, key);
    keptValues()[path].append({key, value});
}

QString databaseKey(int n)
{
    return n > 0 ? QStringLiteral("Database%1").arg(n) : QStringLiteral("Database");
}

} // namespace

QString readConfig(const QString& key, const QString& defaultValue)
{
    const IniFile file = configFile();
    // Newer for this program than whatever another login stored meanwhile.
    if (const KeptValue* kept = keptValue(file.path(), key))
        return kept->value;
    return file.read(FileNames::configSection, key, defaultValue);
}

void writeConfig(const QString& key, const QString& value, IfNotStored ifNotStored, const QString& words)
{
    const IniFile file = configFile();
    const bool bookkeeping = ifNotStored != IfNotStored::Tell;
    QString inUse;
    if (file.write(FileNames::configSection, key, value, &inUse,
                   bookkeeping ? std::chrono::milliseconds::zero() : IniFile::turnWait)) {
        dropKept(file.path(), key);
        storeKeptConfig();
        return;
    }
    if (ifNotStored == IfNotStored::Retry) {
        qWarning().noquote() << "Setting" << key << "not written now; it is tried again at its next write";
        return;
    }
    if (bookkeeping) {
        // A value no settings file takes (a user name with a line break) is not
        // kept either: read back, it would be one the file never could hold.
        if (!IniFile::canHold(value))
            return;
        keep(file.path(), key, value);
        qWarning().noquote() << "Setting" << key << "kept in memory until the settings file takes it:"
                             << (inUse.isEmpty() ? QStringLiteral("the file could not be written")
                                                 : QStringLiteral("another login or PC has the turn at ") +
                                                       QDir::toNativeSeparators(inUse));
        return;
    }
    if (inUse.isEmpty())
        return;
    const QString text =
        (words.isEmpty()
             ? getString(66402, QStringLiteral("The setting %1 was not stored: another login of this PC, or another "
                                               "PC, was using the folder %2 and had not finished after %3 seconds of "
                                               "waiting. Nothing in the settings file was changed."))
             : getString(66580, QStringLiteral("The setting for %1 was not stored: another login of this PC, or "
                                               "another PC, was using the folder %2 and had not finished after %3 "
                                               "seconds of waiting. Nothing in the settings file was changed.")))
            .arg(words.isEmpty() ? key : words, QDir::toNativeSeparators(inUse),
                 QString::number(IniFile::turnWait.count()));
    qWarning().noquote() << "Setting not stored:" << text;
    Ui::msgBox(text, MsgButtons::OK, MsgIcon::Exclamation, getString(66403, QStringLiteral("Setting not stored")));
}

void storeKeptConfig()
{
    const IniFile file = configFile();
    const auto kept = keptValues().find(file.path());
    if (kept == keptValues().end())
        return;
    // Stops at the first the file does not take: the turn has gone, or the
    // file takes nothing now.
    while (!kept->isEmpty() && file.write(FileNames::configSection, kept->front().key, kept->front().value, nullptr,
                                          std::chrono::milliseconds::zero()))
        kept->removeFirst();
    if (kept->isEmpty())
        keptValues().erase(kept);
}

void forgetKeptConfig()
{
    keptValues().remove(configFile().path());
}

QString getDatabasePath(int n)
{
    if (n <= 0) {
        const QString value = readConfig(QStringLiteral("Database"), QString());
        if (!value.isEmpty())
            return value;
        const QString path = ProgramFolder::file(FileNames::defaultDatabase);
        writeConfig(QStringLiteral("Database"), path, IfNotStored::Tell,
                    getString(66582, QStringLiteral("the place of the database")));
        // A path longer than a setting holds is not written, and is used all the same.
        const QString written = readConfig(QStringLiteral("Database"), QString());
        return written.isEmpty() ? path : written;
    }
    const QString value = readConfig(databaseKey(n), QString());
    const int close = value.indexOf(QLatin1Char('}'));
    return close < 0 ? value : value.mid(close + 1);
}

QString getDatabaseName(int n)
{
    const QString value = readConfig(databaseKey(n), QString());
    const int open = value.indexOf(QLatin1Char('{'));
    const int close = value.indexOf(QLatin1Char('}'));
    // A "}" in the first place leaves no name: treated as a wrong entry.
    if (open >= 0 && close > 0)
        return value.mid(1, close - 1);
    Ui::msgBox(getString(1218, QStringLiteral("Your configuration file does not look correct.")), MsgButtons::OK,
               MsgIcon::Critical, getString(1219, QStringLiteral("Incorrect config entries.")));
    return {};
}

bool hasSecondDatabase()
{
    return !readConfig(QStringLiteral("Database1"), QString()).isEmpty();
}

QString getBackupDir()
{
    const QString value = readConfig(QStringLiteral("BackupDir"), QString());
    if (!value.isEmpty())
        return value;
    // There are no drive letters here: the copies go under the program folder.
    const QString dir = ProgramFolder::file(FileNames::backupFolder);
    writeConfig(QStringLiteral("BackupDir"), dir, IfNotStored::Tell,
                getString(66583, QStringLiteral("the backup folder")));
    return dir;
}
