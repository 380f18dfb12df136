/*
 * Checks what AppContext holds and serves: setup values read from the bbsetup table only on
 * refresh, preferences looked up by exact code, rooms, room types and VAT codes looked up by key
 * with fallbacks for unknown keys, a context without a main window refusing window-only work, and
 * the About window's version label and splash mode. Most tests use the fixture's `main` context
 * over its database, and the values they expect come from that database.
 */
#include "ContextFixture.h"

#include "app/frmAbout.h"
#include "platform/DbError.h"
#include "support/NamedChild.h"

#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

namespace {

using AppContextTest = ContextTest;

TEST_F(AppContextTest, SetupValuesComeFromTheHeldRecord)
{
    // One update of bbsetup. The cases show halves rounding to the even neighbour (12.5 to 12,
    // 13.5 to 14). They also show that a blank but non-null VAT number counts as VAT, while a null
    // one does not.
    struct Case {
        double depositPct;
        qint16 rounded;
        QString vatNo;
        bool isVat;
    };
    const Case cases[] = {
        {12.5, 12, QStringLiteral(" "), true},
        {13.5, 14, QString(), false},
        {49.6, 50, QStringLiteral("4012345678"), true},
    };
    for (const Case& c : cases) {
        db().execute(QStringLiteral("update bbsetup set depositpct = ?, vatno = ?"), {c.depositPct, c.vatNo});
        // The getter gives the held record, reset to 50 at the end of each pass, until
        // refreshBBSetup reads the table again.
        EXPECT_EQ(main.DepositPct(), 50);  // not read until refreshed
        main.bbSetup().DepositPct = 50;
        main.refreshBBSetup();
        EXPECT_EQ(main.DepositPct(), c.rounded);
        EXPECT_EQ(main.isVat(), c.isVat);
        // Resetting here keeps the next pass's before-refresh check meaningful.
        main.bbSetup().DepositPct = 50;
    }
    EXPECT_EQ(main.BBID(), 10001);
    EXPECT_EQ(main.BBPwd(), QStringLiteral("demo"));
}

TEST_F(AppContextTest, ANewConnectionStartsFromAnEmptySetup)
{
    // Connecting to a new database replaces the held setup, so BBID is 0 and the password is
    // empty.
    main.setDB(folder.createDatabase(QStringLiteral("fresh.db")));
    EXPECT_EQ(main.BBID(), 0);
    EXPECT_EQ(main.BBPwd(), QString());
    // Refreshing from an empty table keeps what the record holds.
    main.bbSetup().BBID = 12345;
    main.refreshBBSetup();
    EXPECT_EQ(main.BBID(), 12345);
}

TEST_F(AppContextTest, PreferencesAreHeldByExactCode)
{
    // ' 1 ' should come back trimmed to "1", and a value of only spaces should come back empty. A
    // lowercase code finds nothing, and so does a code with no row.
    db().execute(QStringLiteral("insert into preference (prefcode, prefvalue) values ('DEFUSER', ' 1 '), ('PAYREF', '  ')"));
    main.loadPreferences();
    EXPECT_EQ(main.getPreference(QStringLiteral("DEFUSER")), QStringLiteral("1"));
    EXPECT_EQ(main.getPreference(QStringLiteral("defuser")), QString());
    EXPECT_EQ(main.getPreference(QStringLiteral("PAYREF")), QString());
    EXPECT_EQ(main.getPreference(QStringLiteral("REPORT1")), QString());
}

TEST_F(AppContextTest, RoomsRoomTypesAndVatCodes)
{
    main.loadRoomList();
    main.loadRoomTypes();
    main.loadVATCodes();
    ASSERT_EQ(main.Rooms().size(), 4);
    EXPECT_EQ(main.Rooms().at(0).RoomName, QStringLiteral("Room 1"));
    EXPECT_EQ(main.RoomName(2), QStringLiteral("Room 2"));
    EXPECT_EQ(main.RoomBBRTID(2), 2);
    // A room key with no room gives the name "<Unknown>" and room type 0; an unknown room type
    // gives "<Unknown>" too.
    EXPECT_EQ(main.RoomName(99), QStringLiteral("<Unknown>"));
    EXPECT_EQ(main.RoomBBRTID(99), 0);
    EXPECT_EQ(main.RTName(2), QStringLiteral("Twin"));
    EXPECT_EQ(main.RateScheme(2), QStringLiteral("1"));
    EXPECT_EQ(main.MaxAdults(3), QStringLiteral("4"));
    EXPECT_EQ(main.AppliesTo(1), QString());  // the column holds a pattern; the record does not carry it
    EXPECT_EQ(main.RTName(99), QStringLiteral("<Unknown>"));

    EXPECT_EQ(main.getDefaultVATCode(), 1);
    ASSERT_EQ(main.getVATCodes().size(), 2);
    EXPECT_EQ(main.getVATCodes().at(1).VatCode, 2);
    EXPECT_EQ(main.getVatCode(1).VATRate, 15);
    // VAT code 3 was not loaded, and asking for it throws rather than returning a default.
    EXPECT_THROW(main.getVatCode(3), DbError);
}

// A context without a main window holds the database, the setup, the rooms and
// the calendar cache; what only the window does stops, naming the function.
TEST(BareContext, RefusesWhatOnlyTheMainWindowDoesNamingIt)
{
    TestFolder folder;
    folder.writeConfig({QStringLiteral("Database1={Beach Lodge}") + folder.file(QStringLiteral("second.db"))});
    AppContext bare;
    bare.setDB(folder.createDemoDatabase());  // database 0: no caption to name it in
    bare.loadRoomList();
    EXPECT_EQ(bare.RoomName(2), QStringLiteral("Room 2"));
    // An entry in the calendar cache is enough for roomIsBooked to report that room booked on that
    // date.
    bare.addCalEntry(QDate(2024, 3, 1), 2, std::make_shared<CalendarCache>());
    EXPECT_TRUE(bare.roomIsBooked(QDate(2024, 3, 1), 2));

    struct Case {
        const char* function;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"AppContext::drawCalendar", [&] { bare.drawCalendar(); }},
        {"AppContext::showUserName", [&] { bare.showUserName(QStringLiteral("zoe")); }},
        {"AppContext::setChangeUserVisible", [&] { bare.setChangeUserVisible(false); }},
        // The log-in offers Change User, or takes it away, on the window.
        {"AppContext::setChangeUserVisible", [&] { bare.enterPassword(); }},
        // A database above 0 is named in the window's caption.
        {"AppContext::setCaption",
         [&] {
             // DBNumber must be set before setDB, since the caption is only needed for a database
             // above 0.
             bare.DBNumber = 1;
             bare.setDB(folder.createDatabase(QStringLiteral("second.db")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        try {
            c.call();
            // Reaching here means the call returned instead of throwing NoMainWindow.
            ADD_FAILURE() << "nothing refused";
        } catch (const NoMainWindow& e) {
            EXPECT_NE(std::string(e.what()).find(c.function), std::string::npos) << e.what();
        }
    }
}

TEST(frmAbout, VersionLabelAndSplash)
{
    // The label puts two spaces between "Version" and the number.
    EXPECT_EQ(frmAbout::versionText(QVersionNumber(3, 1, 52)), QStringLiteral("Version  3.1.52"));
    frmAbout splash;
    // As a splash, the window shows without being modal and hides its OK button.
    splash.showAsSplash();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_FALSE(splash.isModal());
    EXPECT_TRUE(namedChild<QPushButton>(splash, "cmdOK")->isHidden());
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("Quorvel - Online Booking Diary"));
}

} // namespace
