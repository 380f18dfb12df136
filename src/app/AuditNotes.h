#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The note and detail of each kind of audit line, in one place so that every
// line is worded the same way wherever it is written; SecurityAudit writes an
// entry with addAudit. Dates are short dates in the program's language;
// amounts have two decimals; other numbers are written without grouping.
// Where the detail is the reason the user types, only the note is given.
struct AuditEntry {
    QString note;
    QString detail;
};

namespace AuditNotes {

AuditEntry newBooking(qint32 bookingID);
AuditEntry dateChange(qint32 bookingID, const QDate& oldArrival, const QDate& oldDeparture,
                      const QDate& newArrival, const QDate& newDeparture);
AuditEntry roomChange(qint32 bookingID, const QString& oldRoomName, const QString& newRoomName, qint32 oldRoomID,
                      qint32 newRoomID);
QString bookingCancelled(qint32 bookingID);
QString roomCancelled(qint32 bookingID, const QString& roomName, qint32 roomID);
AuditEntry roomAdded(qint32 bookingID, const QString& roomName, qint32 roomID);
AuditEntry sourceRenamed(const QString& oldSource, const QString& newSource);
AuditEntry roomsSwapped(qint32 firstGuestID, qint32 secondGuestID);
AuditEntry ratesheetChange(qint32 bookingID, qint32 oldRateSheetID, qint32 newRateSheetID);
// oldRate is nothing for a stored price that could not be read.
AuditEntry rateChange(qint32 bookingID, const QDate& night, const QString& roomName, qint32 roomID,
                      std::optional<double> oldRate, double newRate);
AuditEntry clientRetired(qint32 oldClientID, qint32 newClientID);
// quantity: as the extras list shows it; price: written with its currency symbol.
QString extraDeleted(qint32 accountID, const QString& quantity, const QString& item, double price);
// The old item by its stock key, the new one by name; the new quantity as typed.
// An old value that could not be read (nothing, or an empty key) is left empty.
AuditEntry extraChanged(qint32 accountID, std::optional<double> oldQuantity, const QString& oldStockKey,
                        std::optional<double> oldPrice,
                        const QString& newQuantity, const QString& newItem, double newPrice);
AuditEntry paymentAdded(qint32 accountID);
AuditEntry paymentRefChanged(qint32 accountID, const QString& oldRef, const QString& newRef);
// The "from" part only where there was an old value: a reference not blank,
// an account key above 0.
AuditEntry paymentTranRefChanged(qint32 paymentID, const QString& oldRef, const QString& newRef);
AuditEntry paymentTranAccountChanged(qint32 paymentID, qint32 oldAccountID, qint32 newAccountID);

} // namespace AuditNotes
