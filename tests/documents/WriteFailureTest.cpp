#include "DocumentFixture.h"

#include "accounts/AccountIssue.h"
#include "accounts/ClientStatement.h"
#include "app/Config.h"
#include "app/DatabaseOpen.h"
#include "documents/InvoicePrint.h"
#include "documents/PrintBooking.h"
#include "platform/FileWrite.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedFolder.h"
#include "platform/Sheet.h"
#include "platform/Transaction.h"
#include "records/Account.h"
#include "records/Invoice.h"
#include "records/Schema.h"
#include "reports/ReportOutput.h"
#include "reports/ReportText.h"
#include "support/DeskLogin.h"
#include "support/NamedChild.h"
#include "synch/SynchLog.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Every file the program writes for the person, on a full disk, a read-only
// disk and a folder gone: the person reads which file and why, in the chosen
// language, and nothing half-written is left where the file was to go.
class WriteFailures : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        addRoom(1, QStringLiteral("Room 1"), 1);
        holder = addClient(QStringLiteral("Ms"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        account.fetch(db(), addAccount(holder, 0, 45));
        const QDate from(2024, 3, 5);
        booking = addBooking(holder, from, from.addDays(2), account.BBAccountID, 500);
        leg = addGuest(booking, 1, holder, 2, 0, from, {100, 100});
        const QDateTime created(from.addDays(2), QTime(11, 0));
        writeAccountInvoice(db(), account, 123, created, QStringLiteral("Reception"), main.isVat(), main.getVATCodes(),
                            main.getDefaultVATCode());
        account.fetch(db(), account.BBAccountID);
        Invoice issued;
        ASSERT_TRUE(issued.fetch(db(), 123));
        creditNote = writeCreditNote(db(), issued, created.addSecs(3600), QStringLiteral("Manager"));
        // Left open on the statement.
        insert(QStringLiteral("clienttran"), {"BBClientID", "TranDate", "TranType", "TranNo", "Amount"},
               {holder, created.addDays(1), "PMT", 7, -50.0});
    }
    void TearDown() override
    {
        FileWrite::setFailureSeam(nullptr);
        DocumentTest::TearDown();
    }

    void document(const QString& type, qint32 number = 0)
    {
        Account shown = account;
        if (number)
            shown.InvoiceNo = number;
        InvoicePrint print;
        print.initialise(main, shown, type);
        print.makeInvoice();
    }
    // The choice window's answer goes before the message in the script.
    void choose(const char* option)
    {
        ui.expectModal(QStringLiteral("dlgPrintChoose"), [option](QDialog& d) {
            namedChild<QRadioButton>(d, option)->setChecked(true);
            namedChild<QPushButton>(d, "cmdPrint")->click();
            return d.result();
        });
    }
    void print()
    {
        PrintBooking printer;
        printer.initialise(main, booking, leg);
    }

    // The files of a folder, temporary ones included, with their sizes; the
    // settings the program keeps apart.
    static QStringList filesIn(const QString& dir)
    {
        QStringList files;
        for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            // The settings, and the lock a folder's list is rewritten under, are no report's.
            if (f.fileName() != QLatin1String("qvconfig.ini") && f.fileName() != SharedFolder::Lock::fileName())
                files << f.fileName() + QLatin1Char(' ') + QString::number(f.size());
        return files;
    }
    // Temporary files anywhere under the program folder.
    QStringList leftovers() const
    {
        QStringList found;
        for (QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            if (const QString f = it.next(); f.endsWith(QLatin1String(".part")))
                found << f;
        return found;
    }

    qint32 holder = 0;
    qint32 booking = 0;
    qint32 leg = 0;
    qint32 creditNote = 0;
    Account account;
};

TEST_F(WriteFailures, EachFileSaysWhichAndWhyAndLeavesNothingHalfWritten)
{
    struct Writer {
        const char* name;
        QString target; // under the program folder
        bool inside;    // what fails: the files inside the folder target, or target itself
        std::function<void()> prepare;
        std::function<void()> run;
    };
    const auto none = [] {};
    const auto document = [this](const char* type) {
        return [this, type] { this->document(QString::fromLatin1(type)); };
    };
    const Writer writers[] = {
        {"report", QStringLiteral("reports"), true, none,
         [] {
             EXPECT_EQ(ReportOutput::deliver(
                           QStringLiteral("Arrivals"), [](Sheet& s) { s.setText(1, 1, QStringLiteral("x")); },
                           [](ReportText& t) { t.appendFields({QStringLiteral("x")}); }),
                       ReportOutput::Result::NotWritten);
         }},
        {"invoice", QStringLiteral("invoices"), true, none, document("I")},
        {"pro forma", QStringLiteral("invoices"), true, none, document("P")},
        {"credit note", QStringLiteral("invoices"), true, none,
         [this] { this->document(QStringLiteral("C"), creditNote); }},
        // Its folder made in a read-only program folder, or its template copied onto a full disk.
        {"invoice folder", QStringLiteral("invoices"), false,
         [this] {
             writeConfig(QStringLiteral("InvoiceDir"), QString());
             QDir().rmdir(folder.file(QStringLiteral("invoices")));
         },
         document("I")},
        {"invoice template", QStringLiteral("invoice.xlsx"), false,
         [this] { QFile::remove(folder.file(QStringLiteral("invoice.xlsx"))); }, document("I")},
        {"letter", QStringLiteral("letters"), true, [this] { choose("opConfirmation"); }, [this] { print(); }},
        {"statement", QStringLiteral("statements"), true, none, [this] { ClientStatement().initialise(db(), holder); }},
        {"booking summary", QStringLiteral("QVWordPad.txt"), false, [this] { choose("opWordpad"); },
         [this] { print(); }},
    };
    struct Kind {
        const char* name;
        int error;
        const char* english;
        const char* spanish;
    } const kinds[] = {
        {"disk full", ENOSPC, "There is no space left on the disk.", "No queda espacio en el disco."},
        {"read-only", EROFS, "The disk or folder is read-only.", "El disco o la carpeta es de solo lectura."},
        {"folder gone", ENOENT, "The folder was removed or cannot be reached.",
         "La carpeta se eliminó o no se puede acceder a ella."},
        {"in the way", ENOTDIR, "Part of that path is a file where a folder should be, or a folder where the file "
                                "should be.",
         "Una parte de esa ruta es un archivo donde debería haber una carpeta, o una carpeta donde debería estar el "
         "archivo."},
    };
    for (const Writer& w : writers) {
        const QString target = folder.file(w.target);
        const QString watched = w.inside ? target : QFileInfo(target).path();
        if (w.inside) {
            ASSERT_TRUE(QDir().mkpath(target));
        }
        for (const Kind& k : kinds) {
            for (const int language : {1033, 3082}) {
                SCOPED_TRACE(std::string(w.name) + ", " + k.name + (language == 1033 ? ", English" : ", Spanish"));
                changeLanguage(language, QString());
                w.prepare();
                const QStringList before = filesIn(watched);
                FileWrite::setFailureSeam([&](const QString& path) {
                    return (w.inside ? path.startsWith(target + QLatin1Char('/')) : path == target) ? k.error : 0;
                });
                const QString cause = QString::fromUtf8(language == 1033 ? k.english : k.spanish);
                ui.expectMessage(cause);
                const size_t shown = ui.messages().size();
                w.run();
                FileWrite::setFailureSeam(nullptr);
                ASSERT_EQ(ui.messages().size(), shown + 1);
                const QString text = ui.messages().back().text;
                EXPECT_TRUE(text.startsWith(language == 1033 ? QStringLiteral("Could not create ") + target
                                                             : QStringLiteral("No se pudo crear ") + target))
                    << text.toStdString();
                EXPECT_EQ(ui.messages().back().icon, MsgIcon::Critical);
                EXPECT_EQ(filesIn(watched), before);
                EXPECT_EQ(leftovers(), QStringList());
                EXPECT_TRUE(ui.done());
            }
        }
    }
    changeLanguage(1033, QString());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("invoice.xlsx"))));
}

