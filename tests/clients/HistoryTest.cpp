/*
 * Checks a client's booking history from the query through to the window. clientHistory returns
 * one entry per booking the person took part in, ordered by arrival, with each booking's key,
 * leaving date and total of its nightly room rates. The dlgClientHistory window fills a table from
 * that list after a client is searched, opens a booking on double-click and copies the list as
 * text. The copied text is built by historyClipboardText. ScriptedUi queues the dialog's actions
 * and the expected messages before initialise runs, and each lambda drives the dialog while it is
 * open. A booking whose nightly rate cannot be read stays listed, with no total and readInFull
 * false.
 */
#include "ClientFixture.h"

#include "clients/ClientHistory.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

namespace {

using HistoryTest = ClientTest;

// Reduces a history to its booking keys in list order, so one comparison checks both which
// bookings are listed and how they are ordered.
QList<qint32> keysOf(const QList<HistoryBooking>& list)
{
    QList<qint32> keys;
    for (const HistoryBooking& h : list)
        keys << h.BBBookingID;
    return keys;
}

TEST_F(HistoryTest, EveryRoleListsABookingOnceByArrivalWithItsRoomsTotal)
{
    const qint32 ana = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    const qint32 bob = addPerson(QStringLiteral("Bob"), QStringLiteral("Lee"));
    const qint32 anaAccount = addAccount(ana);
    // Booker, invoiced client and guest of the same booking: listed once.
    const qint32 all = addBooking(ana, QDate(2024, 5, 1), 2, anaAccount);
    addGuest(all, 1, ana);
    // Two nights at 50 and 50.5 give the total of 100.5 expected for this booking.
    addNight(all, 1, QDate(2024, 5, 1), 50);
    addNight(all, 1, QDate(2024, 5, 2), 50.5);
    // Invoiced only, two rooms.
    const qint32 invoiced = addBooking(bob, QDate(2024, 4, 1), 1, anaAccount);
    addGuest(invoiced, 1, bob);
    addGuest(invoiced, 2, bob);
    // Rates are summed across rooms: 40 for room 1 plus 60 for room 2 gives the total of 100.
    addNight(invoiced, 1, QDate(2024, 4, 1), 40);
    addNight(invoiced, 2, QDate(2024, 4, 1), 60);
    // Second guest only, no nightly rates; same arrival as the first.
    const qint32 second = addBooking(bob, QDate(2024, 5, 1), 3);
    // The fourth argument makes Ana the second guest. With no nights added, this booking's total
    // must come out as 0.0 rather than empty.
    addGuest(second, 3, bob, ana);
    // Booker of a booking without rooms: not listed.
    addBooking(ana, QDate(2024, 1, 1), 1);
    addBooking(bob, QDate(2024, 6, 1), 1);  // not Ana's

    const QList<HistoryBooking> list = clientHistory(db(), ana);
    // Ordered by arrival: invoiced (1 April) comes first, then the two 1 May bookings. The
    // expected order puts all, which was added first, before second.
    ASSERT_EQ(keysOf(list), (QList<qint32>{invoiced, all, second}));
    EXPECT_EQ(list[0].total, 100.0);
    EXPECT_EQ(list[1].total, 100.5);
    EXPECT_EQ(list[2].total, 0.0);
    // The leaving date does not depend on nightly rates: arrival on 1 May plus 3 nights gives 4
    // May.
    EXPECT_EQ(list[2].toDate, QDate(2024, 5, 4));
    // An unknown person key gives an empty list.
    EXPECT_TRUE(clientHistory(db(), 999).isEmpty());
}

TEST_F(HistoryTest, ClickingAClientListsItAndTheClipboardTextIsTabbedWithCRLF)
{
    const qint32 ana = addClient({.first = QStringLiteral("Ana"), .surname = QStringLiteral("Ruiz")});
    const qint32 b1 = addBooking(ana, QDate(2024, 5, 1), 2);
    addGuest(b1, 7, ana);
    addNight(b1, 7, QDate(2024, 5, 1), 50);
    addNight(b1, 7, QDate(2024, 5, 2), 50);
    const qint32 b2 = addBooking(ana, QDate(2024, 6, 10), 1);
    addGuest(b2, 8, ana);
    addNight(b2, 8, QDate(2024, 6, 10), 75.25);
    const qint32 lonely = addPerson(QStringLiteral("Bob"), QStringLiteral("Lonely"));
    qint32 openedRoom = 0;
    qint32 openedBooking = 0;
    // The hook records the room and booking that a double-click would open, so the test can check
    // them after the dialog closes.
    clientHooks().viewBooking = [&](AppContext&, qint32 room, qint32 booking) {
        openedRoom = room;
        openedBooking = booking;
    };

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientHistory"), [&](QDialog& d) {
        auto* clipboard = namedChild<QPushButton>(d, "cmdClipboard");
        // Searching for a person with no bookings leaves the table empty. Copying then shows no
        // message: only one message is scripted, and it is for the later copy.
        auto* bookings = historyOfClient(d, QStringLiteral("lon"));
        EXPECT_EQ(bookings->rowCount(), 0);
        clipboard->click();  // nothing to copy: no message
        historyOfClient(d, QStringLiteral("ruiz"));
        EXPECT_EQ(bookings->rowCount(), 2);
        // Column 4 holds the number of nights and column 5 the total, for example 75.25 for the
        // single night of b2.
        EXPECT_EQ(bookings->item(1, 5)->text(), QStringLiteral("75.25"));
        EXPECT_EQ(bookings->item(0, 4)->text(), QStringLiteral("2"));
        clipboard->click();
        bookings->selectRow(1);
        // Double-clicking row 1 must open b2 in room 8 through the hook.
        emit bookings->cellDoubleClicked(1, 1);
        return int(QDialog::Rejected);
    });
    ui.expectMessage(QStringLiteral("Client History is now on your clipboard."));
    ClientHistory history;
    // initialise returns only when the scripted dialog closes, so the hook and the clipboard are
    // checked afterwards.
    history.initialise(main);
    EXPECT_EQ(openedRoom, 8);
    EXPECT_EQ(openedBooking, b2);
    (void)lonely;
    // The text has a title with the key and name, a blank line, a tab-separated header and one
    // CRLF-ended line per booking. Leaving is arrival plus nights, so 1 May plus 2 nights is 03
    // May, and totals show two decimals.
    const QString expected =
        QStringLiteral("Client History for (%1) Ana Ruiz\r\n\r\n"
                       "Booking ID\tArrival\tLeaving\tNo.Nights\tTotal\r\n"
                       "%2\t01 May 2024\t03 May 2024\t2\t100.00\r\n"
                       "%3\t10 Jun 2024\t11 Jun 2024\t1\t75.25\r\n")
            .arg(ana)
            .arg(b1)
            .arg(b2);
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

