#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The note and detail of each kind of audit line, in one place so that every
// writer words its line the same way. Dates and numbers appear in their
// ordinary text form (short date of the system locale; numbers without
// grouping). Where the detail is the reason the user types, only the note is given.
struct AuditEntry {
    QString note;
    QString detail;
};

namespace AuditNotes {

QString dateText(const QDate& date);
QString numberText(double value);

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
AuditEntry rateChange(qint32 bookingID, const QDate& night, const QString& roomName, qint32 roomID, double oldRate,
                      double newRate);
AuditEntry clientRetired(qint32 oldClientID, qint32 newClientID);
// price: already written with its currency symbol.
QString extraDeleted(qint32 accountID, double quantity, const QString& item, const QString& price);
AuditEntry extraChanged(qint32 accountID, double oldQuantity, const QString& oldItem, double oldPrice,
                        double newQuantity, const QString& newItem, double newPrice);
AuditEntry paymentAdded(qint32 accountID);
AuditEntry paymentRefChanged(qint32 accountID, const QString& oldRef, const QString& newRef);
// The "from" part only when there was an old value.
AuditEntry paymentTranRefChanged(qint32 paymentID, const std::optional<QString>& oldRef, const QString& newRef);
AuditEntry paymentTranAccountChanged(qint32 paymentID, std::optional<qint32> oldAccountID, qint32 newAccountID);

} // namespace AuditNotes