// A template that is no workbook or Word document (damaged, or a folder of
// its name): the person reads that the template cannot be read and why, in
// the chosen language; the zip reader's words come only as the technical
// detail, and no document is written or shown.
TEST_F(WriteFailures, ATemplateThatIsNoWorkbookOrDocumentIsNamedAsSuch)
{
    struct Case {
        const char* name;
        const char* templateName;
        bool folder; // a folder of the template's name, else a damaged file
        bool workbook;
        std::function<void()> prepare;
        std::function<void()> run;
    };
    const auto none = [] {};
    const Case cases[] = {
        {"damaged invoice template", "invoice.xlsx", false, true, none, [this] { document(QStringLiteral("I")); }},
        {"folder named as the invoice template", "invoice.xlsx", true, true, none,
         [this] { document(QStringLiteral("I")); }},
        {"damaged letter template", "Confirmation.docx", false, false, [this] { choose("opConfirmation"); },
         [this] { print(); }},
        {"folder named as the letter template", "Confirmation.docx", true, false, [this] { choose("opConfirmation"); },
         [this] { print(); }},
    };
    for (const Case& c : cases) {
        const QString path = folder.file(QString::fromLatin1(c.templateName));
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            QFile damaged(path);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
            damaged.write("PK\x03\x04 this is not a whole zip archive");
        }
        for (const int language : {1033, 3082}) {
            SCOPED_TRACE(std::string(c.name) + (language == 1033 ? ", English" : ", Spanish"));
            changeLanguage(language, QString());
            const bool english = language == 1033;
            const QString cause =
                english ? QStringLiteral("The template %1 cannot be read: it is damaged, or it is not a %2.")
                              .arg(path, c.workbook ? QStringLiteral("workbook") : QStringLiteral("Word document"))
                        : QStringLiteral("No se puede leer la plantilla %1: está dañada, o no es un %2.")
                              .arg(path, c.workbook ? QStringLiteral("libro de cálculo")
                                                    : QStringLiteral("documento de Word"));
            c.prepare();
            ui.expectMessage(cause);
            const QString documents = folder.file(c.workbook ? QStringLiteral("invoices") : QStringLiteral("letters"));
            const QStringList before = filesIn(documents);
            c.run();
            ASSERT_TRUE(ui.done());
            const QString text = ui.messages().back().text;
            const QString detail = english ? QStringLiteral("Technical detail: ") : QStringLiteral("Detalle técnico: ");
            const qsizetype at = text.indexOf(cause + QStringLiteral("\r\n\r\n") + detail);
            ASSERT_GE(at, 0) << text.toStdString();
            // The file the person asked for first, then the cause; the reader's own words only after it.
            EXPECT_TRUE(
                text.startsWith(english ? QStringLiteral("Could not create ") : QStringLiteral("No se pudo crear ")))
                << text.toStdString();
            // The temporary folder's random name may hold those letters itself.
            EXPECT_FALSE(QString(text.left(at)).remove(folder.path()).contains(QStringLiteral("zip"), Qt::CaseInsensitive))
                << text.toStdString();
            EXPECT_GT(text.size(), at + cause.size() + 4 + detail.size()) << "the reader's words";
            EXPECT_EQ(ui.messages().back().icon, MsgIcon::Critical);
            EXPECT_EQ(filesIn(documents), before);
            EXPECT_EQ(leftovers(), QStringList());
        }
    }
    changeLanguage(1033, QString());
    EXPECT_TRUE(opened.isEmpty());
}

