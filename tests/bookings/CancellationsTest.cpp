/*
 * Checks CancelLog copies and the cancellations window. The fixture cancels as the program does:
 * it copies the booking row with type B and each guest row with type G through
 * CancelLog::deleteRecord, then deletes the live rows and journals the deletion. Tests restore the
 * copies either directly or by double-clicking the window's grid, answering the scripted
 * questions. They then check the live tables, the deletion tables bookingdel and guestdel, and the
 * dblog journal. Covered are repeated cancellation, restoring a room that brings back its booking,
 * a copy removed while the list is open, a row that is still live, the double-booking check on
 * Exit, and column widths in two languages.
 */
#include "ToolsFixture.h"

#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "bookings/CancelLog.h"
#include "bookings/Cancellations.h"
#include "platform/Clock.h"
#include "records/DbLog.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace {

class CancellationsTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Smith"));
        // Sam's surname holds an apostrophe, which the list's filter is tested with.
        sam = addClient(QStringLiteral("Sam"), QStringLiteral("O'Neil"));
    }
    // What cancelling does: the copies first, then the journal and the deletion.
    void cancelBooking(qint32 booking, const QString& user = QStringLiteral("zoe"))
    {
        // Every copy is made while its live row still exists, because deleteRecord works from the
        // open recordset; the deletes come only after.
        Recordset b = db().query(QStringLiteral("select * from booking where bbbookingid = ?"), {booking});
        CancelLog::deleteRecord(db(), b, QStringLiteral("B"), user);
        Recordset g = db().query(QStringLiteral("select * from guest where bbbookingid = ?"), {booking});
        for (; !g.eof(); g.moveNext())
            CancelLog::deleteRecord(db(), g, QStringLiteral("G"), user);
        db().execute(QStringLiteral("delete from guest where bbbookingid = ?"), {booking});
        db().execute(QStringLiteral("delete from booking where bbbookingid = ?"), {booking});
        logDelete(db(), QStringLiteral("booking"), booking, 0);
    }
    // Cancels one room only: its guest row is copied, deleted and journaled, while its booking
    // stays live.
    void cancelRoom(qint32 guest)
    {
        Recordset g = db().query(QStringLiteral("select * from guest where bbguestid = ?"), {guest});
        CancelLog::deleteRecord(db(), g, QStringLiteral("G"), QStringLiteral("zoe"));
        db().execute(QStringLiteral("delete from guest where bbguestid = ?"), {guest});
        logDelete(db(), QStringLiteral("guest"), guest, 0);
    }
    // Joins the first row's fields with "|" and writes nulls as <null>, for example "2024-01-16
    // 08:00:00|zoe"; a query with no rows gives an empty string.
    QString row(const QString& sql, const QVariantList& params)
    {
        Recordset rs = db().query(sql, params);
        QStringList values;
        for (int i = 0; !rs.eof() && i < rs.fieldCount(); ++i)
            values << (rs.value(i).isNull() ? QStringLiteral("<null>") : rs.value(i).toString());
        return values.join(QLatin1Char('|'));
    }
    static int rowOf(QDialog& d, qint32 guest)
    {
        // Finds the grid row whose column 0 holds the guest key; indexOf gives -1 when the guest
        // is not listed.
        return int(column(d, "gdBookings", 0).indexOf(QString::number(guest)));
    }
    qint32 ann = 0, sam = 0;
};

