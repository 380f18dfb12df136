/*
 * Shared gtest fixture for the calendar tool tests. Each test gets a TestFolder whose created
 * database is handed to a CountingContext, plus helpers that write rows with plain SQL, so no
 * record class is involved in the setup. The constructor sets language 1033 before the database is
 * attached and the destructor sets it again, so a test that switches language leaves none behind.
 * addClient, addBooking and addNote return the inserted row's id, which later helpers take as
 * keys.
 */
#pragma once

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "platform/Database.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

// A bare context that counts its calendar redraws.
class CountingContext : public AppContext
{
public:
    int redraws = 0;
    void drawCalendar() override { ++redraws; }
};

// A delivered database in a temporary program folder (clock at 2024-01-15 10:00)
// with writers for rooms, clients, bookings and day notes.
class ToolsTest : public ::testing::Test
{
protected:
    // The language is set before the database is handed over, so anything main loads from it
    // starts in 1033.
    ToolsTest()
    {
        changeLanguage(1033, QString());
        main.setDB(folder.createDatabase());
    }
    ~ToolsTest() override { changeLanguage(1033, QString()); }

    Database& db() { return main.DB(); }

    // The type is named "Type <id>"; rate scheme "1" unless given.
    void addRoomType(qint32 id, int maxAdults, const QString& rateScheme = QStringLiteral("1"))
    {
        db().execute(QStringLiteral("insert into roomtype (bbrtid, rtname, ratescheme, maxadults) values (?, ?, ?, ?)"),
                     {id, QStringLiteral("Type %1").arg(id), rateScheme, maxAdults});
    }
    void addRoom(qint32 id, const QString& name, qint32 roomType = 0, int orderBy = 0)
    {
        db().execute(QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values (?, ?, ?, ?)"),
                     {id, roomType, name, orderBy});
    }
    qint32 addClient(const QString& first, const QString& surname, const QString& title = QString())
    {
        db().execute(QStringLiteral("insert into client (title, firstname, surname) values (?, ?, ?)"),
                     {title, first, surname});
        // The new row's id is narrowed to qint32, the type the other helpers take as keys.
        return qint32(db().lastInsertId());
    }
    // A booking from arrival for nights nights with one room per (room, client, adults).
    struct Leg {
        qint32 room;
        qint32 client = 0;
        int adults = 2;
    };
    // Both dates are at midnight and the end is arrival plus nights: 2024-01-15 for 3 nights ends
    // 2024-01-18 00:00. The status defaults to "C".
    qint32 addBooking(const QDate& arrival, int nights, const QList<Leg>& legs,
                      const QString& status = QStringLiteral("C"))
    {
        db().execute(QStringLiteral("insert into booking (fromdate, todate, status) values (?, ?, ?)"),
                     {QDateTime(arrival, QTime(0, 0)), QDateTime(arrival.addDays(nights), QTime(0, 0)), status});
        // Read before the guest inserts, which would change lastInsertId.
        const qint32 booking = qint32(db().lastInsertId());
        for (const Leg& l : legs)
            db().execute(QStringLiteral("insert into guest (bbbookingid, bbroomid, bbclientid, noadults) "
                                        "values (?, ?, ?, ?)"),
                         {booking, l.room, l.client, l.adults});
        return booking;
    }
    qint32 addNote(int line, const QDate& from, const QDate& to, const QString& text)
    {
        db().execute(QStringLiteral("insert into event (eventindex, fromdate, todate, eventnote) values (?, ?, ?, ?)"),
                     {line, QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0)), text});
        return qint32(db().lastInsertId());
    }
    // The scalar result is read as an int, for COUNT queries and the like.
    int count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toInt(); }

    // The button is found by its object name and clicked as a user would.
    static void click(QDialog& d, const char* name) { namedChild<QPushButton>(d, name)->click(); }

    // Members are destroyed in reverse order, so main, which holds the database, goes before the
    // folder that made it.
    TestFolder folder;
    CountingContext main;
};