// The same, for real: a file left where a folder is made, a folder where a
// file is written.
TEST_F(WriteFailures, AFileOrFolderInTheWayIsNamedAsSuch)
{
    struct Case {
        const char* name;
        const char* inTheWay;
        bool file; // a file in the way, else a folder
        std::function<void()> prepare;
        std::function<void()> run;
    } const cases[] = {
        {"report folder", "reports", true, [] {},
         [] {
             EXPECT_EQ(ReportOutput::deliver(
                           QStringLiteral("Arrivals"), [](Sheet& s) { s.setText(1, 1, QStringLiteral("x")); },
                           [](ReportText& t) { t.appendFields({QStringLiteral("x")}); }),
                       ReportOutput::Result::NotWritten);
         }},
        {"booking summary", "QVWordPad.txt", false, [this] { choose("opWordpad"); }, [this] { print(); }},
    };
    for (const Case& c : cases) {
        const QString path = folder.file(QString::fromLatin1(c.inTheWay));
        if (c.file) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        for (const int language : {1033, 3082}) {
            SCOPED_TRACE(std::string(c.name) + (language == 1033 ? ", English" : ", Spanish"));
            changeLanguage(language, QString());
            const QString expected =
                language == 1033
                    ? QStringLiteral("Could not create ") + path +
                          QStringLiteral(".\r\n\r\nPart of that path is a file where a folder should be, or a "
                                         "folder where the file should be.")
                    : QStringLiteral("No se pudo crear ") + path +
                          QStringLiteral(".\r\n\r\nUna parte de esa ruta es un archivo donde debería haber una "
                                         "carpeta, o una carpeta donde debería estar el archivo.");
            c.prepare();
            ui.expectMessage(expected);
            c.run();
            EXPECT_EQ(ui.messages().back().text, expected);
            EXPECT_EQ(leftovers(), QStringList());
        }
    }
    changeLanguage(1033, QString());
    EXPECT_TRUE(opened.isEmpty());
}

