#pragma once

#include "records/Invoice.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// What an account holds, as its editor lists it and its invoice stores it:
// the bookings charged to it by arrival (then departure, then key), then its
// extras by day and key. A booking whose booker row is missing is kept, so
// that the lines always add up to what the balance counts. The invoice
// refuses a line whose arrival could not be read, and prices it from the
// nights as the balance reads them (getBookingRoomTotal).
struct AccountBookingLine {
    qint32 BBBookingID = 0;
    std::optional<QDateTime> FromDate;  // nothing when it cannot be read (records/ListCells)
    std::optional<double> RoomTotal;     // its accommodation; nothing when a night's rate cannot be read
    bool bookerFound = false;
    QString FirstName;
    QString Surname;
    QString Company;
    bool readInFull = true;
};

QList<AccountBookingLine> accountBookingLines(Database& db, qint32 accountKey);

// The booker's one name: clientDisplayName, "???" when the booker is missing.
QString bookerDisplayName(const AccountBookingLine& line);

// An invoice of the account's lines, not yet stored: booking lines first
// ("(Bk ID n) " and the booker's surname, quantity 1, the whole accommodation
// at the default VAT code), then one line per extra (its stock name, quantity,
// unit price and the stock item's VAT code). The header carries the account's
// client and key, the number, the time and the user.
Invoice invoiceFromAccount(Database& db, qint32 accountKey, qint32 invoiceTo, qint32 invoiceNo,
                           const QDateTime& created, const QString& user, qint16 defaultVatCode);

// The text of a quantity as the lists show it: 2 gives "2", one and a half "1.5".
QString quantityText(double qty);
