/*
 * Shared fixture for the desk tests, built on a fresh database that SetUp leaves with one VAT
 * code, a logged-in user and only the empty-account rule among the client hooks. The add helpers
 * each fill one record with fixed values, save it through update and return the id assigned on
 * saving, so a test chains them client, account, booking, guest, then extras and payments. The
 * read helpers fetch single values back for assertions, and the focus helpers send synthetic focus
 * events so widgets run their enter and leave handlers.
 */
#include "DeskFixture.h"

#include "accounts/AccountValidator.h"
#include "app/SharedLookups.h"
#include "clients/ClientHooks.h"
#include "records/Account.h"
#include "records/Booking.h"
#include "records/ClientTran.h"
#include "records/Extra.h"
#include "records/Guest.h"
#include "records/Payment.h"
#include "records/QVGroup.h"
#include "records/client.h"
#include "support/NamedChild.h"

#include <QApplication>
#include <QFocusEvent>

void DeskTest::SetUp()
{
    main.setDB(folder.createDatabase());
    // The VAT table is replaced with a single code 1 at 15, then reloaded into the window so its
    // list matches the table.
    db().execute(QStringLiteral("delete from vatcode"));
    db().execute(QStringLiteral("insert into vatcode (vatcode, vatrate) values (1, 15)"));
    main.loadVATCodes();
    {
        ScriptedUi ui;
        ASSERT_TRUE(main.enterPassword());
    }
    // Only the program's own rule for empty accounts: the other windows are the tests' to fill
    // (the test program puts every registration back after each test).
    clientHooks() = ClientHooks();
    clientHooks().closeEmptyAccountsForClient = closeEmptyAccountsForClient;
}

qint32 DeskTest::addClient(const QString& surname, const QString& first, const QString& company)
{
    // The id is read after update, which assigns it on saving; the creation date is fixed so
    // results do not depend on the clock.
    client c;
    c.ClientType = QStringLiteral("I");
    c.FirstName = first;
    c.Surname = surname;
    c.Company = company;
    c.Active = QStringLiteral("Y");
    c.CreatedOn = QStringLiteral("S");
    c.DateCreated = QDateTime(QDate(2023, 5, 1), QTime(9, 30));
    c.update(db());
    return c.BBClientID;
}

qint32 DeskTest::addAccount(qint32 invoiceTo, const QString& status, const QString& reference)
{
    Account a;
    a.InvoiceTo = invoiceTo;
    a.Status = status;
    a.Reference = reference;
    // Code 1 is the only VAT code SetUp leaves in the table.
    a.VatCode = 1;
    a.update(db());
    return a.BBAccountID;
}

qint32 DeskTest::addBooking(qint32 madeBy, qint32 accountID, const QDate& from)
{
    Booking b;
    b.MadeBy = madeBy;
    b.BBAccountID = accountID;
    // The stay covers two days from the given date.
    b.FromDate = from.startOfDay();
    b.ToDate = from.addDays(2).startOfDay();
    b.BookingDate = QDateTime(QDate(2023, 12, 1), QTime(9, 0));
    b.Status = QStringLiteral("C");
    b.update(db());
    return b.BBBookingID;
}

qint32 DeskTest::addGuest(qint32 bookingID, qint32 clientID, qint32 roomAccount, qint32 roomID)
{
    Guest g;
    g.BBBookingID = bookingID;
    g.BBClientID = clientID;
    g.BBRoomID = roomID;
    g.BBAccountID = roomAccount;
    g.update(db());
    return g.BBGuestID;
}

qint32 DeskTest::addStock(const QString& name, double price, bool active)
{
    db().execute(QStringLiteral("insert into stock (stockname, active, price, vatcode) values (?, ?, ?, 1)"),
                 {name, active ? QStringLiteral("Y") : QStringLiteral("N"), price});
    // The id is read straight after the insert, before any other statement could replace
    // lastInsertId.
    return qint32(db().lastInsertId());
}

