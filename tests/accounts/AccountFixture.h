#pragma once

#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "records/Account.h"
#include "records/Booking.h"
#include "records/ClientTran.h"
#include "records/Extra.h"
#include "records/Guest.h"
#include "records/Payment.h"
#include "support/TestFolder.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A fresh delivered database and small builders for the rows an account
// gathers: bookings with their rooms and nights, extras, payments and ledger rows.
class AccountTest : public ::testing::Test {
protected:
    AccountTest() : db(folder.createDatabase()) {}

    static QDateTime day(int d, int hour = 0) { return QDateTime(QDate(2024, 3, d), QTime(hour, 0)); }

    qint32 account(qint32 client, const QString& status = QStringLiteral("O"))
    {
        Account a;
        a.InvoiceTo = client;
        a.Status = status;
        a.VatCode = 1;
        a.update(*db);
        return a.BBAccountID;
    }

    Account fetched(qint32 key)
    {
        Account a;
        EXPECT_TRUE(a.fetch(*db, key));
        return a;
    }

    qint32 booking(qint32 accountKey, qint32 client = 1)
    {
        Booking b;
        b.MadeBy = client;
        b.BBAccountID = accountKey;
        b.FromDate = day(1);
        b.ToDate = day(3);
        b.Status = QStringLiteral("C");
        b.update(*db);
        return b.BBBookingID;
    }

    // A booked room; roomAccount is its own account (0: none).
    qint32 guest(qint32 bookingKey, qint32 roomKey = 1, qint32 roomAccount = 0)
    {
        Guest g;
        g.BBBookingID = bookingKey;
        g.BBRoomID = roomKey;
        g.BBAccountID = roomAccount;
        g.update(*db);
        return g.BBGuestID;
    }

    qint32 roomAccountOf(qint32 guestKey)
    {
        Guest g;
        EXPECT_TRUE(g.fetch(*db, guestKey));
        return g.BBAccountID;
    }

    void night(qint32 bookingKey, qint32 roomKey, int d, double rate)
    {
        db->execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) values(?,?,?,?)"),
                    {day(d), bookingKey, roomKey, rate});
    }

    qint32 extra(qint32 guestKey, qint32 accountKey, int d = 2, double qty = 1, double price = 10)
    {
        Extra e;
        e.BBGuestID = guestKey;
        e.BBAccountID = accountKey;
        e.ExtraDate = day(d);
        e.Qty = qty;
        e.Price = price;
        e.update(*db);
        return e.BBExtraID;
    }

    Payment payment(qint32 accountKey, int paidDay, double amount, const QString& reference = QString())
    {
        Payment p;
        p.BBAccountID = accountKey;
        p.CreateDate = Clock::now();
        p.CreateUser = QStringLiteral("desk");
        p.PaymentDate = day(paidDay);
        p.PaymentType = QStringLiteral("1");
        p.Reference = reference;
        p.Amount = amount;
        p.update(*db);
        return p;
    }

    qint32 ledger(qint32 client, double amount, const QString& type = QStringLiteral("JNL"), qint32 number = 0)
    {
        ClientTran t;
        t.BBClientID = client;
        t.TranDate = day(1);
        t.TranType = type;
        t.TranNo = number;
        t.Amount = amount;
        t.update(*db);
        return t.BBClientTranID;
    }

    // The client's ledger as "amount:matched" in key order.
    QStringList ledgerOf(qint32 client)
    {
        QStringList rows;
        for (Recordset rs = db->query(
                 QStringLiteral("select amount, matched from clienttran where bbclientid = ? order by bbclienttranid"),
                 {client});
             !rs.eof(); rs.moveNext())
            rows << QStringLiteral("%1:%2").arg(rs.getDouble(QStringLiteral("amount"))).arg(rs.getInt(QStringLiteral("matched")));
        return rows;
    }

    // Journal rows as "type table key", in order.
    QStringList journal()
    {
        QStringList rows;
        for (Recordset rs = db->query(QStringLiteral("select * from dblog order by logid")); !rs.eof(); rs.moveNext())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(rs.getText(QStringLiteral("logtype")), rs.getText(QStringLiteral("tablename")))
                        .arg(rs.getInt(QStringLiteral("bbtableid")));
        return rows;
    }

    int count(const QString& table) { return db->scalar(QStringLiteral("select count(*) from ") + table).toInt(); }

    TestFolder folder;
    std::unique_ptr<Database> db;
};
