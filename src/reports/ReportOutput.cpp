#include "reports/ReportOutput.h"

#include "app/Config.h"
#include "app/MlStringModule.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/Sheet.h"
#include "platform/Ui.h"
#include "platform/XlsxWriter.h"
#include "reports/ReportText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString g_folder;
QString g_last;

constexpr QFileDevice::Permissions ownerOnlyDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void toClipboard(const ReportText& text, const QString& message)
{
    Ui::setHourglass(false);
    Clipboard::setText(text.clipboardText());
    Ui::msgBox(message, MsgButtons::OK, MsgIcon::Information,
               getString(2151, QStringLiteral("Report now on Windows clipboard")));
}

QString clipboardMessage()
{
    return getString(2149, QStringLiteral("No Excel was found, so this report was copied to the clipboard."))
        + QStringLiteral("\r\n") + getString(2150, QStringLiteral("Open a Windows application and click Paste."));
}

void removeOldWorkbooks(const QString& dir)
{
    const QDateTime limit = Clock::now().addDays(-ReportOutput::keepDays);
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files);
    for (const QFileInfo& f : files)
        if (f.lastModified() < limit)
            QFile::remove(f.absoluteFilePath());
}

// Creates an empty, owner-only file of a name nobody has used yet; the
// workbook is then written over it and keeps its permissions.
QString reserveFile(const QString& dir, const QString& name)
{
    const QString stem = name + QLatin1Char(' ') + Clock::now().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 1; n < 1000; ++n) {
        const QString file = n == 1 ? stem + QStringLiteral(".xlsx")
                                    : stem + QStringLiteral(" (%1).xlsx").arg(n);
        const QString path = QDir(dir).filePath(file);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile))
            return path;
        if (f.error() != QFileDevice::OpenError || !QFileInfo::exists(path))
            return {};
    }
    return {};
}

// The workbook written and opened; false when either failed (nothing is left behind).
bool toWorkbook(const Sheet& sheet, const QString& name)
{
    const QString dir = ReportOutput::folder();
    if (dir.isEmpty())
        return false;
    removeOldWorkbooks(dir);
    const QString path = reserveFile(dir, name);
    if (path.isEmpty())
        return false;
    if (!XlsxWriter::write(sheet, path) || !Shell::openLocalPath(path)) {
        QFile::remove(path);
        return false;
    }
    g_last = path;
    return true;
}

} // namespace

namespace ReportOutput {

bool clipboardForced()
{
    return readConfig(QStringLiteral("ReportsToClipboard"), QStringLiteral("N")).trimmed().toUpper()
        == QLatin1String("Y");
}

QString folder()
{
    QString dir = g_folder;
    if (dir.isEmpty())
        dir = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                  .filePath(QStringLiteral("reports"));
    if (!QDir().mkpath(dir))
        return {};
    // Reports name guests and money: nobody else on the machine reads them.
    if (!QFile::setPermissions(dir, ownerOnlyDir))
        return {};
    return dir;
}

void setFolder(const QString& path)
{
    g_folder = path;
}

QString lastWorkbook()
{
    return g_last;
}

void reportToClipboard(const ReportText& text)
{
    toClipboard(text, clipboardMessage());
}

Result deliver(const QString& name, const SheetWriter& writeSheet, const TextWriter& writeText)
{
    QString message = clipboardMessage();
    if (!clipboardForced()) {
        Sheet sheet;
        writeSheet(sheet);
        if (!sheet.overflowed()) {
            if (toWorkbook(sheet, name)) {
                Ui::setHourglass(false);
                return Result::Workbook;
            }
        } else {
            message = getString(65230, QStringLiteral("This report has more rows than a worksheet can hold, so "
                                                      "it was copied to the clipboard."));
        }
    }
    ReportText text;
    writeText(text);
    toClipboard(text, message);
    return Result::Clipboard;
}

} // namespace ReportOutput
