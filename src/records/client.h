#pragma once

#include "records/KeyHandBack.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Database;
class Recordset;

// A person or company: booker, guest, second guest or account holder alike.
// Clients are retired (Active "N"), never deleted. Journaled as "client".
class client {
public:
    qint32 BBClientID = 0;
    // The service's key, 0 while the service has given none. A stored key
    // that cannot be read is taken as none yet (ClientIDUnread set, for the
    // client editor to name it): every window naming the client opens, and a
    // save stores 0, so that the synchronisation sends the client as one the
    // service has not keyed.
    qint32 ClientID = 0;
    bool ClientIDUnread = false;
    // DateCreated and BBRateSheetID are empty when the stored value cannot be
    // read (damaged, or written by another program): the client is read all
    // the same, so that every window naming it opens, and update refuses to
    // write it while either is empty, so that no value is made up for it.
    std::optional<QDateTime> DateCreated;
    QString CreatedOn;
    QString ClientType;
    QString Title;
    QString FirstName;
    QString Surname;
    QString Company;
    QString PhoneNo;
    QString Email;
    QString Notes;
    // Held in 16 bits although rate sheet keys are 32-bit elsewhere: a stored
    // key above 32767 makes the read fail rather than name another sheet.
    std::optional<qint16> BBRateSheetID = 0;
    QString Add1;
    QString Add2;
    QString VatNo;
    QString Active;

    client();

    // Saves the row and journals it; a new client gets its key in BBClientID.
    void update(Database& db);
    // False, members unchanged, when there is no such client.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);
    // The client's e-mail address; empty when there is none or no such client.
    static QString emailOf(Database& db, qint32 key);

    // The display name: title, first name, surname and company.
    QString FullName() const;

private:
    KeyHandBack m_keyHandBack;
};
