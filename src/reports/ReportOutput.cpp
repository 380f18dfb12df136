#include "reports/ReportOutput.h"

#include "app/Config.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/FileWrite.h"
#include "platform/DbDate.h"
#include "platform/PlainFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedFolder.h"
#include "platform/Shell.h"
#include "platform/Sheet.h"
#include "platform/Ui.h"
#include "platform/XlsxWriter.h"
#include "reports/ReportText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <memory>
#include <sys/stat.h>

namespace {

QString g_last;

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

// The workbook is kept where it was written and its text goes on the clipboard.
QString notShownMessage(const QString& path)
{
    const QString crlf = QStringLiteral("\r\n");
    return getString(65700, QStringLiteral("No program could show the report. It is saved as ")) + path + crlf
        + getString(65522, QStringLiteral("The report was also copied to the clipboard.")) + crlf
        + getString(2150, QStringLiteral("Open a Windows application and click Paste."));
}

// The workbooks this program wrote, each with a digest of its bytes, one
// "digest<TAB>file name" a line. Only a file that still holds exactly those
// bytes is ever removed: a report a person changed and saved here is theirs.
const QString kWrittenList = QStringLiteral(".written");

// Another login's reports folder is used as it is, so anything may stand
// under a name there: only a regular file is read, never waited for (a
// pipe), and anything else reads as no digest and no list. Everything below
// is done through one handle on the folder (FileWrite::Folder), opened once
// without following a link another login could put in its place: a folder
// swapped meanwhile is neither written to nor emptied.
QByteArray digestOf(const FileWrite::Folder& reports, const QString& name)
{
    QFile f;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return reports.openToRead(f, name) == PlainFile::Found::File && hash.addData(&f) ? hash.result().toHex()
                                                                                     : QByteArray();
}

QMap<QString, QByteArray> readWritten(const FileWrite::Folder& reports)
{
    QMap<QString, QByteArray> written;
    QFile file;
    if (reports.openToRead(file, kWrittenList) != PlainFile::Found::File)
        return written;
    const QByteArray list = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return written;
    for (const QByteArray& line : list.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        const QString name = QString::fromUtf8(line.mid(tab + 1));
        // Only a file of this folder: the list itself may have been put there by another account.
        if (tab > 0 && !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
            name != QLatin1String(".."))
            written.insert(name, line.left(tab));
    }
    return written;
}

void saveWritten(const FileWrite::Folder& reports, const QMap<QString, QByteArray>& written)
{
    QByteArray lines;
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        lines += it.value() + '\t' + it.key().toUtf8() + '\n';
    // Never through a link another account put under its name; a list not
    // written costs only the clearing of older workbooks.
    reports.replace(kWrittenList, lines);
}

// Two logins writing reports at one moment each read, change and rewrite
// the list: one at a time, so neither drops the other's workbook from it.
// A report waits for its turn once, and a few seconds at most.
constexpr std::chrono::seconds kListWait(3);

// False when another login or PC held the list past the wait.
bool removeOldWorkbooks(const FileWrite::Folder& reports)
{
    // Old workbooks wait for the next report while another login holds the list.
    const SharedFolder::Lock turn(reports, kListWait);
    if (turn.state() == SharedFolder::Lock::State::Busy)
        return false;
    const QDateTime limit = Clock::now().addDays(-ReportOutput::keepDays);
    QMap<QString, QByteArray> written = readWritten(reports);
    bool changed = false;
    for (auto it = written.begin(); it != written.end();) {
        // What stands under the name itself: a link is no workbook of this program's.
        const std::optional<struct stat> there = reports.entry(it.key());
        const bool workbook = there && S_ISREG(there->st_mode);
        if (workbook) {
            const QDateTime modified =
                QDateTime::fromMSecsSinceEpoch(qint64(there->st_mtim.tv_sec) * 1000 + there->st_mtim.tv_nsec / 1000000);
            if (DbDate::reading(modified) >= limit) {
                ++it;
                continue;
            }
        }
        // Gone, or old: removed only as it was written, forgotten either way.
        if (workbook && !it.value().isEmpty() && digestOf(reports, it.key()) == it.value())
            reports.remove(it.key());
        it = written.erase(it);
        changed = true;
    }
    if (changed)
        saveWritten(reports, written);
    return true;
}

// After a turn not had, not waited for again: the list is written as it
// was before there was a turn, in it or not.
void rememberWritten(const FileWrite::Folder& reports, const QString& name, bool waitForTurn)
{
    const SharedFolder::Lock turn(reports, waitForTurn ? std::chrono::milliseconds(kListWait)
                                                       : std::chrono::milliseconds(0));
    QMap<QString, QByteArray> written = readWritten(reports);
    written.insert(name, digestOf(reports, name));
    saveWritten(reports, written);
}

// Claims an empty file of a name nobody has used yet; the workbook then
// takes its place. Its name, empty with failure set when none can be made.
QString reserveFile(const FileWrite::Folder& reports, const QString& name, WriteFailure& failure)
{
    const QString stem = name + QLatin1Char(' ') + Clock::now().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 1; n < 1000; ++n) {
        const QString file = n == 1 ? stem + QStringLiteral(".xlsx")
                                    : stem + QStringLiteral(" (%1).xlsx").arg(n);
        switch (reports.claim(file, FileWrite::Access::Shared, &failure)) {
        case FileWrite::Claim::Made:
            return file;
        case FileWrite::Claim::Failed:
            return {};
        case FileWrite::Claim::Taken:
            break;
        }
    }
    failure = {reports.filePath(stem + QStringLiteral(".xlsx")), WriteCause::Other,
               QStringLiteral("every name of this second is taken")};
    return {};
}

