/*
 * Fills the client tests' database through the record classes: each add helper sets one record's
 * fields, calls update on the test database and returns the record's id field, which later helpers
 * take as keys. SetUp gives every test a fresh database in a TestFolder and resets the client
 * hooks so that only the program's own rule for empty accounts is live. historyOfClient drives the
 * client history window's search into showing one client's bookings.
 */
#include "ClientFixture.h"

#include "clients/ucClientSearch.h"
#include "support/NamedChild.h"

#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>

#include "accounts/AccountValidator.h"
#include "records/Account.h"
#include "records/Booking.h"
#include "records/ClientExtra.h"
#include "records/ClientTran.h"
#include "records/DailyRate.h"
#include "records/Guest.h"
#include "records/client.h"

void ClientTest::SetUp()
{
    main.setDB(folder.createDatabase());
    // Only the program's own rule for empty accounts: the other windows are the tests' to fill
    // (the test program puts every registration back after each test).
    clientHooks() = ClientHooks();
    // Tests such as AnOpenAccountWithNothingOnItIsClosedBeforeShowing depend on this rule being
    // the real one.
    clientHooks().closeEmptyAccountsForClient = closeEmptyAccountsForClient;
}

qint32 ClientTest::addClient(const NewClient& n)
{
    client c;
    c.ClientType = n.type;
    c.FirstName = n.first;
    c.Surname = n.surname;
    c.Company = n.company;
    c.PhoneNo = n.phone;
    c.Email = n.email;
    c.Active = n.active;
    c.BBRateSheetID = n.rateSheet;
    c.Add1 = n.add1;
    c.Add2 = n.add2;
    c.VatNo = n.vat;
    // Creation fields are fixed so the rows never depend on the clock.
    c.CreatedOn = QStringLiteral("S");
    c.DateCreated = QDateTime(QDate(2023, 5, 1), QTime(9, 30));
    c.update(db());
    return c.BBClientID;
}

qint32 ClientTest::addExtra(qint32 clientID, const QString& type, const QString& value)
{
    ClientExtra e;
    e.BBClientID = clientID;
    e.FieldType = type;
    e.FieldValue = value;
    e.update(db());
    return e.BBClientExtraID;
}

qint32 ClientTest::addAccount(qint32 invoiceTo, const QString& status, const QString& reference)
{
    Account a;
    a.InvoiceTo = invoiceTo;
    a.Status = status;
    a.Reference = reference;
    a.update(db());
    return a.BBAccountID;
}

qint32 ClientTest::addBooking(qint32 madeBy, const QDate& from, int nights, qint32 accountID)
{
    Booking b;
    b.MadeBy = madeBy;
    b.FromDate = QDateTime(from, QTime(0, 0));
    // The dates are at midnight and the end is from plus nights.
    b.ToDate = QDateTime(from.addDays(nights), QTime(0, 0));
    b.BBAccountID = accountID;
    // Every booking gets status W and type P; tests vary only the client, dates and account.
    b.Status = QStringLiteral("W");
    b.BookingType = QStringLiteral("P");
    b.update(db());
    return b.BBBookingID;
}

qint32 ClientTest::addGuest(qint32 bookingID, qint32 roomID, qint32 clientID, qint32 client2ID)
{
    Guest g;
    g.BBBookingID = bookingID;
    g.BBRoomID = roomID;
    g.BBClientID = clientID;
    g.BBClient2ID = client2ID;
    // Two adults on every guest row.
    g.NoAdults = 2;
    g.update(db());
    return g.BBGuestID;
}

void ClientTest::addNight(qint32 bookingID, qint32 roomID, const QDate& night, double rate)
{
    DailyRate d;
    d.BBBookingID = bookingID;
    d.BBRoomID = roomID;
    d.CalDate = QDateTime(night, QTime(0, 0));
    d.RoomRate = rate;
    d.update(db());
}

qint32 ClientTest::addTran(qint32 clientID, const QDate& date, const QString& type, qint32 no, double amount,
                           const QString& reference)
{
    ClientTran t;
    t.BBClientID = clientID;
    t.TranDate = QDateTime(date, QTime(0, 0));
    t.TranType = type;
    t.TranNo = no;
    t.Amount = amount;
    t.Reference = reference;
    t.update(db());
    return t.BBClientTranID;
}

// The scalar result is read as an int, for COUNT queries and the like.
int ClientTest::count(const QString& sql, const QVariantList& params)
{
    return db().scalar(sql, params).toInt();
}

QTableWidget* historyOfClient(QDialog& history, const QString& surname)
{
    auto* search = namedChild<ucClientSearch>(history, "ucClientSearch");
    auto* clients = namedChild<QTableWidget>(*search, "gdClient");
    // The client list is expected to refill from the surname typed here.
    namedChild<QLineEdit>(*search, "txtSurname")->setText(surname);
    clients->selectRow(0);
    // selectRow does not emit cellClicked, so the click that loads the client's bookings is
    // emitted by hand.
    emit clients->cellClicked(0, 1);
    return namedChild<QTableWidget>(history, "gdBookings");
}
