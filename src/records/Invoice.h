#pragma once

#include "records/KeyHandBack.h"

#include "platform/DbDate.h"

#include <QDateTime>
#include <QString>

class Database;
class Recordset;

// A stored invoice (table invoice). An issued invoice is never edited: every
// update inserts a new row under a new key.
class Invoice {
public:
    qint32 BBInvoiceID = 0;
    qint32 InvoiceID = 0;
    qint32 InvoiceNo = 0;
    qint32 BBClientID = 0;
    QDateTime CreateDate = DbDate::zero();
    QString CreateUser;
    double Amount = 0;
    double VAT = 0;
    qint32 BBAccountID = 0;

    // Inserts the fields as a new row, whatever BBInvoiceID holds, stores the
    // new key in BBInvoiceID and journals "U".
    void update(Database& db);
    // Reads the invoice with that number (the first row when two share it);
    // false, fields unchanged, when there is none.
    bool fetch(Database& db, qint32 invoiceNo);
    void fillFields(const Recordset& rs);

    friend bool operator==(const Invoice&, const Invoice&) = default;

private:
    KeyHandBack m_keyHandBack;
};