// A program folder the desk logins share: a link another login put in the
// place of a folder the documents go to (to a folder of this login's) is not
// followed. The document is not made, the person reads why and who could
// change the link in the chosen language, and nothing is written where the
// link leads.
TEST_F(WriteFailures, ALinkAnotherLoginCouldChangeTakesNoDocument)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the program folder the desk's group";
    ASSERT_TRUE(DeskLogin::giveTo(folder.path(), 0, DeskLogin::deskGroup, 02770));
    QTemporaryDir home;
    struct Case {
        const char* name;
        const char* folder;
        std::function<void()> prepare;
        std::function<void()> run;
    } const cases[] = {
        {"report", "reports", [] {},
         [] {
             EXPECT_EQ(ReportOutput::deliver(
                           QStringLiteral("Arrivals"), [](Sheet& s) { s.setText(1, 1, QStringLiteral("x")); },
                           [](ReportText& t) { t.appendFields({QStringLiteral("x")}); }),
                       ReportOutput::Result::NotWritten);
         }},
        {"invoice", "invoices", [] {}, [this] { document(QStringLiteral("I")); }},
        {"letter", "letters", [this] { choose("opConfirmation"); }, [this] { print(); }},
        {"statement", "statements", [] {}, [this] { ClientStatement().initialise(db(), holder); }},
    };
    for (const Case& c : cases) {
        const QString path = folder.file(QString::fromLatin1(c.folder));
        QDir(path).removeRecursively();
        ASSERT_TRUE(QFile::link(home.path(), path));
        for (const int language : {1033, 3082}) {
            SCOPED_TRACE(std::string(c.name) + (language == 1033 ? ", English" : ", Spanish"));
            changeLanguage(language, QString());
            const QString cause =
                language == 1033
                    ? QStringLiteral("A link stands where a folder of that path should be; the program does not "
                                     "follow it, since the other members of the group 64300 may write in the folder "
                                     "that holds the link and could change where it leads.")
                    : QStringLiteral("En el lugar de una carpeta de esa ruta hay un enlace; el programa no lo sigue, "
                                     "ya que los demás miembros del grupo 64300 pueden escribir en la carpeta que "
                                     "contiene el enlace y podrían cambiar adónde lleva.");
            c.prepare();
            ui.expectMessage(cause);
            c.run();
            ASSERT_TRUE(ui.done());
            const QString text = ui.messages().back().text;
            EXPECT_TRUE(text.startsWith(
                (language == 1033 ? QStringLiteral("Could not create ") : QStringLiteral("No se pudo crear ")) + path))
                << text.toStdString();
            EXPECT_TRUE(text.endsWith(cause)) << text.toStdString();
            EXPECT_EQ(
                QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                QStringList());
        }
    }
    changeLanguage(1033, QString());
    EXPECT_TRUE(opened.isEmpty());
}