qint32 DeskTest::addExtra(qint32 guestID, qint32 accountID, qint32 stockID, double qty, double price, const QDate& day)
{
    Extra e;
    e.BBGuestID = guestID;
    e.BBAccountID = accountID;
    e.BBStockID = stockID;
    e.Qty = qty;
    e.Price = price;
    e.ExtraDate = day.startOfDay();
    e.update(db());
    return e.BBExtraID;
}

qint32 DeskTest::addPayment(qint32 accountID, double amount, const QString& reference)
{
    Payment p;
    p.BBAccountID = accountID;
    // Creation and payment times are fixed so tests do not depend on the clock.
    p.CreateDate = QDateTime(QDate(2024, 1, 12), QTime(10, 0));
    p.CreateUser = QStringLiteral("desk");
    p.PaymentDate = QDate(2024, 1, 12).startOfDay();
    p.PaymentType = QStringLiteral("1");
    p.Reference = reference;
    p.Amount = amount;
    p.update(db());
    return p.BBPaymentID;
}

qint32 DeskTest::addTran(qint32 clientID, const QDate& date, const QString& type, qint32 no, double amount,
                         const QString& reference)
{
    ClientTran t;
    t.BBClientID = clientID;
    t.TranDate = date.startOfDay();
    t.TranType = type;
    t.TranNo = no;
    t.Amount = amount;
    t.Reference = reference;
    t.update(db());
    return t.BBClientTranID;
}

// Adds group 3, which has only an id and a name, plus user 21 in it, and logs in as that user
// through the scripted password dialog.
void DeskTest::logInWithoutRights()
{
    QVGroup group;
    group.GroupID = 3;
    group.GroupName = QStringLiteral("Night desk");
    group.update(db());
    db().execute(QStringLiteral("insert into qvuser (userid, username, password, groupid) values (21, 'nina', 'n', 3)"));
    ScriptedUi ui;
    // The script picks user 21 by its item data, types the password and presses OK, returning the
    // dialog's result to enterPassword.
    ui.expectModal(QStringLiteral("dlgPassword"), [](QDialog& d) {
        auto* list = namedChild<QComboBox>(d, "cboUserName");
        list->setCurrentIndex(list->findData(21));
        namedChild<QLineEdit>(d, "txtPassword")->setText(QStringLiteral("n"));
        namedChild<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    ASSERT_TRUE(main.enterPassword());
    // Confirms the login actually switched to the new user rather than keeping the one from SetUp.
    ASSERT_EQ(main.getUser().UserName, QStringLiteral("nina"));
}

QString DeskTest::accountStatus(qint32 accountID)
{
    return db().scalar(QStringLiteral("select status from account where bbaccountid = ?"), {accountID}).toString();
}

qint32 DeskTest::extraAccount(qint32 extraID)
{
    return db().scalar(QStringLiteral("select bbaccountid from extra where bbextraid = ?"), {extraID}).toInt();
}

qint32 DeskTest::roomAccount(qint32 guestID)
{
    return db().scalar(QStringLiteral("select bbaccountid from guest where bbguestid = ?"), {guestID}).toInt();
}

QStringList DeskTest::auditNotes()
{
    QStringList notes;
    // Notes come back in rowid order, so tests can check the order in which entries were written.
    for (Recordset rs = db().query(QStringLiteral("select notes from audit order by rowid")); !rs.eof(); rs.moveNext())
        notes << rs.getText(QStringLiteral("notes"));
    return notes;
}

int DeskTest::count(const QString& sql, const QVariantList& params)
{
    return db().scalar(sql, params).toInt();
}

void DeskTest::focusIn(QWidget* box)
{
    // The event goes straight to the widget through sendEvent, so its focus handler runs at once
    // without the widget taking real focus.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box, &in);
}

// Sending focus-in then focus-out runs the handlers a user triggers by tabbing into and out of the
// box.
void DeskTest::tabThrough(QWidget* box)
{
    focusIn(box);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}
