#pragma once

#include "app/AppContext.h"
#include "clients/ClientHooks.h"
#include "platform/Database.h"
#include "support/TestFolder.h"

#include <QDate>
#include <QString>
#include <functional>

class QDialog;
class QTableWidget;
#include <gtest/gtest.h>

// A bare context that tells the test when the dialogs redraw the calendar.
class WatchedContext : public AppContext {
public:
    void drawCalendar() override
    {
        ++draws;
        if (onDraw)
            onDraw();
    }
    int draws = 0;
    std::function<void()> onDraw;
};

// A delivered database in a temporary program folder, handed to a bare
// context that counts its calendar drawings, with helpers that write clients, bookings, accounts and ledger rows.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    Database& db() { return main.DB(); }

    struct NewClient {
        QString type = QStringLiteral("I");
        QString first = {};
        QString surname = {};
        QString company = {};
        QString phone = {};
        QString email = {};
        QString active = QStringLiteral("Y");
        QString add1 = {};
        QString add2 = {};
        QString vat = {};
        qint16 rateSheet = 0;
    };
    qint32 addClient(const NewClient& c);
    qint32 addPerson(const QString& first, const QString& surname) { return addClient({.first = first, .surname = surname}); }
    qint32 addExtra(qint32 clientID, const QString& type, const QString& value);
    qint32 addAccount(qint32 invoiceTo, const QString& status = QStringLiteral("O"), const QString& reference = {});
    // A booking from..to made by madeBy on account, with one room per guest client.
    qint32 addBooking(qint32 madeBy, const QDate& from, int nights, qint32 accountID = 0);
    qint32 addGuest(qint32 bookingID, qint32 roomID, qint32 clientID, qint32 client2ID = 0);
    void addNight(qint32 bookingID, qint32 roomID, const QDate& night, double rate);
    qint32 addTran(qint32 clientID, const QDate& date, const QString& type, qint32 no, double amount,
                   const QString& reference = {});
    int count(const QString& sql, const QVariantList& params = {});

    TestFolder folder;
    WatchedContext main;
};

// In the client history window: the client found by surname clicked, and the
// list of its bookings.
QTableWidget* historyOfClient(QDialog& history, const QString& surname);