TEST_F(CancellationsTest, ACopyKeepsEveryValueAndOneRowPerKey)
{
    const qint32 booking = addBooking(ann, {2024, 3, 4}, 2);
    db().execute(QStringLiteral("update booking set extbookingid = null, bookingid = 77, notes = 'n' where "
                                "bbbookingid = ?"),
                 {booking});
    const qint32 guest = addLeg(booking, 1, ann);
    // The rows are read before any cancellation, so the restored rows can be compared field by
    // field.
    const QString bookingBefore = row(QStringLiteral("select * from booking where bbbookingid = ?"), {booking});
    const QString guestBefore = row(QStringLiteral("select * from guest where bbguestid = ?"), {guest});
    cancelRoom(guest);
    // Restoring the room removes its copy; cancelling it again below must leave a single copy, not
    // two.
    EXPECT_TRUE(CancelLog::restoreGuest(db(), guest));
    // The fixed clock makes the newer copy's deldate recognisable in the check below.
    Clock::setNow(QDateTime(QDate(2024, 1, 16), QTime(8, 0)));
    cancelRoom(guest);  // cancelled again: one copy, the newer one
    EXPECT_EQ(count(QStringLiteral("select count(*) from guestdel where bbguestid = ?"), {guest}), 1);
    EXPECT_EQ(row(QStringLiteral("select deldate, deluser from guestdel"), {}),
              QStringLiteral("2024-01-16 08:00:00|zoe"));

    // The user passed to deleteRecord is stored as deluser, here "synch".
    cancelBooking(booking, QStringLiteral("synch"));
    EXPECT_EQ(row(QStringLiteral("select extbookingid, deluser from bookingdel"), {}), QStringLiteral("<null>|synch"));
    EXPECT_TRUE(CancelLog::restoreBooking(db(), booking));
    EXPECT_EQ(row(QStringLiteral("select * from booking where bbbookingid = ?"), {booking}), bookingBefore);
    EXPECT_EQ(journal(QStringLiteral("booking"), booking), QStringLiteral("U"));  // not "D"
    EXPECT_TRUE(CancelLog::restoreGuest(db(), guest));
    EXPECT_EQ(row(QStringLiteral("select * from guest where bbguestid = ?"), {guest}), guestBefore);
    // No copy: nothing inserted, nothing journaled.
    EXPECT_FALSE(CancelLog::restoreBooking(db(), 4242));
    // journal gives an empty string when the table has no entry for the key.
    EXPECT_EQ(journal(QStringLiteral("booking"), 4242), QString());
}

TEST_F(CancellationsTest, RestoringOneRoomOfACancelledTwoRoomBookingBringsItsHeaderAndNamesTheOther)
{
    const qint32 booking = addBooking(ann, {2024, 3, 4}, 2);
    const qint32 rose = addLeg(booking, 1, ann);
    const qint32 lily = addLeg(booking, 2, sam);
    const qint32 other = addBooking(sam, {2024, 5, 1}, 3);
    const qint32 iris = addLeg(other, 3, sam);
    cancelRoom(iris);  // only this room: its booking stays live
    // A later clock separates this cancellation from Iris's, so it lists first and column 7 shows
    // 11:00.
    Clock::setNow(QDateTime(QDate(2024, 1, 15), QTime(11, 0)));
    cancelBooking(booking);

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgCancellations"), [&](QDialog& d) {
        // Newest first; the two rooms of one cancellation in reverse order of copying.
        EXPECT_EQ(column(d, "gdBookings", 3), QStringList({"Lily", "Rose", "Iris"}));
        EXPECT_EQ(column(d, "gdBookings", 4), QStringList({"2024-03-04", "2024-03-04", "2024-05-01"}));
        // Column 6 shows the room's guest: Sam for Lily, although Ann booked it.
        EXPECT_EQ(column(d, "gdBookings", 6).at(0), QStringLiteral("Sam O'Neil"));
        EXPECT_EQ(column(d, "gdBookings", 7).at(0), QStringLiteral("2024-01-15 11:00"));
        auto* filter = child<QLineEdit>(d, "txtSearch");
        // The filter is lower-case and holds a quote, and still matches O'Neil, leaving Sam's two
        // rooms.
        filter->setText(QStringLiteral("o'n"));
        EXPECT_EQ(column(d, "gdBookings", 3), QStringList({"Lily", "Iris"}));
        filter->clear();

        auto* grid = child<QTableWidget>(d, "gdBookings");
        ui.expectMessage(QStringLiteral("Restore this booking?"), MsgAnswer::No);
        emit grid->cellDoubleClicked(rowOf(d, rose), 0);
        // Answering No restores nothing: no guest row exists.
        EXPECT_EQ(count(QStringLiteral("select count(*) from guest")), 0);

        // Restoring Rose brings back the booking header with it, and the message names Lily as the
        // room of that booking still cancelled.
        ui.expectMessage(QStringLiteral("Restore this booking?"), MsgAnswer::Yes)
            .expectMessage(QStringLiteral("This booking has been restored."))
            .expectMessage(QStringLiteral("following rooms still cancelled:\r\n\r\n\tLily\r\n\r\nPlease remember"));
        emit grid->cellDoubleClicked(rowOf(d, rose), 0);
        EXPECT_EQ(column(d, "gdBookings", 3), QStringList({"Lily", "Iris"}));

        ui.expectMessage(QStringLiteral("Restore this booking?"), MsgAnswer::Yes)
            .expectMessage(QStringLiteral("This booking has been restored."));  // no warning now
        // With the header already back, restoring Lily gives no warning.
        emit grid->cellDoubleClicked(rowOf(d, lily), 0);
        return int(QDialog::Rejected);  // the close box: no double-booking check
    });
    Cancellations().initialise(main);
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where bbbookingid = ?"), {booking}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbbookingid = ?"), {booking}), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bookingdel")), 0);
    // Only Iris's copy is left, since her own booking was never cancelled.
    EXPECT_EQ(count(QStringLiteral("select count(*) from guestdel")), 1);
    EXPECT_EQ(journal(QStringLiteral("booking"), booking), QStringLiteral("U"));
    EXPECT_EQ(journal(QStringLiteral("guest"), rose), QStringLiteral("U"));
}