// A program folder the desk logins share: a template another login replaced
// with a link (to a workbook or letter of this login's, which would end up in
// a document the group reads) is not read. The person reads that the template
// is such a link and who could change it, and no document is made.
TEST_F(WriteFailures, ATemplateThatIsALinkAnotherLoginCouldChangeIsNotRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the program folder the desk's group";
    ASSERT_TRUE(DeskLogin::giveTo(folder.path(), 0, DeskLogin::deskGroup, 02770));
    QTemporaryDir home;
    struct Case {
        const char* name;
        const char* templateName;
        const char* documents;
        std::function<void()> prepare;
        std::function<void()> run;
    } const cases[] = {
        {"invoice", "invoice.xlsx", "invoices", [] {}, [this] { document(QStringLiteral("I")); }},
        {"letter", "Confirmation.docx", "letters", [this] { choose("opConfirmation"); }, [this] { print(); }},
    };
    for (const Case& c : cases) {
        const QString path = folder.file(QString::fromLatin1(c.templateName));
        const QString own = QDir(home.path()).filePath(QString::fromLatin1(c.templateName));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/templates/en/") + QLatin1String(c.templateName), own));
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(own, path));
        const QString documents = folder.file(QString::fromLatin1(c.documents));
        for (const int language : {1033, 3082}) {
            SCOPED_TRACE(std::string(c.name) + (language == 1033 ? ", English" : ", Spanish"));
            changeLanguage(language, QString());
            const QString cause =
                (language == 1033 ? QStringLiteral("The template %1 is a link; the program does not follow it, since "
                                                   "the other members of the group 64300 may write in the folder "
                                                   "that holds the link and could change where it leads.")
                                  : QStringLiteral("La plantilla %1 es un enlace; el programa no lo sigue, ya que los "
                                                   "demás miembros del grupo 64300 pueden escribir en la carpeta que "
                                                   "contiene el enlace y podrían cambiar adónde lleva."))
                    .arg(path);
            c.prepare();
            ui.expectMessage(cause);
            const QStringList before = filesIn(documents);
            c.run();
            ASSERT_TRUE(ui.done());
            EXPECT_TRUE(ui.messages().back().text.endsWith(cause)) << ui.messages().back().text.toStdString();
            EXPECT_EQ(filesIn(documents), before);
        }
    }
    changeLanguage(1033, QString());
    // The template folder set to such a link: the folder on its way is named.
    const QString linked = folder.file(QStringLiteral("templates"));
    ASSERT_TRUE(QFile::link(home.path(), linked));
    writeConfig(QStringLiteral("TemplateDir"), linked);
    ui.expectMessage(QStringLiteral("The template %1 cannot be opened. A link stands where a folder of that path "
                                    "should be; the program does not follow it, since the other members of the group "
                                    "64300 may write in the folder that holds the link and could change where it "
                                    "leads.")
                         .arg(QDir(linked).filePath(QStringLiteral("invoice.xlsx"))));
    const QStringList before = filesIn(folder.file(QStringLiteral("invoices")));
    document(QStringLiteral("I"));
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(filesIn(folder.file(QStringLiteral("invoices"))), before);
    EXPECT_TRUE(opened.isEmpty());
}

