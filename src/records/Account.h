#pragma once

#include "records/Payment.h"
#include "records/RecordList.h"
#include "records/KeyHandBack.h"

#include <QString>

class Database;
class Recordset;

// A client account that bookings, booked rooms and extras are charged to
// (table account). Its service key sits fifth, after the document numbers.
// Status "O" is open (uninvoiced), anything else closed. Rows are never deleted.
class Account {
public:
    qint32 BBAccountID = 0;
    qint32 InvoiceTo = 0;
    qint32 ProformaNo = 0;
    qint32 InvoiceNo = 0;
    qint32 AccountID = 0;
    QString Status;
    QString Reference;
    qint16 VatCode = 0;

    // Saves by the record save rule and journals "U"; BBAccountID then holds the key.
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

    friend bool operator==(const Account&, const Account&) = default;

private:
    KeyHandBack m_keyHandBack;
};