// A room cancelled from a booking that stays live comes back to it although
// another of the booking's values cannot be read: only whether the booking is
// still there decides whether its copy is brought back.
TEST_F(CancellationsTest, ARoomIsRestoredToALiveBookingWithADamagedValue)
{
    const qint32 booking = addBooking(ann, {2024, 3, 4}, 2);
    addLeg(booking, 1, ann);
    const qint32 lily = addLeg(booking, 2, sam);
    cancelRoom(lily);
    // The deposit is made unreadable as a number on the live booking; the restore of Lily must not
    // depend on it.
    db().execute(QStringLiteral("update booking set deposit = 'abc' where bbbookingid = ?"), {booking});

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgCancellations"), [&](QDialog& d) {
        ui.expectMessage(QStringLiteral("Restore this booking?"), MsgAnswer::Yes)
            .expectMessage(QStringLiteral("This booking has been restored."));
        emit child<QTableWidget>(d, "gdBookings")->cellDoubleClicked(rowOf(d, lily), 0);
        return int(QDialog::Rejected);
    });
    Cancellations().initialise(main);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbbookingid = ?"), {booking}), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guestdel")), 0);
    // The restore leaves the damaged value as it was.
    EXPECT_EQ(row(QStringLiteral("select deposit from booking where bbbookingid = ?"), {booking}), QStringLiteral("abc"));
}

TEST_F(CancellationsTest, ACopyGoneSinceTheListWasReadIsReportedAndNothingIsRestored)
{
    const qint32 booking = addBooking(ann, {2024, 3, 4}, 2);
    const qint32 rose = addLeg(booking, 1, ann);
    cancelBooking(booking);
    // The journal is read as a string of table names and log types, so the end can show that the
    // failed restore wrote nothing to it.
    const QString journalBefore = row(QStringLiteral("select group_concat(tablename || logtype) from dblog"), {});
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgCancellations"), [&](QDialog& d) {
        // Another PC dealt with the copy of the room while this list was open.
        db().execute(QStringLiteral("delete from guestdel where bbguestid = ?"), {rose});
        ui.expectMessage(QStringLiteral("Restore this booking?"), MsgAnswer::Yes)
            .expectMessage(QStringLiteral("This booking could not be restored: its cancelled copy is no longer "
                                          "there."));
        // Rose is the only row, so row 0 is the room whose copy was just deleted.
        emit child<QTableWidget>(d, "gdBookings")->cellDoubleClicked(0, 0);
        EXPECT_EQ(ui.messages().back().title, QStringLiteral("Booking not restored"));
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Critical);
        EXPECT_TRUE(column(d, "gdBookings", 0).isEmpty());  // the list shows what is there now
        return int(QDialog::Rejected);
    });
    Cancellations().initialise(main);
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bookingdel")), 1);
    EXPECT_EQ(row(QStringLiteral("select group_concat(tablename || logtype) from dblog"), {}), journalBefore);
}

