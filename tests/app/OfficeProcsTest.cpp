/*
 * Tests desktop helpers: viewing the config file, reading its items, decoding its bytes, opening a
 * folder in the file manager, and finding a running spreadsheet program. RecordedOpener installs a
 * URL opener for its lifetime, records each URL and answers with a fixed result; its destructor
 * removes the opener. When the opener fails, viewConfigFile shows the file's items instead, one
 * per CRLF line, in an information message.
 */
#include "app/OfficeProcs.h"
#include "platform/Shell.h"
#include "platform/SpreadsheetApp.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Records what would have been handed to the desktop, and answers as told.
struct RecordedOpener {
    // The lambda captures this, so the object must stay in place while installed; the destructor
    // removes it before the object goes away.
    explicit RecordedOpener(bool succeed)
    {
        Shell::setUrlOpener([this, succeed](const QUrl& url) {
            urls << url;
            return succeed;
        });
    }
    ~RecordedOpener() { Shell::setUrlOpener(nullptr); }
    QList<QUrl> urls;
};

TEST(OfficeProcs, ConfigFileOpensInTheDesktopEditorOrShowsItsItems)
{
    TestFolder folder;
    // The items shown begin with "[Param]", a line not given here.
    folder.writeConfig({"Language=1033", "Database1={Lodge, East}\"c:\\data\\east.mdb\""});
    {
        RecordedOpener opener(true);
        ScriptedUi ui;
        viewConfigFile();
        ASSERT_EQ(opener.urls.size(), 1);
        EXPECT_EQ(opener.urls.at(0).toLocalFile(), folder.file(QStringLiteral("qvconfig.ini")));
    }
    RecordedOpener opener(false);
    ScriptedUi ui;
    // Items split at every comma outside quotes, braces included: "{Lodge, East}" becomes "{Lodge"
    // and "East}", and the blank after the comma is dropped.
    ui.expectMessage(QStringLiteral("[Param]\r\nLanguage=1033\r\nDatabase1={Lodge\r\nEast}\"c:\\data\\east.mdb\"\r\n"));
    viewConfigFile();
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("qvConfig.ini"));
    EXPECT_EQ(ui.messages().at(0).icon, MsgIcon::Information);
    // A file that does not exist gives an empty list.
    EXPECT_EQ(configFileItems(folder.file(QStringLiteral("absent.ini"))), QStringList());
}

TEST(OfficeProcs, QuotedItemsLoseTheirQuotes)
{
    TestFolder folder;
    // Quotes keep the comma inside one item and are removed; blanks around the unquoted item are
    // trimmed.
    folder.writeConfig({"\"a, b\" , c"});
    EXPECT_EQ(configFileItems(folder.file(QStringLiteral("qvconfig.ini"))), QStringList({"[Param]", "a, b", "c"}));
}

// The box reads the file as the settings are read: a file carried over from
// Windows is in its western code page, one written here since may be UTF-8.
TEST(OfficeProcs, TheConfigFileBoxDecodesTheFileAsTheSettingsAreRead)
{
    // Each case writes the same line in a different encoding, and every one must display the same
    // text, with LF line ends shown as CRLF and no byte order mark left.
    struct Case {
        const char* name;
        QByteArray bytes;
    } const cases[] = {
        {"Windows-1252", "[Param]\r\nDatabase1={Hostal Pe\xF1" "a, Caf\xE9 \x80}C:\\a.db\r\n"},
        {"UTF-8", "[Param]\nDatabase1={Hostal Pe\xC3\xB1" "a, Caf\xC3\xA9 \xE2\x82\xAC}C:\\a.db\n"},
        {"UTF-8 with a byte order mark",
         "\xEF\xBB\xBF[Param]\nDatabase1={Hostal Pe\xC3\xB1" "a, Caf\xC3\xA9 \xE2\x82\xAC}C:\\a.db\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        QFile file(folder.file(QStringLiteral("qvconfig.ini")));
        // Raw bytes are written past writeConfig, so the file holds exactly the case's encoding.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        RecordedOpener opener(false);
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral(u"[Param]\r\nDatabase1={Hostal Peña\r\nCafé €}C:\\a.db\r\n"));
        viewConfigFile();
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, QStringLiteral(u"[Param]\r\nDatabase1={Hostal Peña\r\nCafé €}C:\\a.db\r\n"));
    }
}

TEST(OfficeProcs, FolderWithBlanksGoesWholeToTheFileManager)
{
    // Blanks and a semicolon with a shell command are part of the path, which must reach the
    // opener whole as one local-file URL.
    const QString folder = QStringLiteral("/tmp/My Invoices; rm -rf ~");
    {
        RecordedOpener opener(true);
        ScriptedUi ui;
        openInExplorer(folder);
        ASSERT_EQ(opener.urls.size(), 1);
        EXPECT_EQ(opener.urls.at(0).toLocalFile(), folder);
    }
    RecordedOpener opener(false);
    ScriptedUi ui;
    // The failure message quotes the whole path.
    ui.expectMessage(QStringLiteral("No program could show the folder ") + folder + QLatin1Char('.'));
    openInExplorer(folder);
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Folder not shown"));
}

TEST(OfficeProcs, SpreadsheetProgramIsHiddenOrAbsent)
{
    struct FakeSheet : SpreadsheetApp {
        bool visible = true;
        void setVisible(bool v) override { visible = v; }
        bool isVisible() const override { return visible; }
    };
    // With no provider set there is no program.
    EXPECT_EQ(getExcelApp(), nullptr);
    auto running = std::make_shared<FakeSheet>();
    SpreadsheetApp::setProvider([running] { return running; });
    EXPECT_EQ(getExcelApp(), running);
    // The found program is hidden before it is returned.
    EXPECT_FALSE(running->visible);
    // A provider that throws yields null; the exception does not leave getExcelApp.
    SpreadsheetApp::setProvider([]() -> std::shared_ptr<SpreadsheetApp> { throw std::runtime_error("gone"); });
    EXPECT_EQ(getExcelApp(), nullptr);
    // Clears the provider so later tests start with none.
    SpreadsheetApp::setProvider(nullptr);
}

} // namespace
