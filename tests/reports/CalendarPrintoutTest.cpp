/*
 * Tests the calendar printout report. SetUp builds three rooms and a set of overlapping stays, and
 * run() scripts the criteria dialog to pick an orientation and the date range, then presses Run.
 * The report then goes either to the clipboard or to a workbook, depending on the
 * ReportsToClipboard setting. The tests check the clipboard text in both layouts, the cells and
 * styles of each sheet layout, the order of the phone list returned by gather, and where the phone
 * list lands when there are no rooms.
 */
#include "ReportFixture.h"

#include "app/Preferences.h"
#include "platform/Sheet.h"
#include "reports/CalendarPrintoutReport.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Every dialog run and direct gather call uses this three-night range. Cy's stay, which ends on
// the first of these days, shows that a departure day is not drawn on the grid.
const QDate kFrom(2024, 4, 1);
const QDate kTo(2024, 4, 3);

class CalendarPrintoutTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The rooms are added in the order 10, 30, 20, with a third argument of 1, 3, 2. The
        // expected output lists them as R1, R2, R3, so the report does not follow insertion order.
        addRoom(10, QStringLiteral("R1"), 1);
        addRoom(30, QStringLiteral("R3"), 3);
        addRoom(20, QStringLiteral("R2"), 2);
        const qint32 amy = addClient(QStringLiteral("Amy"), QStringLiteral("Zed"), QStringLiteral("Amy Co"),
                                     QStringLiteral("111"));
        const qint32 beta = addClient(QString(), QString(), QStringLiteral("Beta Ltd"), QStringLiteral("222"));
        // A first name alone keeps the blank the client-name form puts after it: "(2) Cy ".
        const qint32 cy = addClient(QStringLiteral("Cy"), QString());
        const qint32 nobody = addClient(QString(), QString(), QString(), QStringLiteral("333"));
        // Amy's 2 adults and 1 child give "(2+1) Amy Zed" in R1 on 01/04. She leaves on 02/04, so
        // that night R1 holds someone else.
        stay(QDate(2024, 3, 30), QDate(2024, 4, 2), 10, amy, 2, 1);
        stay(QDate(2024, 4, 3), QDate(2024, 4, 5), 10, beta, 1, 0);
        // A stay that covers several shown nights names the guest on its first night. Each later
        // night gets "<----->" instead, as R2 shows on 02/04 and 03/04.
        stay(QDate(2024, 4, 1), QDate(2024, 4, 4), 20, amy, 2, 0);
        stay(QDate(2024, 3, 25), QDate(2024, 4, 1), 30, cy, 2, 0);  // leaves on From
        stay(QDate(2024, 4, 2), QDate(2024, 4, 3), 10, cy, 2, 0);
        // This stay and Cy's both hold R1 on 02/04, and the expected text shows only "(2) Cy " in
        // that cell.
        stay(QDate(2024, 4, 2), QDate(2024, 4, 3), 10, beta, 4, 0);  // the same room and night again
        // A client with no names and no company shows as "<Blank>" both in the grid and in the
        // phone list.
        stay(QDate(2024, 4, 3), QDate(2024, 4, 4), 30, nobody, 1, 0);
    }

    // Adds a booking made by the client and one guest row for that booking in the room. The same
    // client is therefore both booker and guest.
    void stay(const QDate& from, const QDate& to, qint32 room, qint32 client, int adults, int children)
    {
        BookingSpec b;
        b.from = from;
        b.to = to;
        b.madeBy = client;
        addGuest(addBooking(b), room, client, adults, children, 0);
    }

    // The radio button picks the grid layout, and the two date edits bound the range. When reports
    // go to the clipboard, a message about it must also appear; otherwise the report writes a
    // workbook.
    void run(bool portrait, bool clipboardExpected)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
            namedChild<QRadioButton>(d, portrait ? "opPortrait" : "opLandscape")->setChecked(true);
            namedChild<QDateEdit>(d, "dpFrom")->setDate(kFrom);
            namedChild<QDateEdit>(d, "dpTo")->setDate(kTo);
            namedChild<QPushButton>(d, "cmdRun")->click();
            return d.result();
        });
        if (clipboardExpected)
            ui.expectMessage(QStringLiteral("copied to the clipboard"));
        showCalendarPrintout(main);
    }

    // Both clipboard layouts share this tail: three empty lines and a heading, then one line per
    // client with a phone, surname first. Cy, who has no phone, is not listed.
    const QStringList phoneLines{QString(), QString(), QString(), QStringLiteral("Guest Phone Number"), QString(),
                                 QStringLiteral("<Blank>: 333"), QStringLiteral("Beta Ltd: 222"),
                                 QStringLiteral("Zed Amy: 111")};
};

