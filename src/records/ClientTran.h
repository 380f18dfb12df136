#pragma once

#include "records/KeyHandBack.h"

#include "platform/DbDate.h"

#include <QDateTime>
#include <QString>

class Database;
class Recordset;

// One row of a client's ledger (table clienttran): "INV", "PMT", "CRN" or
// "JNL". Amounts are signed: positive raises what the client owes.
class ClientTran {
public:
    qint32 BBClientTranID = 0;
    qint32 ClientTranID = 0;
    qint32 BBClientID = 0;
    QDateTime TranDate = DbDate::zero();
    QString TranType;
    qint32 TranNo = 0;
    QString Reference;
    double Amount = 0;
    double VAT = 0;
    bool Matched = false;

    // Saves by the record save rule and journals "U"; BBClientTranID then holds the key.
    void update(Database& db);
    // False, fields unchanged, when there is no such row.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);

    friend bool operator==(const ClientTran&, const ClientTran&) = default;

private:
    KeyHandBack m_keyHandBack;
};
