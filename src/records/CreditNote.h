#pragma once

#include "records/KeyHandBack.h"

#include "platform/DbDate.h"

#include <QDateTime>
#include <QString>

class Database;
class Recordset;

// A credit note reversing one invoice (table creditnote), which it names by
// number, not by key. Credit notes are only ever inserted.
class CreditNote {
public:
    qint32 BBCreditNoteID = 0;
    qint32 CreditNoteID = 0;
    qint32 CreditNoteNo = 0;
    QDateTime CreateDate = DbDate::zero();
    QString CreateUser;
    qint32 InvoiceNo = 0;

    // Inserts the fields as a new row, whatever BBCreditNoteID holds, stores
    // the new key in BBCreditNoteID and journals "U".
    void update(Database& db);
    // Reads the credit note with that number (the first row when two share
    // it); false, fields unchanged, when there is none.
    bool fetch(Database& db, qint32 creditNoteNo);
    void fillFields(const Recordset& rs);

    friend bool operator==(const CreditNote&, const CreditNote&) = default;

private:
    KeyHandBack m_keyHandBack;
};