TEST_F(CalendarPrintoutTest, ClipboardTextInBothOrientations)
{
    folder.writeConfig({QStringLiteral("ReportsToClipboard=Y")});
    run(true, true);
    // Portrait puts rooms across and dates down, and each row ends with a tab. This title has two
    // blanks before the first date, where the sheet title has one.
    EXPECT_EQ(clipboard, crlf(QStringList{QStringLiteral("Calendar Printout for  01/04/2024 to 03/04/2024"), QString(),
                                          QStringLiteral("\tR1\tR2\tR3\t"),
                                          QStringLiteral("01/04/2024\t(2+1) Amy Zed\t(2) Amy Zed\t\t"),
                                          QStringLiteral("02/04/2024\t(2) Cy \t<----->\t\t"),
                                          QStringLiteral("03/04/2024\t(1) Beta Ltd\t<----->\t(1) <Blank>\t")}
                              + phoneLines));
    run(false, true);
    EXPECT_EQ(clipboard, crlf(QStringList{QStringLiteral("Calendar Printout for  01/04/2024 to 03/04/2024"), QString(),
                                          QStringLiteral("\t01/04/2024\t02/04/2024\t03/04/2024\t"),
                                          QStringLiteral("R1\t(2+1) Amy Zed\t(2) Cy \t(1) Beta Ltd\t"),
                                          QStringLiteral("R2\t(2) Amy Zed\t<----->\t<----->\t"),
                                          QStringLiteral("R3\t\t\t(1) <Blank>\t")}
                              + phoneLines));
    // The last orientation chosen, landscape here, is stored as the REPORT1 preference.
    EXPECT_EQ(readPreference(db(), QStringLiteral("REPORT1")), QStringLiteral("L"));
}

TEST_F(CalendarPrintoutTest, PortraitSheetPutsRoomsAcross)
{
    run(true, false);
    const Sheet s = readWorkbook();
    EXPECT_EQ(cellText(s, 1, 1), QStringLiteral("Calendar Printout for 01/04/2024 to 03/04/2024"));
    EXPECT_EQ(cellText(s, 3, 2) + "|" + cellText(s, 3, 3) + "|" + cellText(s, 3, 4), QStringLiteral("R1|R2|R3"));
    EXPECT_TRUE(s.effectiveStyle(3, 2).bold.value_or(false));
    // The date column holds date values; the format checked below shows them as weekday, day and
    // month.
    EXPECT_EQ(cellText(s, 4, 1), QStringLiteral("2024-04-01 00:00:00"));
    EXPECT_EQ(s.effectiveStyle(6, 1).numFormat, QStringLiteral("ddd dd mmm"));
    EXPECT_EQ(s.effectiveStyle(6, 1).align, HAlign::Left);
    EXPECT_EQ(cellText(s, 4, 2), QStringLiteral("(2+1) Amy Zed"));
    EXPECT_EQ(cellText(s, 6, 3), QStringLiteral("<----->"));
    EXPECT_EQ(cellText(s, 6, 4), QStringLiteral("(1) <Blank>"));
    // The grid with the room names is framed and centred; the date column is not framed.
    for (qint32 r = 3; r <= 6; ++r)
        for (int c = 2; c <= 4; ++c) {
            EXPECT_TRUE(s.effectiveStyle(r, c).border.value_or(false)) << r << "," << c;
            EXPECT_EQ(s.effectiveStyle(r, c).align, HAlign::Center) << r << "," << c;
        }
    EXPECT_FALSE(s.effectiveStyle(4, 1).border.value_or(false));
    EXPECT_EQ(cellText(s, 9, 1), QStringLiteral("Guest Phone Number"));
    EXPECT_EQ(cellText(s, 10, 1), QStringLiteral("<Blank>: 333"));
    EXPECT_EQ(cellText(s, 12, 1), QStringLiteral("Zed Amy: 111"));
    // The three merges belong to the title and heading layout of this sheet.
    EXPECT_EQ(s.merges().size(), 3u);
    // The sheet is set to print landscape even though the portrait grid was chosen.
    EXPECT_TRUE(s.landscape());
}

