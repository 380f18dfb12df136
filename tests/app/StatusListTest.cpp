/*
 * Tests the status and client-type lists. loadStatuses reads the status table into a list that
 * getStatus, getStatusCodeAt, fillStatusList and selectStatusInList all read from, so names and
 * colours are those of the last load until it runs again. The fixture creates a fresh database in
 * a TestFolder, loads it in English, and sets English again after each test. Client types follow
 * the language at once, and the main window's language menu is checked to reload the status names.
 */
#include "app/MlStringModule.h"
#include "app/StatusLists.h"
#include "calendar/frmMain.h"
#include "platform/DbError.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

class StatusList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        changeLanguage(1033, QString());
        db = folder.createDatabase();
        loadStatuses(*db);
    }
    void TearDown() override { changeLanguage(1033, QString()); }

    TestFolder folder;
    std::unique_ptr<Database> db;
};

// Status codes in list order: position i holds kCodes[i].
const QStringList kCodes = {"C", "O", "P", "R", "S", "U", "W"};

TEST_F(StatusList, ComboListsTheStatusesInOrderAndSelectsByCode)
{
    QComboBox combo;
    fillStatusList(&combo, QStringLiteral("W"));
    ASSERT_EQ(combo.count(), 7);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Confirmed"));
    EXPECT_EQ(combo.itemText(6), QStringLiteral("Waiting for deposit"));
    EXPECT_EQ(combo.currentIndex(), 6);
    for (qint16 i = 0; i < 7; ++i)
        EXPECT_EQ(getStatusCodeAt(i), kCodes[i]);

    const struct {
        const char* code;
        int index;
    } selections[] = {{"C", 0}, {"P", 2}, {"R", 3}, {"S", 4}, {"X", -1}, {"", -1}, {"c", -1}};
    for (const auto& s : selections) {
        selectStatusInList(&combo, QString::fromLatin1(s.code));
        EXPECT_EQ(combo.currentIndex(), s.index) << s.code;
        fillStatusList(&combo, QString::fromLatin1(s.code));
        EXPECT_EQ(combo.currentIndex(), s.index) << s.code;
    }
    // Positions outside 0 to 6 and unknown codes throw std::out_of_range.
    EXPECT_THROW(getStatusCodeAt(7), std::out_of_range);
    EXPECT_THROW(getStatusCodeAt(-1), std::out_of_range);
    EXPECT_THROW(getStatus(QStringLiteral("X")), std::out_of_range);
}

TEST_F(StatusList, NamesFollowTheLanguageOnlyAfterAReload)
{
    // Changing the language leaves the loaded names alone until loadStatuses runs again; switching
    // back without a reload keeps the Spanish names.
    changeLanguage(3082, QString());
    EXPECT_EQ(getStatus(QStringLiteral("W")).Description, QStringLiteral("Waiting for deposit"));
    loadStatuses(*db);
    EXPECT_EQ(getStatus(QStringLiteral("W")).Description, QStringLiteral("Esperando depósito"));
    EXPECT_EQ(getStatus(QStringLiteral("C")).Description, QStringLiteral("Confirmada"));
    for (qint16 i = 0; i < 7; ++i)
        EXPECT_EQ(getStatusCodeAt(i), kCodes[i]);
    changeLanguage(1033, QString());
    EXPECT_EQ(getStatus(QStringLiteral("W")).Description, QStringLiteral("Esperando depósito"));
}