// The path of the new workbook, empty when it could not be written, with
// failure saying why (nothing is left behind then). listInUse says when
// another login or PC held the folder's list past the wait.
QString writeWorkbook(const Sheet& sheet, const QString& name, WriteFailure& failure, bool& listInUse)
{
    const FileWrite::Folder reports = ReportOutput::folder();
    if (!reports.ok()) {
        failure = *reports.failure();
        return {};
    }
    listInUse = !removeOldWorkbooks(reports);
    const QString file = reserveFile(reports, name, failure);
    if (file.isEmpty())
        return {};
    if (!XlsxWriter::write(sheet, reports, file, &failure)) {
        reports.unclaim(file);
        return {};
    }
    rememberWritten(reports, file, !listInUse);
    g_last = reports.filePath(file);
    return g_last;
}

} // namespace

namespace ReportOutput {

bool clipboardForced()
{
    return readConfig(QStringLiteral("ReportsToClipboard"), QStringLiteral("N")).trimmed().toUpper()
        == QLatin1String("Y");
}

FileWrite::Folder folder()
{
    // Made closed to other accounts as every folder of the program; one made
    // already (a program folder two desk logins share) is used as it is.
    return FileWrite::Folder::make(ProgramFolder::file(QStringLiteral("reports")));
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
        if (sheet.overflowed()) {
            message = getString(65230, QStringLiteral("This report has more rows than a worksheet can hold, so "
                                                      "it was copied to the clipboard."));
        } else {
            WriteFailure failure;
            bool listInUse = false;
            const QString path = writeWorkbook(sheet, name, failure, listInUse);
            Ui::setHourglass(false);
            // Told why; the clipboard stands in only for a missing spreadsheet program.
            if (path.isEmpty()) {
                Ui::msgBox(writeFailureText(failure), MsgButtons::OK, MsgIcon::Critical,
                           getString(65817, QStringLiteral("Report not saved")));
                return Result::NotWritten;
            }
            if (listInUse)
                Ui::msgBox(getString(66404, QStringLiteral("Another login of this PC, or another PC, was using the "
                                                           "reports folder %1 and had not finished after %2 seconds "
                                                           "of waiting, so workbooks older than %3 days were not "
                                                           "cleared from it this time. This report is saved as %4."))
                               .arg(QDir::toNativeSeparators(QFileInfo(path).path()),
                                    QString::number(kListWait.count()), QString::number(keepDays),
                                    QDir::toNativeSeparators(path)),
                           MsgButtons::OK, MsgIcon::Information,
                           getString(66405, QStringLiteral("Old reports not cleared")));
            // The viewer may give up after the hand-over, when the report's rows
            // are gone: the text is made now and kept for that.
            auto text = std::make_shared<ReportText>();
            writeText(*text);
            const auto notShown = [text, path] { toClipboard(*text, notShownMessage(path)); };
            return Shell::openLocalPath(path, notShown) ? Result::Workbook : Result::WorkbookAndClipboard;
        }
    }
    ReportText text;
    writeText(text);
    toClipboard(text, message);
    return Result::Clipboard;
}

} // namespace ReportOutput
