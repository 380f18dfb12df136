#include "documents/DocumentFiles.h"

#include "app/Config.h"
#include "app/MlStringModule.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace DocumentFiles
{

QString templateDir()
{
    QString dir = readConfig(QStringLiteral("TemplateDir"), ProgramFolder::path());
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    return dir;
}

QString suffix(int dbNumber)
{
    return dbNumber != 0 ? QString::number(dbNumber) : QString();
}

QString templatePath(const QString& base, int dbNumber, const QString& extension)
{
    return QDir(templateDir()).filePath(base + suffix(dbNumber) + extension);
}

bool ensureTemplate(const QString& path, const QString& base, const QString& extension)
{
    if (QFileInfo::exists(path))
        return true;
    if (!QFileInfo(path).dir().exists())
        return false;
    const QString language = currentLanguageId() == 3082 ? QStringLiteral("es") : QStringLiteral("en");
    const QString shipped = QStringLiteral(":/templates/") + language + QLatin1Char('/') + base + extension;
    if (!QFile::copy(shipped, path))
        return false;
    // Copies out of the program's resources are read-only; the establishment edits its templates.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    return true;
}

QString lettersDir()
{
    const QString dir = ProgramFolder::file(QStringLiteral("letters"));
    return QDir().mkpath(dir) ? dir : QString();
}

bool isOpenElsewhere(const QString& path)
{
    const QFileInfo info(path);
    const QDir dir = info.dir();
    // LibreOffice and the office suites that copy it, and Excel/Word.
    return dir.exists(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#')) ||
           dir.exists(QStringLiteral("~$") + info.fileName());
}

QString newLetterPath(const QString& base, const QString& extension)
{
    const QString dir = lettersDir();
    if (dir.isEmpty())
        return QString();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base + extension : base + QStringLiteral(" (%1)").arg(n) + extension;
        const QString path = QDir(dir).filePath(name);
        if (!QFileInfo::exists(path) || !isOpenElsewhere(path))
            return path;
    }
}

bool showDocument(const QString& path)
{
    if (Shell::openLocalPath(path))
        return true;
    Ui::msgBox(getString(65321, QStringLiteral("No program could be found to open ")) + path, MsgButtons::OK,
               MsgIcon::Critical, getString(65322, QStringLiteral("Could not open document.")));
    return false;
}

QString formatDate(const QDate& date, const QString& format)
{
    return QLocale().toString(date, format);
}

QString plainNumber(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

} // namespace DocumentFiles