// A login alone on its PC (its own group, no other member) whose program made
// the program folder 0770 of that group, as it makes its folders: the links
// it put there itself, to folders in its own area (a USB drive, its
// documents) and to templates of its own, are followed. The backup copies,
// the reports and every document go where the links lead, and no box is
// shown.
TEST_F(WriteFailures, ALoginAlonesOwnLinksTakeItsFilesWhereTheyLead)
{
    if (DeskLogin::role().isEmpty()) {
        if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        QString output;
        EXPECT_TRUE(DeskLogin::run(DeskLogin::alone, "WriteFailures.ALoginAlonesOwnLinksTakeItsFilesWhereTheyLead",
                                   QStringLiteral("alone"), {}, &output))
            << output.toStdString();
        return;
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0770), 0);
    QTemporaryDir home;
    const QDir own(home.path());
    const QStringList places{QStringLiteral("usb/qvbackup"), QStringLiteral("usb/backups"),
                             QStringLiteral("reports"),      QStringLiteral("invoices"),
                             QStringLiteral("letters"),      QStringLiteral("statements"),
                             QStringLiteral("templates")};
    for (const QString& place : places)
        ASSERT_TRUE(QDir().mkpath(own.filePath(place)));
    for (const char* name : {"invoice.xlsx", "Confirmation.docx"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/templates/en/") + QLatin1String(name),
                                own.filePath(QStringLiteral("templates/")) + QLatin1String(name)));
    const struct {
        const char* link;
        const char* to;
    } links[] = {{"qvbackup", "usb/qvbackup"},
                 {"backups", "usb/backups"},
                 {"reports", "reports"},
                 {"invoices", "invoices"},
                 {"letters", "letters"},
                 {"statements", "statements"},
                 {"invoice.xlsx", "templates/invoice.xlsx"},
                 {"Confirmation.docx", "templates/Confirmation.docx"}};
    // The backup folder the start made goes: the login put its link there instead.
    ASSERT_TRUE(QDir(folder.file(QStringLiteral("qvbackup"))).removeRecursively());
    for (const auto& l : links)
        ASSERT_TRUE(QFile::link(own.filePath(QLatin1String(l.to)), folder.file(QLatin1String(l.link)))) << l.link;
    const auto made = [&own](const char* place) {
        return QDir(own.filePath(QLatin1String(place))).entryList(QDir::Files, QDir::Name);
    };

    const auto backedUp = [] {
        const std::optional<QString> failure = backupDatabase(0);
        EXPECT_FALSE(failure) << failure->toStdString();
    };
    backedUp();
    EXPECT_TRUE(made("usb/qvbackup").contains(QStringLiteral("qvbase-1.db")));
    EXPECT_TRUE(made("usb/qvbackup").contains(QStringLiteral("invoice.xlsx")));
    // The backup folder set to a link of its own.
    writeConfig(QStringLiteral("BackupDir"), folder.file(QStringLiteral("backups")));
    backedUp();
    EXPECT_TRUE(made("usb/backups").contains(QStringLiteral("qvbase-1.db")));
    EXPECT_EQ(ReportOutput::deliver(
                  QStringLiteral("Arrivals"), [](Sheet& s) { s.setText(1, 1, QStringLiteral("x")); },
                  [](ReportText& t) { t.appendFields({QStringLiteral("x")}); }),
              ReportOutput::Result::Workbook);
    EXPECT_EQ(made("reports").filter(QStringLiteral(".xlsx")).size(), 1);
    document(QStringLiteral("I"));
    EXPECT_EQ(made("invoices").size(), 1);
    choose("opConfirmation");
    print();
    EXPECT_EQ(made("letters").size(), 1);
    ClientStatement().initialise(db(), holder);
    EXPECT_EQ(made("statements").size(), 1);
    EXPECT_TRUE(ui.done());
    for (const ScriptedUi::Shown& shown : ui.messages())
        ADD_FAILURE() << shown.text.toStdString();
    // Each template read as it is, through its link.
    EXPECT_EQ(opened.size(), 4);
}

