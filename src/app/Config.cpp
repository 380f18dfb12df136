#include "app/Config.h"

#include "app/FileNames.h"
#include "app/MlStringModule.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"

#include <QDir>
#include <QtDebug>

namespace {

IniFile configFile()
{
    return IniFile(ProgramFolder::file(FileNames::configFile));
}

QString databaseKey(int n)
{
    return n > 0 ? QStringLiteral("Database%1").arg(n) : QStringLiteral("Database");
}

} // namespace

QString readConfig(const QString& key, const QString& defaultValue)
{
    return configFile().read(FileNames::configSection, key, defaultValue);
}

void writeConfig(const QString& key, const QString& value, IfNotStored ifNotStored, const QString& words)
{
    QString inUse;
    if (configFile().write(FileNames::configSection, key, value, &inUse) || inUse.isEmpty())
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
    if (ifNotStored == IfNotStored::Tell)
        Ui::msgBox(text, MsgButtons::OK, MsgIcon::Exclamation, getString(66403, QStringLiteral("Setting not stored")));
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
