/*
 * Tests the new-bookings notice on a fresh database that holds three rooms and two clients.
 * describeNewBookings turns booking IDs into text giving each booker, arrival date and rooms.
 * showNewBookings reads the waiting newbooking rows and shows that text in the dlgNewBooking
 * dialog, which each test answers through a ScriptedUi script. The fixture sets English (1033)
 * before building the database and again on teardown, so a test that switches language leaves no
 * trace for the next.
 */
#include "synch/NewBookingsNotice.h"

#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "app/UnreadRows.h"
#include "records/Booking.h"
#include "records/Guest.h"
#include "records/client.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Rooms 1 "Blue", 2 "Green", 3 "Red"; Ann Lee (client 1) and Acme (client 2).
class NewBookingsNoticeTest : public ::testing::Test {
protected:
    NewBookingsNoticeTest()
    {
        changeLanguage(1033, QString());
        database = folder.createDatabase();
        db().execute(QStringLiteral("insert into room (bbroomid, roomname) values (1, 'Blue'), (2, 'Green'), (3, 'Red')"));
        addClient(QStringLiteral("Ann"), QStringLiteral("Lee"), QString());
        // A client with only a company becomes key 2 and is named by its company, "Acme".
        addClient(QString(), QString(), QStringLiteral("Acme"));
    }
    ~NewBookingsNoticeTest() override { changeLanguage(1033, QString()); }

    Database& db() { return *database; }

    void addClient(const QString& first, const QString& surname, const QString& company)
    {
        client c;
        c.FirstName = first;
        c.Surname = surname;
        c.Company = company;
        c.update(db());
    }

    // The booker key is stored as MadeBy, and day is a day of February 2024. Each room gets one
    // Guest row in the order given. With isNew false the booking gets no newbooking row, so
    // showNewBookings does not see it.
    qint32 addBooking(qint32 bookerKey, int day, const QList<qint32>& rooms, bool isNew = true)
    {
        Booking b;
        b.MadeBy = bookerKey;
        b.FromDate = QDateTime(QDate(2024, 2, day), QTime(0, 0));
        b.update(db());
        for (qint32 room : rooms) {
            Guest g;
            g.BBBookingID = b.BBBookingID;
            g.BBRoomID = room;
            g.update(db());
        }
        if (isNew)
            db().execute(QStringLiteral("insert into newbooking (bbbookingid) values (?)"), {b.BBBookingID});
        return b.BBBookingID;
    }

    // Shows the notice and gives what the text box held; the dialog must appear.
    QString shownText()
    {
        QString seen;
        ScriptedUi ui;
        // The script reads the text box before clicking Close, and the dialog's result becomes the
        // modal's answer.
        ui.expectModal(QStringLiteral("dlgNewBooking"), [&](QDialog& d) {
            seen = namedChild<QPlainTextEdit>(d, "txtDisplay")->toPlainText();
            namedChild<QPushButton>(d, "cmdExit")->click();
            return d.result();
        });
        NewBookingsNotice::showNewBookings(db());
        return seen;
    }

    TestFolder folder;
    std::unique_ptr<Database> database;
};

TEST_F(NewBookingsNoticeTest, DescribesBookerArrivalAndRoomsAndSkipsVanishedBookings)
{
    // Rooms are passed as 3, 1, 2 and described as Red, Blue, Green, so they follow the order the
    // guest rows were added, not the room numbers.
    const qint32 first = addBooking(1, 5, {3, 1, 2});
    const qint32 roomless = addBooking(2, 29, {});
    // No client 9 exists.
    const qint32 orphan = addBooking(9, 7, {1});  // its booker is gone
    UnreadRows unread;
    // ID 77 has no booking row and the orphan has no booker, so neither appears. The roomless
    // booking still gets its name and arrival lines but no "Allocated to" line. This text ends its
    // lines with \r\n, whereas the dialog shows \n.
    EXPECT_EQ(NewBookingsNotice::describeNewBookings(db(), {first, 77, orphan, roomless}, unread),
              QStringLiteral("Client Name: Ann Lee\r\nArriving: 05/02/2024\r\n"
                             "Allocated to: Red\r\nAllocated to: Blue\r\nAllocated to: Green\r\n\r\n"
                             "Client Name: Acme\r\nArriving: 29/02/2024\r\n\r\n"));
}