TEST_F(CalendarPrintoutTest, LandscapeSheetPutsDatesAcross)
{
    run(false, false);
    const Sheet s = readWorkbook();
    // Landscape turns the grid: rooms run down column 1 and dates run across row 3.
    EXPECT_EQ(cellText(s, 4, 1) + "|" + cellText(s, 5, 1) + "|" + cellText(s, 6, 1), QStringLiteral("R1|R2|R3"));
    EXPECT_EQ(cellText(s, 3, 4), QStringLiteral("2024-04-03 00:00:00"));
    EXPECT_EQ(s.effectiveStyle(3, 4).numFormat, QStringLiteral("dd/mm"));
    EXPECT_EQ(s.effectiveStyle(3, 4).align, HAlign::Center);
    EXPECT_EQ(cellText(s, 4, 3), QStringLiteral("(2) Cy "));
    EXPECT_EQ(s.effectiveStyle(5, 3).align, HAlign::Center);  // the continuation mark
    // Guest name cells carry no alignment of their own, unlike the continuation mark below them.
    EXPECT_EQ(s.effectiveStyle(4, 3).align, std::nullopt);
    EXPECT_TRUE(s.effectiveStyle(4, 1).border.value_or(false));
    EXPECT_TRUE(s.effectiveStyle(6, 2).border.value_or(false));
    EXPECT_EQ(cellText(s, 9, 1), QStringLiteral("Guest Phone Number"));
}

// The phone list ignores letter case and keeps accented letters after the
// plain alphabet; a stay on a room no longer listed still gives its phone.
TEST_F(CalendarPrintoutTest, PhoneListOrderIgnoresLetterCase)
{
    const QStringList surnames{QStringLiteral("Ávila"), QStringLiteral("baker"), QStringLiteral("Adams"),
                               QStringLiteral("BAKER"), QStringLiteral("aDAMS")};
    for (int i = 0; i < surnames.size(); ++i)
        stay(QDate(2024, 4, 2), QDate(2024, 4, 3), i == 0 ? 99 : 20,
             addClient(QStringLiteral("X"), surnames[i], QString(), QString::number(500 + i)), 1, 0);
    QStringList order;
    for (const auto& p : CalendarPrintoutReport::gather(db(), kFrom, kTo).phones)
        order << p.displayname + QLatin1Char('=') + p.phoneno;
    // Names that differ only in case keep the order their clients were added: 502 before 504, and
    // 501 before 503. "<Blank>" sorts first, and the accented name comes after every plain one.
    EXPECT_EQ(order.join(QLatin1Char(',')),
              QStringLiteral("<Blank>=333,Adams X=502,aDAMS X=504,baker X=501,BAKER X=503,Beta Ltd=222,Zed Amy=111,"
                             "Ávila X=500"));
}

TEST_F(CalendarPrintoutTest, WithoutRoomsThePhoneListStandsInRowThree)
{
    // With no rooms the grid takes no rows, so the phone heading moves up to row 3.
    db().execute(QStringLiteral("delete from room"));
    const auto data = CalendarPrintoutReport::gather(db(), kFrom, kTo);
    Sheet s;
    CalendarPrintoutReport::writeSheet(s, kFrom, kTo, true, data);
    EXPECT_EQ(cellText(s, 3, 1), QStringLiteral("Guest Phone Number"));
    EXPECT_EQ(cellText(s, 4, 1), QStringLiteral("<Blank>: 333"));
}

} // namespace
