#pragma once

#include "records/KeyHandBack.h"

#include <QString>

class Database;
class Recordset;

// A client account that bookings, booked rooms and extras are charged to
// (table account). Its service key sits fifth, after the document numbers.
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
    void fillFields(const Recordset& rs);

    friend bool operator==(const Account&, const Account&) = default;

private:
    KeyHandBack m_keyHandBack;
};
