/*
 * Tests how template paths are built from the TemplateDir setting and the database number, and how
 * templates, the invoice folder and the program folder are opened or refused with a message. The
 * fixture replaces Shell's URL opener with a lambda that records each local path it is given and
 * returns openerWorks, so no program is started and each test compares the recorded list. Config
 * is rewritten through folder.writeConfig before the calls it should affect. ScriptedUi takes the
 * expected messages in the order the code shows them.
 */
#include "ToolsFixture.h"

#include "calendar/TemplateFolders.h"
#include "platform/Shell.h"
#include "support/StandInOpener.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace
{

class TemplateFoldersTest : public ToolsTest
{
protected:
    TemplateFoldersTest()
    {
        // The lambda captures this, so the destructor must clear the opener before the fixture's
        // members are gone.
        Shell::setUrlOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return openerWorks;
        });
    }
    ~TemplateFoldersTest() override { Shell::setUrlOpener(nullptr); }

    // mkpath also succeeds when the folder exists. The file is left empty and closes when f goes
    // out of scope, and the returned full path is the string later compared with opened.
    QString makeFile(const QString& dir, const QString& name)
    {
        QDir().mkpath(dir);
        QFile f(QDir(dir).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }

    QStringList opened;
    // Set to false to make every later open report failure while its path is still recorded.
    bool openerWorks = true;
};

TEST_F(TemplateFoldersTest, TemplateNamesFollowTheFolderAndTheDatabaseNumber)
{
    const QString dir = folder.file(QStringLiteral("Templates"));
    // The setting with and without a trailing slash must give the same path, with no doubled
    // separator.
    for (const QString& setting : {dir, dir + QLatin1Char('/')}) {
        folder.writeConfig({QStringLiteral("TemplateDir=") + setting});
        EXPECT_EQ(excelTemplatePath(0, QStringLiteral("I")), dir + QStringLiteral("/invoice.xlsx"));
    }
    EXPECT_EQ(excelTemplatePath(0, QStringLiteral("P")), dir + QStringLiteral("/proforma.xlsx"));
    // A nonzero database number is appended to the base name, so 2 with C gives creditnote2.xlsx,
    // while 0 adds nothing.
    EXPECT_EQ(excelTemplatePath(2, QStringLiteral("C")), dir + QStringLiteral("/creditnote2.xlsx"));
    EXPECT_EQ(wordTemplatePath(2, QStringLiteral("R")), dir + QStringLiteral("/Registration2.docx"));
    // A letter with no Word template of its own, such as x here or C in the next test, gives
    // Confirmation.docx.
    EXPECT_EQ(wordTemplatePath(0, QStringLiteral("x")), dir + QStringLiteral("/Confirmation.docx"));
    // With no TemplateDir, templates are looked for in the program folder itself.
    folder.writeConfig({});
    EXPECT_EQ(excelTemplatePath(0, QStringLiteral("I")), folder.file(QStringLiteral("invoice.xlsx")));
}

TEST_F(TemplateFoldersTest, TemplatesOpenOrSayWhyNot)
{
    const QString invoice = makeFile(folder.path(), QStringLiteral("invoice.xlsx"));
    const QString letter = makeFile(folder.path(), QStringLiteral("Confirmation.docx"));
    ScriptedUi ui;
    // Only the invoice and the confirmation letter exist, so both calls reach the opener, in call
    // order.
    openExcelTemplate(main, QStringLiteral("I"));
    openWordTemplate(main, QStringLiteral("C"));
    EXPECT_EQ(opened, (QStringList{invoice, letter}));

    // Three messages in order: no proforma file, no Registration file, then the opener failing on
    // an invoice that does exist.
    ui.expectMessage(QStringLiteral("Could not find template."))
        .expectMessage(QStringLiteral("Could not find Registration template."))
        .expectMessage(QStringLiteral("Could not start Excel to view template."));
    openExcelTemplate(main, QStringLiteral("P"));
    openWordTemplate(main, QStringLiteral("R"));
    // No TemplateDir is set in this test and the database number is 0, so the Registration
    // template is expected in the program folder.
    const QString missing = folder.file(QStringLiteral("Registration.docx"));
    // Message 1 is the Registration one; its text and its title both carry the path in native
    // separators.
    EXPECT_TRUE(ui.messages().at(1).text.contains(QDir::toNativeSeparators(missing)));
    EXPECT_EQ(ui.messages().at(1).title, QStringLiteral("Could not find ") + QDir::toNativeSeparators(missing));
    openerWorks = false;
    openExcelTemplate(main, QStringLiteral("I"));
    // The failed open is still recorded: the two earlier paths plus this one make 3, while missing
    // files never reach the opener.
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(TemplateFoldersTest, InvoiceFolderOnlyWhenSetAndProgramFolder)
{
    openInvoiceFolder(main);
    EXPECT_TRUE(opened.isEmpty());
    // InvoiceDir serves database 0 and InvoiceDir2 database 2; nothing is set for database 1.
    folder.writeConfig({QStringLiteral("InvoiceDir=/srv/inv"), QStringLiteral("InvoiceDir2=/srv/inv2")});
    openInvoiceFolder(main);
    main.DBNumber = 2;
    openInvoiceFolder(main);
    main.DBNumber = 1;
    openInvoiceFolder(main); // InvoiceDir1 not set
    openProgramFolder();
    // One path each for databases 0 and 2, none for 1, then the program folder.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("/srv/inv"), QStringLiteral("/srv/inv2"), folder.path()}));
}

// A PC with no file manager: Open Invoice Folder names the folder no program
// could show, in the language chosen.
TEST_F(TemplateFoldersTest, AnInvoiceFolderNoProgramCouldShowIsNamed)
{
    const QString invoices = folder.file(QStringLiteral("invoices"));
    // The folder exists, so the message is about showing it rather than finding it.
    ASSERT_TRUE(QDir().mkpath(invoices));
    folder.writeConfig({QStringLiteral("InvoiceDir=") + invoices});
    const StandInOpener missing(QStringLiteral("/nonexistent/xdg-open"));
    // Each language id with its expected text, whose %1 is filled with the folder path, and title.
    const struct {
        int language;
        QString text;
        QString title;
    } cases[] = {
        {1033, QStringLiteral("No program could show the folder %1."), QStringLiteral("Folder not shown")},
        {3082, QStringLiteral(u"Ningún programa pudo mostrar la carpeta %1."), QStringLiteral("Carpeta no mostrada")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The fixture's destructor sets 1033 back, so the last case cannot leak into later tests.
        changeLanguage(c.language, QString());
        ScriptedUi ui;
        ui.expectMessage(c.text.arg(invoices));
        openInvoiceFolder(main);
        // Asserting the count first stops the test before messages()[0] could be read from an
        // empty list.
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, c.text.arg(invoices));
        EXPECT_EQ(ui.messages()[0].title, c.title);
    }
}

} // namespace