// The program folder as the README makes it (2770, of the desk's group) in a
// folder its logins may enter but not list (0711): a desk login's settings
// are stored, the shipped templates copied in and the one installed there
// read, the documents, a report and the backup made, with no box shown. A
// template installed closed to the group is told as one this user may not
// read, not as a damaged one.
TEST_F(WriteFailures, AParentThatMayOnlyBeEnteredKeepsSettingsAndDocuments)
{
    if (!DeskLogin::role().isEmpty()) {
        ProgramFolder::set(DeskLogin::path());
        writeConfig(QStringLiteral("LogLimit"), QStringLiteral("250"));
        EXPECT_EQ(readConfig(QStringLiteral("LogLimit"), QString()), QStringLiteral("250"));
        document(QStringLiteral("I"));
        choose("opConfirmation");
        print();
        EXPECT_EQ(ReportOutput::deliver(
                      QStringLiteral("Arrivals"), [](Sheet& s) { s.setText(1, 1, QStringLiteral("x")); },
                      [](ReportText& t) { t.appendFields({QStringLiteral("x")}); }),
                  ReportOutput::Result::Workbook);
        const std::optional<QString> backup = backupDatabase(0);
        EXPECT_FALSE(backup) << backup->toStdString();
        EXPECT_TRUE(ui.done());
        for (const ScriptedUi::Shown& shown : ui.messages())
            ADD_FAILURE() << shown.text.toStdString();
        EXPECT_EQ(opened.size(), 3);

        const QString closed = QDir(DeskLogin::path()).filePath(QStringLiteral("Registration.docx"));
        const QString denied = QStringLiteral("This user has no permission to read the template ") + closed + '.';
        choose("opRegistration");
        ui.expectMessage(denied);
        print();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(opened.size(), 3);
        return;
    }
    if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir base;
    const QDir desk(QDir(base.path()).filePath(QStringLiteral("desk")));
    ASSERT_TRUE(QDir().mkdir(desk.path()));
    ASSERT_TRUE(DeskLogin::giveTo(desk.path(), 0, DeskLogin::deskGroup, 02770));
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0711), 0);
    const QString database = desk.filePath(QStringLiteral("QVbase.db"));
    Schema::createDelivered(database, {});
    const QString letter = desk.filePath(QStringLiteral("Confirmation.docx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/templates/en/Confirmation.docx"), letter));
    for (const QString& installed : {database, letter})
        ASSERT_TRUE(DeskLogin::giveTo(installed, 0, DeskLogin::deskGroup, 0660));
    const QString closed = desk.filePath(QStringLiteral("Registration.docx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/templates/en/Registration.docx"), closed));
    ASSERT_TRUE(DeskLogin::giveTo(closed, 0, 0, 0600));
    QString output;
    EXPECT_TRUE(DeskLogin::run(DeskLogin::first, "WriteFailures.AParentThatMayOnlyBeEnteredKeepsSettingsAndDocuments",
                               QStringLiteral("enters"), desk.path(), &output))
        << output.toStdString();
    EXPECT_TRUE(
        IniFile(desk.filePath(QStringLiteral("qvconfig.ini"))).lines().contains(QStringLiteral("LogLimit=250")));
    for (const char* made : {"invoice.xlsx", "invoices", "letters", "reports", "qvbackup/qvbase-1.db",
                             "qvbackup/invoice.xlsx", "qvbackup/Confirmation.docx"})
        EXPECT_TRUE(QFileInfo::exists(desk.filePath(QLatin1String(made)))) << made;
    EXPECT_EQ(QDir(desk.filePath(QStringLiteral("invoices"))).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(QDir(desk.filePath(QStringLiteral("letters"))).entryList(QDir::Files).size(), 1);
}