TEST_F(StatusList, ColoursComeFromTheTableAtLoadTime)
{
    const Status confirmed = getStatus(QStringLiteral("C"));
    EXPECT_EQ(confirmed.Status, QStringLiteral("C"));
    EXPECT_EQ(confirmed.Red, 85);
    EXPECT_EQ(confirmed.Green, 185);
    EXPECT_EQ(confirmed.Blue, 255);
    // Red fills the lowest byte, green the next and blue the third: 85 | 185 << 8 | 255 << 16.
    EXPECT_EQ(confirmed.colourValue(), 85 | 185 << 8 | 255 << 16);

    db->execute(QStringLiteral("update status set red = 1, green = 2, blue = 3 where status = 'C'"));
    // Editing the table changes nothing until the next load.
    EXPECT_EQ(getStatus(QStringLiteral("C")).Red, 85);
    loadStatuses(*db);
    const Status changed = getStatus(QStringLiteral("C"));
    EXPECT_EQ(changed.Red, 1);
    EXPECT_EQ(changed.Green, 2);
    EXPECT_EQ(changed.Blue, 3);
    EXPECT_EQ(changed.colour(), QColor(1, 2, 3));
}

TEST_F(StatusList, DuplicateCodeFailsTheLoadAndKeepsTheRowsBeforeIt)
{
    // A second P row with orderby 8 comes after the seven existing statuses.
    db->execute(QStringLiteral("insert into status (status, languagecode, Description, Red, Green, Blue, orderby) "
                               "values ('P', 65002, 'Again', 9, 9, 9, 8)"));
    // The load throws DbError yet keeps the rows: the combo lists 8 entries, position 7 holds P,
    // and getStatus("P") still gives the first P's red, 255.
    EXPECT_THROW(loadStatuses(*db), DbError);
    // The second P is listed, but its code still finds the first one.
    QComboBox combo;
    fillStatusList(&combo, QStringLiteral("P"));
    EXPECT_EQ(combo.count(), 8);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(getStatus(QStringLiteral("P")).Red, 255);
    EXPECT_EQ(getStatusCodeAt(7), QStringLiteral("P"));
}

TEST_F(StatusList, ClientTypes)
{
    const struct {
        const char* code;
        int index;
        const char* stored;
        const char* name;
    } cases[] = {
        {"I", 0, "I", "Individual"},
        {"C", 1, "C", "Company"},
        {"T", 2, "T", "Travel Agent"},
        {"O", 3, "O", "Tour Operator"},
        {"", 0, "I", ""},
        {"X", 0, "I", ""},
        {"c", 0, "I", ""},
    };
    QComboBox combo;
    for (const auto& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        fillClientTypeList(&combo, code);
        ASSERT_EQ(combo.count(), 4);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.code;
        EXPECT_EQ(clientTypeCodeAt(&combo), QString::fromLatin1(c.stored)) << c.code;
        EXPECT_EQ(clientTypeName(code), QString::fromLatin1(c.name)) << c.code;
    }
    // With no selection, the stored code is empty.
    combo.setCurrentIndex(-1);
    EXPECT_EQ(clientTypeCodeAt(&combo), QString());
    // Client-type names follow the language at once, with no reload.
    changeLanguage(3082, QString());
    EXPECT_EQ(clientTypeName(QStringLiteral("C")), QStringLiteral("Empresa"));
    fillClientTypeList(&combo, QStringLiteral("T"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Agencia de viajes"));
}

TEST_F(StatusList, LanguageMenuReloadsTheStatusNames)
{
    frmMain main;
    main.setDB(folder.createDemoDatabase(QStringLiteral("demo.db")));
    // initialise loads the status names in English from the demo database.
    main.initialise();
    EXPECT_EQ(getStatus(QStringLiteral("W")).Description, QStringLiteral("Waiting for deposit"));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("frmLanguageSelect"), [](QDialog& d) {
        auto* list = namedChild<QListWidget>(d, "LanguageList");
        // Row 1 of the list picks language 3082, as the check below confirms.
        list->setCurrentRow(1);
        namedChild<QPushButton>(d, "OkButton")->click();
        return d.result();
    });
    namedChild<QAction>(main, "m2Language")->trigger();
    EXPECT_EQ(currentLanguageId(), 3082);
    // The menu action reloaded the status names in the chosen language.
    EXPECT_EQ(getStatus(QStringLiteral("W")).Description, QStringLiteral("Esperando depósito"));
}

} // namespace
