/*
 * Helpers shared by the documents: they find the template folder and per-database template names,
 * copy a shipped template from the resources when none is there, make the letters folder and pick
 * a free name in it, spot office lock files, open a finished file on the desktop, and format the
 * letterhead, dates, party sizes and numbers. ensureTemplate, lettersDir and newLetterPath report
 * a write failure through an optional pointer, which they leave untouched on any other outcome.
 */
#include "documents/DocumentFiles.h"

#include "app/Config.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "platform/DocxTemplate.h"
#include "platform/ProgramFolder.h"
#include "records/BBSetup.h"
#include "records/FieldRange.h"
#include "platform/Shell.h"
#include "platform/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace DocumentFiles
{

Letterhead letterhead(const BBSetup& setup)
{
    // Each part is trimmed and blank ones are dropped before joining, so the address "12 Main
    // Rd\r\n\r\n Town " becomes "12 Main Rd, Town" and a missing phone or e-mail leaves no stray
    // separator.
    auto joined = [](const QStringList& parts, const QString& separator) {
        QStringList kept;
        for (const QString& part : parts)
            if (!part.trimmed().isEmpty())
                kept << part.trimmed();
        return kept.join(separator);
    };
    const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    Letterhead head;
    head.name = setup.BBName.trimmed();
    head.address = joined(setup.Address.split(lineBreaks), QStringLiteral(", "));
    head.contact = joined({setup.PhoneNo, setup.Cellno, setup.Email, setup.WebSite}, QStringLiteral(" · "));
    head.vatNo = setup.VatNo.trimmed();
    head.banking = joined(setup.BankingDetails.split(lineBreaks), QStringLiteral(", "));
    return head;
}

void leaveOutEmptyPieces(DocxTemplate& document)
{
    for (const QString& name : document.bookmarkNames()) {
        // A bookmark named only "If", or not starting with it, wraps nothing. "IfMadeByCell" names
        // the value bookmark "MadeByCell". A wrapper whose value bookmark is absent keeps its
        // text.
        if (name.size() <= 2 || !name.startsWith(QLatin1String("If")))
            continue;
        const QString value = name.mid(2);
        if (document.hasBookmark(value) && document.bookmarkText(value).trimmed().isEmpty())
            document.setBookmark(name, QString());
    }
}

QString templateDir()
{
    QString dir = readConfig(QStringLiteral("TemplateDir"), ProgramFolder::path());
    // Trailing slashes and backslashes are dropped one at a time, but a lone character stays:
    // "C:/Tpl//" becomes "C:/Tpl" and "/" stays "/".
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
    // Database 3 with base "Invoice" names "Invoice3" plus the extension in the template folder,
    // and database 0 names "Invoice".
    return QDir(templateDir()).filePath(base + suffix(dbNumber) + extension);
}

bool ensureTemplate(const QString& path, const QString& base, const QString& extension, WriteFailure* failure)
{
    // A pipe, socket or device under the name (put there by another account
    // of the template folder) is no template: told as missing, left as it is
    // and never opened. A folder of its name is told as a template that
    // cannot be read.
    const QFileInfo there(path);
    // What is already at the path is judged before the folder is checked, so nothing that exists
    // there is ever copied over.
    if (there.exists())
        return there.isFile() || there.isDir();
    if (!QFileInfo(path).dir().exists())
        return false;
    const QString language = QLocale::languageToCode(programLocale().language());
    // The shipped copy is looked up in the Qt resources under the language's code, such as
    // ":/templates/en/", followed by base and extension.
    const QString shipped = QStringLiteral(":/templates/") + language + QLatin1Char('/') + base + extension;
    if (!QFile::exists(shipped))
        return false;
    // Written as a file of the establishment's, which edits its templates.
    const std::optional<WriteFailure> failed = FileWrite::copy(shipped, path);
    // failure is written only when the copy itself failed and a pointer was given.
    if (failed && failure)
        *failure = *failed;
    return !failed;
}

QString lettersDir(WriteFailure* failure)
{
    const QString dir = ProgramFolder::file(QStringLiteral("letters"));
    const std::optional<WriteFailure> failed = FileWrite::makeFolder(dir);
    if (failed && failure)
        *failure = *failed;
    return failed ? QString() : dir;
}

bool isOpenElsewhere(const QString& path)
{
    const QFileInfo info(path);
    const QDir dir = info.dir();
    // LibreOffice and the office suites that copy it, and Excel/Word.
    return dir.exists(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#')) ||
           dir.exists(QStringLiteral("~$") + info.fileName());
}

QString newLetterPath(const QString& base, const QString& extension, WriteFailure* failure)
{
    const QString dir = lettersDir(failure);
    if (dir.isEmpty())
        return QString();
    for (int n = 1;; ++n) {
        // The first candidate has no number; after it come " (2)", " (3)" and on. The loop stops
        // at the first name with no file, or whose file no office program holds open.
        const QString name = n == 1 ? base + extension : base + QStringLiteral(" (%1)").arg(n) + extension;
        const QString path = QDir(dir).filePath(name);
        if (!QFileInfo::exists(path) || !isOpenElsewhere(path))
            return path;
    }
}

bool showDocument(const QString& path)
{
    return Shell::openLocalPath(path, [path] {
        Ui::msgBox(getString(65701, QStringLiteral("No program could show the document. It is saved as ")) + path,
                   MsgButtons::OK, MsgIcon::Critical, getString(65322, QStringLiteral("Could not open document.")));
    });
}

QString formatDate(const QDate& date, const QString& format)
{
    return programLocale().toString(date, format);
}

QString partyOf(const Recordset& rs)
{
    // The two child columns are added as 32-bit values before formatPax gets the total.
    return formatPax(toInt16(rs, QStringLiteral("noadults")),
                     qint32(toInt16(rs, QStringLiteral("child1"))) + toInt16(rs, QStringLiteral("child2")));
}

QString plainNumber(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Up to 15 significant digits in the default locale: 1.5 gives "1.5" and 2.0 gives "2".
    return locale.toString(value, 'g', 15);
}

} // namespace DocumentFiles