// Every kind of file and folder the program makes, under the usual umask,
// one that closes nothing and one that closes everything: each is the desk
// group's (files 0660, folders 0770) and closed to other accounts on the PC.
// The database's own side files take its mode.
class FileModes : public WriteFailures, public ::testing::WithParamInterface<mode_t>
{
protected:
    void SetUp() override
    {
        WriteFailures::SetUp();
        m_mask = ::umask(GetParam());
        FileWrite::keepFromOthers();
    }
    void TearDown() override
    {
        ::umask(m_mask);
        WriteFailures::TearDown();
    }

    static mode_t modeOf(const QString& path)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
    }

private:
    mode_t m_mask = 0;
};

TEST_P(FileModes, WhatIsMadeIsTheDeskGroupsAndNobodyElses)
{
    // Made now, not left from the folder's preparation.
    QFile::remove(folder.file(QStringLiteral("invoice.xlsx")));
    QFile::remove(folder.file(QStringLiteral("qvconfig.ini")));
    writeConfig(QStringLiteral("Language"), QStringLiteral("1033"));
    EXPECT_EQ(ReportOutput::deliver(QStringLiteral("Arrivals"), [](Sheet& s) { s.setText(1, 1, QStringLiteral("x")); },
                                    [](ReportText& t) { t.appendFields({QStringLiteral("x")}); }),
              ReportOutput::Result::Workbook);
    document(QStringLiteral("I"));
    document(QStringLiteral("P"));
    document(QStringLiteral("C"), creditNote);
    choose("opConfirmation");
    print();
    ClientStatement().initialise(db(), holder);
    choose("opWordpad");
    print();
    backupDatabase(0);
    SynchLog::failure(1, QStringLiteral("no answer"));
    const QString made = folder.file(QStringLiteral("made.db"));
    {
        auto database = Schema::createDelivered(made, {});
        ImmediateTransaction writing(*database);
        database->execute(QStringLiteral("insert into client (Surname) values ('Lee')"));
        EXPECT_EQ(modeOf(made + QStringLiteral("-journal")), modeOf(made));
        writing.commit();
        database->execute(QStringLiteral("pragma journal_mode = wal"));
        database->execute(QStringLiteral("insert into client (Surname) values ('Ng')"));
        EXPECT_EQ(modeOf(made + QStringLiteral("-wal")), modeOf(made));
        EXPECT_EQ(modeOf(made + QStringLiteral("-shm")), modeOf(made));
    }
    const QStringList expected{QStringLiteral("reports"), QStringLiteral("invoices"), QStringLiteral("letters"),
                               QStringLiteral("statements"), QStringLiteral("qvbackup"), QStringLiteral("invoice.xlsx"),
                               QStringLiteral("QVWordPad.txt"), QStringLiteral("synch.err"), QStringLiteral("qvconfig.ini"),
                               QStringLiteral("made.db")};
    for (const QString& name : expected)
        EXPECT_TRUE(QFileInfo::exists(folder.file(name))) << name.toStdString();
    int files = 0;
    for (QDirIterator it(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        const bool isFolder = it.fileInfo().isDir();
        files += isFolder ? 0 : 1;
        EXPECT_EQ(modeOf(path), isFolder ? 0770u : 0660u) << path.toStdString();
    }
    EXPECT_GT(files, 12);
}

INSTANTIATE_TEST_SUITE_P(Umask, FileModes, ::testing::Values(mode_t(022), mode_t(0), mode_t(077)),
                         [](const auto& info) {
                             return info.param == 022 ? "Usual" : info.param ? "ClosingEverything" : "ClosingNothing";
                         });


} // namespace
