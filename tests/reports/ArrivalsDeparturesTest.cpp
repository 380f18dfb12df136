/*
 * Builds a small diary and checks the arrivals and departures report's tab-separated text and its
 * sheet, both fed from ArrivalsDeparturesReport::gather. The fixture gives two rooms and two
 * clients, with extra fields on Ann. Booking 1, from 1 to 3 March, holds both rooms and has notes
 * with a line break. Two stays by Bob from 20 February either leave on 1 March or run past the
 * whole range. The expected output shows which day blocks appear, their column sets and how guest
 * counts, notes and extras are written.
 */
#include "ReportFixture.h"

#include "platform/Sheet.h"
#include "reports/ArrivalsDeparturesReport.h"
#include "reports/ReportText.h"

namespace {

class ArrivalsDeparturesTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        addRoom(1, QStringLiteral("Rose"), 2);
        addRoom(2, QStringLiteral("Oak"), 1);
        // The empty third argument leaves that client field blank.
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"), {}, QStringLiteral("0123 456"),
                        QStringLiteral("ann@x.org"));
        bob = addClient(QStringLiteral("Bob"), QStringLiteral("Hay"), {}, QStringLiteral("0999"),
                        QStringLiteral("bob@x.org"));
        // A value with trailing blanks and an empty value, so the expected Additional text
        // "Irish,, Golf" pins down how extras are trimmed and joined.
        addExtra(ann, QStringLiteral("N"), QStringLiteral("Irish  "));
        addExtra(ann, QStringLiteral("O"), QString());
        addExtra(ann, QStringLiteral("S"), QStringLiteral("Golf"));
        BookingSpec b = stay(QDate(2024, 3, 1), QDate(2024, 3, 3), ann);
        // The CRLF in the notes comes out as "cot / please", so it cannot split a report line.
        b.notes = QStringLiteral("cot\r\nplease");
        const qint32 two = addBooking(b);
        // Two adults and one child give the "2+1" in No Guests; the Oak guest, with no counts
        // given, shows a plain "2".
        const qint32 g = addGuest(two, 1, ann, 2, 1, 0);
        // The second guest is set by a direct update, which gives the "2nd Guest" column its "Bob
        // Hay".
        db().execute(QStringLiteral("update guest set bbclient2id = ? where bbguestid = ?"), {bob, g});
        addGuest(two, 2, bob);
        // Leaves on 1 March, so it shows only in that day's departure block, as booking 2 with
        // empty notes.
        addGuest(addBooking(stay(QDate(2024, 2, 20), QDate(2024, 3, 1), bob)), 1, bob, 1);
        addGuest(addBooking(stay(QDate(2024, 2, 20), QDate(2024, 3, 10), bob)), 2, bob, 1);  // spans all
    }

    void addExtra(qint32 client, const QString& type, const QString& value)
    {
        db().execute(QStringLiteral("insert into clientextra (bbclientid, fieldtype, fieldvalue) values (?, ?, ?)"),
                     {client, type, value});
    }

    qint32 ann = 0, bob = 0;
};

TEST_F(ArrivalsDeparturesTest, DayBlocksInTheText)
{
    const QDate from(2024, 3, 1), to(2024, 3, 3);
    ReportText text;
    // Blocks appear only for days with movements: arrivals and departures on 1 March, departures
    // alone on 3 March and nothing on 2 March. Each block ends with an empty line, and Oak sorts
    // before Rose although Rose is room 1.
    ArrivalsDeparturesReport::writeText(text, from, to, ArrivalsDeparturesReport::gather(db(), from, to));
    EXPECT_EQ(text.used(),
              crlf({QStringLiteral("Arrivals for 01/03/2024"),
                    QStringLiteral("Room Name\tGuest Name\t2nd Guest\tNo Guests\tBooking ID\tNotes\tAdditional"),
                    QStringLiteral("Oak\tBob Hay\t\t2\t1\tcot / please\t"),
                    QStringLiteral("Rose\tAnn Lee\tBob Hay\t2+1\t1\tcot / please\tIrish,, Golf"),
                    QString(),
                    QStringLiteral("Departures for 01/03/2024"),
                    QStringLiteral("Room Name\tGuest Name\t2nd Guest\tNo Guests\tBooking ID\tNotes"),
                    QStringLiteral("Rose\tBob Hay\t\t1\t2\t"),
                    QString(),
                    QStringLiteral("Departures for 03/03/2024"),
                    QStringLiteral("Room Name\tGuest Name\t2nd Guest\tNo Guests\tBooking ID\tNotes"),
                    QStringLiteral("Oak\tBob Hay\t\t2\t1\tcot / please"),
                    QStringLiteral("Rose\tAnn Lee\tBob Hay\t2+1\t1\tcot / please"),
                    QString()}));
}

TEST_F(ArrivalsDeparturesTest, SheetRowsOfTheBlocks)
{
    const QDate day(2024, 3, 1);
    Sheet s;
    ArrivalsDeparturesReport::writeSheet(s, day, day, ArrivalsDeparturesReport::gather(db(), day, day));
    // Row 1 holds the arrivals title and row 3 its headings, the Oak and Rose rows are 4 and 5,
    // and the departures block starts at row 8.
    EXPECT_EQ(cellText(s, 1, 1), QStringLiteral("Arrivals for 01/03/2024"));
    EXPECT_EQ(s.effectiveStyle(1, 1).fontSize, 12.0);
    EXPECT_EQ(cellText(s, 3, 5) + "|" + cellText(s, 3, 12), QStringLiteral("BookingID|Email 2"));
    EXPECT_TRUE(s.effectiveStyle(3, 12).bold.value_or(false));
    EXPECT_EQ(cellText(s, 5, 4), QStringLiteral("2+1"));
    EXPECT_EQ(s.cell(4, 4)->kind, CellKind::Number);
    EXPECT_EQ(cellText(s, 5, 7), QStringLiteral("2"));
    // Phone numbers stay text, so a leading zero or a space, as in "0999" and "0123 456", survives
    // in the sheet.
    EXPECT_EQ(cellText(s, 5, 9), QStringLiteral("0123 456"));
    EXPECT_EQ(s.cell(5, 9)->kind, CellKind::Text);
    EXPECT_EQ(cellText(s, 5, 11), QStringLiteral("0999"));
    EXPECT_EQ(cellText(s, 8, 1), QStringLiteral("Departures for 01/03/2024"));
    EXPECT_EQ(cellText(s, 10, 6), QStringLiteral("Notes"));
    // The departure headings stop at Notes in column 6, one column short of the arrival headings.
    EXPECT_EQ(s.cell(10, 7), nullptr);
    EXPECT_EQ(cellText(s, 11, 2), QStringLiteral("Bob Hay"));
    // Row 11 is the only departure row, so nothing is written after it.
    EXPECT_EQ(s.rowCount(), 11);
}

} // namespace