// A booking with a damaged nightly rate (a text that is no number, or bytes)
// is still listed, its total empty and never a total that counts the rate as
// 0; the others keep theirs, and the person is told once.
TEST_F(HistoryTest, ABookingWithADamagedRateIsListedWithItsTotalEmpty)
{
    const qint32 ana = addClient({.first = QStringLiteral("Ana"), .surname = QStringLiteral("Ruiz")});
    const qint32 b1 = addBooking(ana, QDate(2024, 5, 1), 2);
    addGuest(b1, 7, ana);
    addNight(b1, 7, QDate(2024, 5, 1), 50);
    addNight(b1, 7, QDate(2024, 5, 2), 50);
    const qint32 b2 = addBooking(ana, QDate(2024, 6, 10), 2);
    addGuest(b2, 8, ana);
    addNight(b2, 8, QDate(2024, 6, 10), 75.25);
    addNight(b2, 8, QDate(2024, 6, 11), 10);
    // On each pass, b2's rate of 10 is replaced by one damaged value: a text that is no number, a
    // one-byte blob, or a text whose number overflows.
    for (const char* damaged : {"'abc'", "x'00'", "'1e999'"}) {
        db().execute(QStringLiteral("update dailyrate set roomrate = %1 where bbbookingid = ? and roomrate = 10")
                         .arg(QLatin1String(damaged)),
                     {b2});
        const QList<HistoryBooking> list = clientHistory(db(), ana);
        ASSERT_EQ(keysOf(list), (QList<qint32>{b1, b2})) << damaged;
        EXPECT_EQ(list[0].total, 100.0);
        EXPECT_TRUE(list[0].readInFull);
        // A nullopt total means the total could not be computed, which is distinct from 0.
        // readInFull false marks the row as damaged.
        EXPECT_EQ(list[1].total, std::nullopt) << damaged;
        EXPECT_FALSE(list[1].readInFull);
        // Restores any rate that is not an ordinary real back to 10, so each pass starts from an
        // intact b2. The comparison with 1e300 also catches a value stored as a huge real.
        db().execute(QStringLiteral("update dailyrate set roomrate = 10 "
                                    "where typeof(roomrate) <> 'real' or roomrate > 1e300"));
    }
    db().execute(QStringLiteral("update dailyrate set roomrate = 'abc' where bbbookingid = ? and roomrate = 10"),
                 {b2});

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientHistory"), [&](QDialog& d) {
        auto* bookings = historyOfClient(d, QStringLiteral("ruiz"));
        EXPECT_EQ(bookings->rowCount(), 2);
        EXPECT_EQ(bookings->item(0, 5)->text(), QStringLiteral("100.00"));
        EXPECT_EQ(bookings->item(1, 0)->text(), QString::number(b2));
        EXPECT_EQ(bookings->item(1, 4)->text(), QStringLiteral("2"));
        // The damaged booking keeps its key and night count but shows an empty total cell.
        EXPECT_EQ(bookings->item(1, 5)->text(), QString());
        return int(QDialog::Rejected);
    });
    ui.expectMessage(QStringLiteral("Some rows could not be read in full."));
    ClientHistory history;
    history.initialise(main);
    // The warning about damaged rows is shown once, and nothing else is shown.
    EXPECT_EQ(ui.messages().size(), 1u);
}

// historyClipboardText uses the title exactly as given. Each row's cells are joined by tabs even
// when a row has fewer cells than the five header columns.
TEST_F(HistoryTest, TheClipboardTitleOfAClientNoLongerOnFile)
{
    EXPECT_EQ(historyClipboardText(QStringLiteral("Unknown client"), {{QStringLiteral("1"), QStringLiteral("a")}}),
              QStringLiteral("Unknown client\r\n\r\nBooking ID\tArrival\tLeaving\tNo.Nights\tTotal\r\n1\ta\r\n"));
}

} // namespace
