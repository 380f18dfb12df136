/*
 * A test fixture that builds a frmMain over a fresh database from TestFolder and seeds it with two
 * room types and three rooms. It gives tests helpers to find the window's controls by object name,
 * press buttons as a person would, map nights and rooms to grid cells, and insert clients and
 * bookings. SetUp resets the shared mainWindowSeams before making the window, and TearDown resets
 * it again after destroying the window, so a seam that one test replaces is not in force in the
 * next test. Each booking is a booking row followed by a guest row that ties it to a room and a
 * client.
 */
#pragma once

#include "calendar/BookingPanel.h"
#include "calendar/CalendarGrid.h"
#include "calendar/CalendarView.h"
#include "calendar/EventData.h"
#include "calendar/MainWindowSeams.h"
#include "calendar/frmMain.h"
#include "support/NamedChild.h"
#include "support/TestFolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

// A main window on a small diary of our own: three rooms, the clock on
// Monday 15 January 2024, so the calendar starts on Monday 8 January.
class CalendarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seams are cleared before the window exists, so no seam left over from an earlier
        // test is in force while it is set up.
        mainWindowSeams() = MainWindowSeams();
        main = std::make_unique<frmMain>();
        main->setDB(folder.createDatabase());
        db().execute(QStringLiteral("insert into roomtype (bbrtid, rtname) values (1, 'Double'), (2, 'Twin')"));
        // Iris has room type 0, for which no roomtype row is inserted.
        db().execute(QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values "
                                    "(11, 1, 'Rose', 1), (12, 2, 'Lily', 2), (13, 0, 'Iris', 3)"));
        main->resize(1280, 760);
        main->enterPassword();
    }
    void TearDown() override
    {
        // The window is destroyed before the seams are cleared, which is the reverse of SetUp's
        // order.
        main.reset();
        mainWindowSeams() = MainWindowSeams();
    }

    Database& db() { return main->DB(); }
    // The main window's controls, found by their names as a person finds them.
    template <typename W> W* control(const char* name) const { return namedChild<W>(*main, name); }
    BookingPanel& panel() const { return main->bookingPanel(); }
    QDateEdit* dpInDate() const { return control<QDateEdit>("dpInDate"); }
    QDateEdit* dpLeaving() const { return control<QDateEdit>("dpLeaving"); }
    QLineEdit* txtNights() const { return control<QLineEdit>("txtNights"); }
    QListWidget* lstRooms() const { return control<QListWidget>("lstRooms"); }
    QLabel* lblOut() const { return control<QLabel>("lblOut"); }
    QPushButton* cmdBook() const { return control<QPushButton>("cmdBook"); }
    QPushButton* cmdQuote() const { return control<QPushButton>("cmdQuote"); }
    QToolButton* cmdCloseBox() const { return control<QToolButton>("cmdCloseBox"); }
    // Presses a button of the window as a person does: one that shows and is enabled.
    void press(const char* name)
    {
        QAbstractButton* button = control<QAbstractButton>(name);
        // ASSERT_ returns from this helper on failure, so a hidden or disabled button is never
        // clicked. The calling test goes on unless it checks for a fatal failure.
        ASSERT_FALSE(button->isHidden()) << name << " is hidden";
        ASSERT_TRUE(button->isEnabled()) << name << " is disabled";
        button->click();
    }
    QPlainTextEdit* txtDetails() const { return control<QPlainTextEdit>("txtDetails"); }
    CalendarGrid& grid() { return main->calendarView().grid(); }
    static QDate jan(int day) { return QDate(2024, 1, day); }
    // Grid column of a night and grid row of a room (1 Rose, 2 Lily, 3 Iris).
    int col(const QDate& night) const { return static_cast<int>(main->calendarView().fromDate().daysTo(night)) + 1; }
    // row(1) is 3, which leaves rows 1 and 2 above the first room. For example, the event test
    // uses row 1 for the weekday line.
    static int row(int room) { return room + 2; }

    qint32 client(const QString& first, const QString& surname, const QString& title = {},
                  const QString& phone = {})
    {
        db().execute(QStringLiteral("insert into client (title, firstname, surname, phoneno) values (?, ?, ?, ?)"),
                     {title, first, surname, phone});
        // lastInsertId gives the new client's key, narrowed to qint32.
        return static_cast<qint32>(db().lastInsertId());
    }
    qint32 book(qint32 room, const QDate& from, int nights, const QString& status = QStringLiteral("C"),
                qint32 clientID = 0, int adults = 2, int child1 = 0, int child2 = 0, const QString& notes = {},
                const QString& source = {}, const QString& checkInOut = {})
    {
        // A client id of 0 makes a fresh John Smith client for each booking, so bookings never
        // share a client unless one is passed in.
        if (clientID == 0)
            clientID = client(QStringLiteral("John"), QStringLiteral("Smith"));
        db().execute(QStringLiteral("insert into booking (fromdate, todate, status, notes, source) "
                                    "values (?, ?, ?, ?, ?)"),
                     {from.startOfDay(), from.addDays(nights).startOfDay(), status, notes, source});
        // The key is read right after the booking insert, before the guest insert replaces
        // lastInsertId.
        const qint64 booking = db().lastInsertId();
        db().execute(QStringLiteral("insert into guest (bbbookingid, bbroomid, bbclientid, noadults, child1, child2, "
                                    "checkinout) values (?, ?, ?, ?, ?, ?, ?)"),
                     {booking, room, clientID, adults, child1, child2, checkInOut});
        return static_cast<qint32>(booking);
    }

    // It is declared before main, so it is destroyed after the window, since members are destroyed
    // in reverse order.
    TestFolder folder;
    std::unique_ptr<frmMain> main;
};
