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

// Money received on an account (table payment). PaymentType is a one-character
// code: "0" bank, "1" cash, "2" credit card, "3" other, "4" commission.
class Payment {
public:
    qint32 BBPaymentID = 0;
    qint32 PaymentID = 0;
    qint32 BBAccountID = 0;
    QDateTime CreateDate = DbDate::zero();
    QString CreateUser;
    QDateTime PaymentDate = DbDate::zero();
    QString PaymentType;
    QString Reference;
    double Amount = 0;

    // Saves by the record save rule and journals "U"; BBPaymentID then holds the key.
    void update(Database& db);
    // Writes only the reference of the payment with that key and journals it
    // as a save does, so a value of the row another program damaged is
    // neither read nor written over. RecordGone when it is not there.
    static void setReference(Database& db, qint32 key, const QString& reference);
    // Writes the payment's "PMT" ledger row for the client (the account's
    // invoice-to client), dated the day it was recorded, for minus the amount,
    // and matches that client's ledger again. Store the payment first: the
    // row's number is BBPaymentID.
    void addClientTran(Database& db, qint32 clientKey) const;
    // False, fields unchanged, when there is no such payment.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);
    // The account's payments as its payments list shows them (read through
    // ListCells), by payment date, then key.
    struct Listed {
        qint32 BBPaymentID = 0;
        std::optional<qint32> BBAccountID;
        std::optional<QDate> PaymentDate;
        QString PaymentType;
        QString Reference;
        std::optional<double> Amount;
        bool readInFull = true;
    };
    static QList<Listed> listOnAccount(Database& db, qint32 accountKey);
    // One payment as its list shows it (the payment editors show an existing
    // payment so); nothing when there is no such payment.
    static std::optional<Listed> listed(Database& db, qint32 key);

    friend bool operator==(const Payment&, const Payment&) = default;

private:
    KeyHandBack m_keyHandBack;
};
