#pragma once

#include "records/Payment.h"
#include "records/RecordList.h"
#include "records/KeyHandBack.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
class Recordset;

// A client account that bookings, booked rooms and extras are charged to
// (table account). Its service key sits fifth, after the document numbers.
// Status "O" is open (uninvoiced), anything else closed. Rows are never deleted.
class Account {
public:
    // Each number is nothing when its stored value cannot be read (damaged,
    // or written by another program): the account is read all the same, so
    // every window that reads it opens and shows such a value empty. What
    // needs one asks for it through invoiceTo(), proformaNo() or invoiceNo(),
    // which refuse it, and the account's own save refuses rather than make
    // one up.
    qint32 BBAccountID = 0;
    std::optional<qint32> InvoiceTo = 0;
    std::optional<qint32> ProformaNo = 0;
    std::optional<qint32> InvoiceNo = 0;
    std::optional<qint32> AccountID = 0;
    QString Status;
    QString Reference;
    std::optional<qint16> VatCode = 0;

    // The columns whose stored value could not be read, by name, in the
    // table's order; empty for an account read in full.
    QStringList unread() const;
    // The value for a use that cannot go without it; one that could not be
    // read throws a DbError of the unreadable kind naming where it sits.
    qint32 invoiceTo() const;
    qint32 proformaNo() const;
    qint32 invoiceNo() const;
    // The same refusal, naming the first value that could not be read: for a
    // use that writes the account back whole.
    void requireReadInFull() const;

    // Saves by the record save rule and journals "U"; BBAccountID then holds
    // the key. An account with a value that could not be read is not written:
    // a DbError of the unreadable kind.
    void update(Database& db);
    // False, fields unchanged, when there is no such account.
    bool fetch(Database& db, qint32 key);
    // True when the client has an open account other than accountKey.
    static bool fetchAccounts(Database& db, qint32 accountKey, qint32 invoiceTo);
    void fillFields(const Recordset& rs);

    // Accommodation (every stored night of every room of the bookings on the
    // account) plus extras (Qty x Price) less payments; VAT-inclusive, not rounded.
    static double getBalanceOnAccount(Database& db, qint32 accountKey);
    static bool hasPayments(Database& db, qint32 accountKey);
    // Bookings plus extras on the account; payments do not count, so 0 means empty.
    static qint32 getItemCount(Database& db, qint32 accountKey);
    static qint32 getExtrasCount(Database& db, qint32 accountKey);
    // By payment date, then key.
    static RecordList<Payment> getPayments(Database& db, qint32 accountKey);

    // The accounts invoiced to the client as their list shows them (read
    // through ListCells): open ones first, each kind newest first.
    struct Listed {
        qint32 BBAccountID = 0;
        QString Status;
        QString Reference;
        bool readInFull = true;
    };
    static QList<Listed> getClientAccounts(Database& db, qint32 clientKey);

    // What an account without a reference is known by in that list: its
    // first booking (by arrival, then key) with the name of the client it is
    // invoiced to, or, without bookings, its first extra (by date, then key)
    // with the stock item's name. Nothing when the account has no such row.
    struct FirstBooking {
        qint32 BBBookingID = 0;
        std::optional<QDate> FromDate;
        QString FirstName;
        QString Surname;
        QString Company;
        bool readInFull = true;
    };
    static std::optional<FirstBooking> getFirstBooking(Database& db, qint32 accountKey);
    struct FirstExtra {
        std::optional<QDate> ExtraDate;
        std::optional<double> Qty;
        std::optional<double> Price;
        QString StockName;
        bool readInFull = true;
    };
    static std::optional<FirstExtra> getFirstExtra(Database& db, qint32 accountKey);

    friend bool operator==(const Account&, const Account&) = default;

private:
    KeyHandBack m_keyHandBack;
};
