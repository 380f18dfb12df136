#pragma once

#include "rates/RatesFixture.h"

#include "app/StatusLists.h"
#include "records/QVGroup.h"
#include "records/QVUser.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

// The rates establishment with a 25 % deposit, rooms 1 to 3 of a per-person
// room type (rate code 11: 100 for one adult, 80 each for two), the delivered
// statuses, and writers for clients, bookings, accounts, extras and payments.
class BookingTest : public RatesTest
{
protected:
    void SetUp() override
    {
        RatesTest::SetUp();
        db().execute(QStringLiteral("update bbsetup set depositpct = 25, fulldeposit = 'N'"));
        main.refreshBBSetup();
        roomType(1);
        mealPlanRate(11, 1, 1);
        rates({});
        room(1, 1, QStringLiteral("Rose"));
        room(2, 1, QStringLiteral("Lily"));
        room(3, 1, QStringLiteral("Iris"));
        loadStatuses(db());
    }

    qint32 addClient(const QString& first, const QString& surname, const QString& company = {}, int sheet = 0)
    {
        db().execute(QStringLiteral("insert into client (clienttype, firstname, surname, company, active, "
                                    "bbratesheetid) values ('I', ?, ?, ?, 'Y', ?)"),
                     {first, surname, company, sheet});
        return qint32(db().lastInsertId());
    }
    qint32 addBooking(qint32 madeBy, const QDate& from, int nights, const QString& status = QStringLiteral("W"),
                      qint32 account = 0, const QString& type = QStringLiteral("P"), const QString& source = QString())
    {
        db().execute(QStringLiteral("insert into booking (bookingtype, bookingdate, fromdate, todate, status, madeby, "
                                    "bbaccountid, source) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {type, QDateTime(QDate(2024, 1, 10), QTime(9, 30)), from, from.addDays(nights), status, madeBy,
                      account, source});
        return qint32(db().lastInsertId());
    }
    qint32 addLeg(qint32 booking, qint32 room, qint32 clientID, qint32 account = 0,
                  const QString& checkInOut = QString())
    {
        db().execute(QStringLiteral("insert into guest (bbbookingid, bbroomid, bbclientid, noadults, bbaccountid, "
                                    "checkinout) values (?, ?, ?, 2, ?, ?)"),
                     {booking, room, clientID, account, checkInOut});
        return qint32(db().lastInsertId());
    }
    qint32 addAccount(qint32 invoiceTo, const QString& status = QStringLiteral("O"))
    {
        db().execute(QStringLiteral("insert into account (invoiceto, status) values (?, ?)"), {invoiceTo, status});
        return qint32(db().lastInsertId());
    }
    void addExtra(qint32 guest, qint32 account, double price)
    {
        db().execute(QStringLiteral("insert into extra (bbguestid, qty, price, bbaccountid) values (?, 1, ?, ?)"),
                     {guest, price, account});
    }
    void addNight(qint32 booking, qint32 room, const QDate& night, double rate)
    {
        db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                    "values (?, ?, ?, ?)"),
                     {night, booking, room, rate});
    }
    void addPayment(qint32 account, double amount)
    {
        db().execute(QStringLiteral("insert into payment (bbaccountid, amount) values (?, ?)"), {account, amount});
    }
    int count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toInt(); }
    // Logs in a front-desk user (key 5) whose group may or may not cancel bookings.
    void logInDeskUser(bool cancelBooking)
    {
        QVGroup::remove(db());
        QVUser::remove(db());
        QVGroup group;
        group.GroupID = 1;
        group.GroupName = QStringLiteral("Desk");
        group.CancelBooking = cancelBooking;
        group.update(db());
        QVUser user;
        user.UserID = 5;
        user.UserName = QStringLiteral("zoe");
        user.Password = QStringLiteral("pw");
        user.GroupID = 1;
        user.update(db());
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgPassword"), [](QDialog& d) {
            auto* list = child<QComboBox>(d, "cboUserName");
            list->setCurrentIndex(list->findData(5));
            child<QLineEdit>(d, "txtPassword")->setText(QStringLiteral("pw"));
            child<QPushButton>(d, "cmdOK")->click();
            return d.result();
        });
        ASSERT_TRUE(main.enterPassword());
        ASSERT_EQ(main.getUser().UserID, 5);
    }

    template <typename W> static W* child(QDialog& d, const char* name) { return namedChild<W>(d, name); }
};

// Tom Berg's booking of Rose from 4 March 2024 for two nights.
class TomsStayTest : public BookingTest
{
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
        booking = addBooking(tom, arrival, 2);
        addLeg(booking, 1, tom);
    }

    qint32 tom = 0;
    qint32 booking = 0;
    const QDate arrival{2024, 3, 4};
};