// Rows another program wrote wrongly (SQLite keeps a value of any type in any
// column): a booker's name that is no text and an arrival that is no date are
// left empty, every booking is described, and the person is told once.
TEST_F(NewBookingsNoticeTest, WhatCannotBeReadIsLeftEmptyAndSaidOnce)
{
    addBooking(1, 5, {1});
    const qint32 noDate = addBooking(1, 6, {2});
    const qint32 noName = addBooking(2, 7, {3});
    // 'soon' cannot be read as a date, and the blob x'00ff' stored as a company cannot be read as
    // text.
    db().execute(QStringLiteral("update booking set fromdate = 'soon' where bbbookingid = ?"), {noDate});
    db().execute(QStringLiteral("update client set company = x'00ff' where bbclientid = 2"));
    QString seen;
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Some rows could not be read in full."));
    ui.expectModal(QStringLiteral("dlgNewBooking"), [&](QDialog& d) {
        seen = namedChild<QPlainTextEdit>(d, "txtDisplay")->toPlainText();
        return int(QDialog::Rejected);
    });
    NewBookingsNotice::showNewBookings(db());
    // An unreadable name shows as <Blank> and an unreadable date as nothing, yet all three
    // bookings are still listed.
    EXPECT_EQ(seen, QStringLiteral("Client Name: Ann Lee\nArriving: 05/02/2024\nAllocated to: Blue\n\n"
                                   "Client Name: Ann Lee\nArriving: \nAllocated to: Green\n\n"
                                   "Client Name: <Blank>\nArriving: 07/02/2024\nAllocated to: Red\n\n"));
    // A single message names each unreadable booking on its own line, and the last ID has no
    // newline after it.
    ASSERT_EQ(ui.messages().size(), 1u);
    const QString told = ui.messages().front().text;
    EXPECT_TRUE(told.contains(QStringLiteral("Booking ID %1\n").arg(noDate))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("Booking ID %1").arg(noName))) << told.toStdString();
}

TEST_F(NewBookingsNoticeTest, NothingWaitingShowsNothing)
{
    addBooking(1, 5, {1}, false);
    // The booking is not marked new, so with no dialog expected the call must open nothing.
    ScriptedUi ui;  // any dialog would fail the test
    NewBookingsNotice::showNewBookings(db());
}

TEST_F(NewBookingsNoticeTest, ListsAtMostTwentyAndSaysWhenMoreWait)
{
    struct Case {
        int waiting;
        bool note;
    } cases[] = {{20, false}, {21, true}, {23, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waiting);
        // Only the waiting rows are cleared. Bookings from earlier rounds stay in the database,
        // but only this round's rows are marked as waiting.
        db().execute(QStringLiteral("delete from newbooking"));
        // Bookers alternate between Ann Lee and Acme, day i+1 is the arrival, and rooms cycle
        // Blue, Green, Red. So i=0 gives Ann Lee, 01/02, Blue, and i=1 gives Acme, 02/02.
        for (int i = 0; i < c.waiting; ++i)
            addBooking(1 + i % 2, 1 + i, {1 + i % 3});
        const QString text = shownText();
        EXPECT_EQ(text.startsWith(QStringLiteral("Only first 20 bookings are shown.\n\nClient Name: ")), c.note) << text.left(80).toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Client Name: ")), 20);
        EXPECT_FALSE(text.contains(QLatin1Char('\r')));
        // In the order of the waiting rows: the first of this round comes first.
        EXPECT_TRUE(text.contains(QStringLiteral("Arriving: 01/02/2024\nAllocated to: Blue\n\nClient Name: Acme\nArriving: 02/02/2024")));
        // Showing the notice leaves the waiting rows to the caller.
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from newbooking")).toInt(), c.waiting);
    }
}

TEST_F(NewBookingsNoticeTest, CaptionsAndLabelsFollowTheLanguageAndEscCloses)
{
    addBooking(1, 5, {2});
    // 3082 selects Spanish, so captions, labels and the text-box labels must all come out in
    // Spanish.
    changeLanguage(3082, QString());
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgNewBooking"), [](QDialog& d) {
        auto* cmdExit = namedChild<QPushButton>(d, "cmdExit");
        auto* txtDisplay = namedChild<QPlainTextEdit>(d, "txtDisplay");
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Reservas nuevas"));
        EXPECT_EQ(namedChild<QLabel>(d, "lblBookingsReceivedNarr")->text(),
                  QStringLiteral("Este cuadro muestra las reservas nuevas recibidas del servidor de Quorvel."));
        EXPECT_EQ(cmdExit->text(), QStringLiteral("Cerrar"));
        EXPECT_TRUE(cmdExit->isDefault());
        EXPECT_TRUE(txtDisplay->isReadOnly());
        EXPECT_EQ(txtDisplay->toPlainText(),
                  QStringLiteral("Nombre del cliente: Ann Lee\nLlegada: 05/02/2024\nAsignada a: Green\n\n"));
        // A switch of language while it is open re-captions it.
        LanguageNotifier::instance().notify(1033, QStringLiteral("English"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("New bookings"));
        EXPECT_EQ(cmdExit->text(), QStringLiteral("Close"));
        // Esc closes it as the Close button would.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &esc);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    NewBookingsNotice::showNewBookings(db());
}

} // namespace