TEST_F(CancellationsTest, ALiveRowIsRefusedAndExitChecksForDoubleBookings)
{
    const qint32 booking = addBooking(ann, {2024, 3, 4}, 2);
    const qint32 rose = addLeg(booking, 1, ann);
    cancelRoom(rose);
    // Sam's booking of room 1 from 5 March overlaps Rose's two nights from 4 March, so it clashes
    // once Rose is back.
    const qint32 newer = addBooking(sam, {2024, 3, 5}, 2);
    addLeg(newer, 1, sam);
    // Restored on another PC meanwhile, then cancelled from there only in its copy.
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgCancellations"), [&](QDialog& d) {
        auto* grid = child<QTableWidget>(d, "gdBookings");
        // Rose goes back into the live guest table while her copy still stays in guestdel.
        db().execute(QStringLiteral("insert into guest (bbguestid, bbbookingid, bbroomid, bbclientid) "
                                    "values (?, ?, 1, ?)"),
                     {rose, booking, ann});
        ui.expectMessage(QStringLiteral("Restore this booking?"), MsgAnswer::Yes)
            .expectMessage(QStringLiteral("This booking is still live."));
        emit grid->cellDoubleClicked(0, 0);
        // The refused restore keeps the copy.
        EXPECT_EQ(count(QStringLiteral("select count(*) from guestdel")), 1);
        // The restored room clashes with the newer booking: the list opens on Exit.
        ui.expectModal(QStringLiteral("dlgDoubleBook"), [](QDialog& list) {
            // The double-booking list shows two rows.
            EXPECT_EQ(column(list, "gdDouble", 0).size(), 2);
            return int(QDialog::Rejected);
        });
        child<QPushButton>(d, "cmdExit")->click();
        return d.result();
    });
    Cancellations().initialise(main);
    // Leaving through the double-booking list keeps the database open.
    EXPECT_TRUE(main.hasDB());
}

// Every column of the list shows whole, in Spanish (longer headings) as in
// English, with a long client name: the window widens to its columns.
TEST_F(CancellationsTest, EveryColumnShowsWholeInBothLanguages)
{
    const qint32 long_ = addClient(QStringLiteral("Charlotte-Anne"), QStringLiteral("Worthington-Smythe"),
                                   QStringLiteral("Table Bay Shipping and Logistics"));
    const qint32 booking = addBooking(long_, {2024, 3, 4}, 2);
    addLeg(booking, 1, long_);
    // A user name with an accented letter is stored as deluser and shown in the list.
    cancelBooking(booking, QStringLiteral("Recepción"));
    for (const int language : {1033, 3082}) {
        // Each language is switched through the notifier before the window opens, so its headings
        // are in that language.
        LanguageNotifier::instance().notify(language, languageName(language));
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgCancellations"), [language](QDialog& d) {
            // The dialog is shown and events run so that the column sizes and the scroll bar are
            // laid out before they are measured.
            d.show();
            QApplication::processEvents();
            auto* grid = child<QTableWidget>(d, "gdBookings");
            int last = grid->columnCount() - 1;
            // Hidden trailing columns are skipped, so the check measures the last column that
            // shows.
            while (grid->isColumnHidden(last))
                --last;
            const QHeaderView* header = grid->horizontalHeader();
            // The right edge of the last visible column must lie within the viewport, so no column
            // is cut off.
            EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), grid->viewport()->width())
                << language;
            EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << language;
            return int(QDialog::Rejected);
        });
        Cancellations().initialise(main);
    }
    // English is switched back so that later tests see English text.
    LanguageNotifier::instance().notify(1033, languageName(1033));
}

} // namespace
