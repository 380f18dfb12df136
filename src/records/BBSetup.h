#pragma once

#include <QDateTime>
#include <QString>

class Database;
class Recordset;

// The one-row establishment setup: the link to the online account and the
// establishment's details as the service sends them. Not journaled.
class BBSetup {
public:
    qint16 BBID = 0;
    QString BBName;
    QString Password;
    QString Contacts;
    QString Address;
    QString Directions;
    QString PhoneNo;
    QString Faxno;
    QString Cellno;
    QString Email;
    QString WebSite;
    QString Conditions;
    QString BookingEmail;
    QString SMSCellno;
    QString DepositPolicy;
    double DepositPct = 0;
    qint16 PaymentOptions = 0;
    QString BankingDetails;
    qint16 ChildLowerLimit = 0;
    qint16 ChildAge1 = 0;
    QString ChildFlag1;
    double ChildRate1 = 0;
    qint16 ChildAge2 = 0;
    QString ChildFlag2;
    double ChildRate2 = 0;
    QString AllowSameDay;
    QString FullDeposit;
    QString ChargeSSRate;
    QString CurrencyCode;
    qint16 DepositDays = 0;
    qint32 SynchCounter = 0;
    QString ZRPassword;
    QString VatNo;
    QDateTime LastUpdated;
    // False when a value could not be read (a number then counts 0, and
    // LastUpdated is taken as never stamped): the start names the row once
    // and goes on.
    bool readInFull = true;

    BBSetup();

    // Removes every row.
    static void remove(Database& db);
    // Writes every member into the first row, adding the row when the table is empty.
    void update(Database& db) const;
    // False, members unchanged, when the table is empty.
    bool fetch(Database& db);
    void fillFields(const Recordset& rs);

    friend bool operator==(const BBSetup&, const BBSetup&) = default;
};
