/*
 * Builds template paths from the TemplateDir setting and the database number, and opens templates
 * and folders through the desktop. Each template opener first checks that the path is a regular
 * file and, when it is not, shows the path in a message. Otherwise it hands the path to
 * openForEditing along with a callback that shows the message for that office program. The folder
 * functions read their folder and pass it to openInExplorer.
 */
#include "calendar/TemplateFolders.h"

#include "app/AppContext.h"
#include "app/Config.h"
#include "app/FileNames.h"
#include "app/MlStringModule.h"
#include "app/OfficeProcs.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/Ui.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace
{

const QString twoLines = QStringLiteral("\n\n");

// The desktop's program for the file type stands in for the office program;
// notOpened tells the person, now or when that program gives up.
void openForEditing(const QString& path, const std::function<void()>& notOpened)
{
    Ui::setHourglass(true);
    // The callback clears the hourglass itself, since it may run after this function has already
    // cleared it.
    Shell::openLocalPath(path, [notOpened] {
        Ui::setHourglass(false);
        notOpened();
    });
    // Cleared here as well, whether or not the callback ever runs.
    Ui::setHourglass(false);
}

} // namespace

QString templateFolder()
{
    // An unset TemplateDir falls back to the program folder.
    return readConfig(QStringLiteral("TemplateDir"), ProgramFolder::path());
}

QString excelTemplatePath(int dbNumber, const QString& kind)
{
    // Anything other than "P" or "C", including "I" or an empty kind, gives the invoice workbook.
    const QString& base = kind == QLatin1String("P")   ? FileNames::proformaTemplate
                          : kind == QLatin1String("C") ? FileNames::creditNoteTemplate
                                                       : FileNames::invoiceTemplate;
    return QDir(templateFolder()).filePath(FileNames::numbered(base, dbNumber, FileNames::workbookExtension));
}

QString wordTemplatePath(int dbNumber, const QString& kind)
{
    const QString& base =
        kind == QLatin1String("R") ? FileNames::registrationTemplate : FileNames::confirmationTemplate;
    return QDir(templateFolder()).filePath(FileNames::numbered(base, dbNumber, FileNames::letterExtension));
}

void openExcelTemplate(AppContext& main, const QString& kind)
{
    const QString path = excelTemplatePath(main.DBNumber, kind);
    // isFile rejects a folder of that name as well as a missing path.
    if (!QFileInfo(path).isFile()) {
        // These texts are fixed English, unlike the Word case, and the title doubles as the
        // caption.
        const QString title = QStringLiteral("Could not find template.");
        Ui::msgBox(title + twoLines + QDir::toNativeSeparators(path) + twoLines +
                       QStringLiteral("Contact quorvel to receive an example."),
                   MsgButtons::OK, MsgIcon::Critical, title);
        return;
    }
    openForEditing(path, [] {
        Ui::msgBox(getString(1194, QStringLiteral("Could not start Excel to view template.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(1195, QStringLiteral("Could not start Excel.")));
    });
}

void openWordTemplate(AppContext& main, const QString& kind)
{
    const QString path = wordTemplatePath(main.DBNumber, kind);
    if (!QFileInfo(path).isFile()) {
        const QString name = kind == QLatin1String("R") ? getString(44, QStringLiteral("Registration"))
                                                        : getString(45, QStringLiteral("Confirmation"));
        const QString shown = QDir::toNativeSeparators(path);
        // The caption repeats the lead text, followed by the native path.
        Ui::msgBox(getString(1190, QStringLiteral("Could not find ")) + name +
                       getString(1191, QStringLiteral(" template.")) + twoLines + shown + twoLines +
                       getString(1192, QStringLiteral("Contact quorvel to receive an example.")),
                   MsgButtons::OK, MsgIcon::Critical, getString(1190, QStringLiteral("Could not find ")) + shown);
        return;
    }
    openForEditing(path, [] {
        Ui::msgBox(getString(1201, QStringLiteral("Could not start Word to view template.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(1202, QStringLiteral("Could not start Word.")));
    });
}

void openInvoiceFolder(AppContext& main)
{
    // Database 0 or below reads plain InvoiceDir; database 3 reads InvoiceDir3.
    const QString key = QStringLiteral("InvoiceDir") + (main.DBNumber > 0 ? QString::number(main.DBNumber) : QString());
    const QString folder = readConfig(key, QString());
    if (!folder.isEmpty())
        openInExplorer(folder);
}

void openProgramFolder()
{
    openInExplorer(ProgramFolder::path());
}
