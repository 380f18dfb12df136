#pragma once

#include "records/KeyHandBack.h"

#include "platform/DbDate.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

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
    // The first row of that type and number (in key order); false, fields
    // unchanged, when there is none. "PMT" rows carry the payment's key.
    bool fetchByTranNo(Database& db, const QString& tranType, qint32 tranNo);
    // Writes only the reference of that first row, journaled as a save is,
    // so a value of the row another program damaged is neither read nor
    // written over; false when there is no such row.
    static bool setReferenceByTranNo(Database& db, const QString& tranType, qint32 tranNo, const QString& reference);
    void fillFields(const Recordset& rs);

    // Marks Matched on the client's rows that, walked in key order, form runs
    // netting to zero at the cent; every other row of the client is unmatched.
    // The client's newest row never takes part. Not journaled.
    static void matchTransactions(Database& db, qint32 clientKey);

    // The client's rows as the client's ledger list shows them (read through
    // ListCells), newest first (by date, then key).
    struct LedgerLine {
        qint32 BBClientTranID = 0;
        std::optional<QDate> TranDate;
        QString TranType;
        std::optional<qint32> TranNo;
        std::optional<double> Amount;
        QString Reference;
        bool readInFull = true;
    };
    static QList<LedgerLine> getClientLedger(Database& db, qint32 clientKey);

    // What the client owed as of this row: the client's rows up to and
    // including it in the statement's order (date, then key), summed exactly
    // and rounded to cents. A row entered later but dated earlier counts; one
    // dated later does not.
    double balanceThrough(Database& db) const;

    friend bool operator==(const ClientTran&, const ClientTran&) = default;

private:
    KeyHandBack m_keyHandBack;
};
