/*
 * Builds the wording of audit lines: each function under AuditNotes either returns an AuditEntry
 * pair of note and detail, or returns a single QString where only a note is made. The
 * unnamed-namespace helpers write keys and quantities as text. Dates go through shortDateText and
 * money through formatAmount or formatCurrencyAmount, from the included modules. Nothing is stored
 * between calls, so the functions can be called in any order and each result depends only on its
 * arguments and those helpers.
 */
#include "app/AuditNotes.h"

#include "app/MlStringModule.h"
#include "fields/qvLib.h"

namespace {

// Keys are written in plain decimal with no grouping or padding, e.g. 1234 gives "1234" and -5
// gives "-5".
QString n(qint64 value)
{
    return QString::number(value);
}

// Up to 15 significant digits, as a number is written into text.
QString numberText(double value)
{
    // Trailing zeros are dropped, so 2.50 gives "2.5" and 3.0 gives "3"; a value needing more than
    // 15 digits before the point turns to exponent form, e.g. 1e20 gives "1e+20".
    return QString::number(value, 'g', 15);
}

// Shared by both payment-transaction notes so their detail reads alike, e.g. 42 gives "Payment ID
// 42 changed."
QString paymentDetail(qint32 paymentID)
{
    return QStringLiteral("Payment ID ") + n(paymentID) + QStringLiteral(" changed.");
}

} // namespace

namespace AuditNotes {

AuditEntry newBooking(qint32 bookingID)
{
    return {QStringLiteral("New Booking"), n(bookingID)};
}

AuditEntry dateChange(qint32 bookingID, const QDate& oldArrival, const QDate& oldDeparture, const QDate& newArrival,
                      const QDate& newDeparture)
{
    // Each pair of dates is joined by a bare hyphen, and the old pair comes before the new pair
    // after " to ".
    return {QStringLiteral("Date Change: ") + shortDateText(oldArrival) + QLatin1Char('-') + shortDateText(oldDeparture)
                + QStringLiteral(" to ") + shortDateText(newArrival) + QLatin1Char('-') + shortDateText(newDeparture),
            QStringLiteral("Booking ID ") + n(bookingID)};
}

AuditEntry roomChange(qint32 bookingID, const QString& oldRoomName, const QString& newRoomName, qint32 oldRoomID,
                      qint32 newRoomID)
{
    // The room names go in the note and the keys go in the detail in old/new order, e.g. "Booking
    // ID 7 Room IDs: 3/5".
    return {QStringLiteral("Room Change: ") + oldRoomName + QStringLiteral(" to ") + newRoomName,
            QStringLiteral("Booking ID ") + n(bookingID) + QStringLiteral(" Room IDs: ") + n(oldRoomID)
                + QLatin1Char('/') + n(newRoomID)};
}

QString bookingCancelled(qint32 bookingID)
{
    // Both fixed pieces come from getString under numbered entries, with the English text passed
    // alongside, around the booking key.
    return getString(2082, QStringLiteral("Booking (ID ")) + n(bookingID)
        + getString(2083, QStringLiteral(") cancelled."));
}

QString roomCancelled(qint32 bookingID, const QString& roomName, qint32 roomID)
{
    // Only a note is returned, e.g. "Booking ID 7, Double (12) cancelled."
    return QStringLiteral("Booking ID ") + n(bookingID) + QStringLiteral(", ") + roomName + QStringLiteral(" (")
        + n(roomID) + QStringLiteral(") cancelled.");
}

AuditEntry roomAdded(qint32 bookingID, const QString& roomName, qint32 roomID)
{
    return {QStringLiteral("Booking ID ") + n(bookingID) + QStringLiteral(" New Room"),
            roomName + QStringLiteral(" ID ") + n(roomID)};
}

AuditEntry sourceRenamed(const QString& oldSource, const QString& newSource)
{
    return {QStringLiteral("Source renamed"), QStringLiteral("Old source (") + oldSource
                                                  + QStringLiteral(") replaced with new source (") + newSource
                                                  + QLatin1Char(')')};
}

AuditEntry roomsSwapped(qint32 firstGuestID, qint32 secondGuestID)
{
    return {QStringLiteral("Rooms swapped"),
            QStringLiteral("Guest IDs ") + n(firstGuestID) + QLatin1Char('/') + n(secondGuestID)};
}

AuditEntry ratesheetChange(qint32 bookingID, qint32 oldRateSheetID, qint32 newRateSheetID)
{
    return {QStringLiteral("Ratesheet Change: From ID ") + n(oldRateSheetID) + QStringLiteral(" to ")
                + n(newRateSheetID),
            QStringLiteral("Booking ID ") + n(bookingID)};
}

AuditEntry rateChange(qint32 bookingID, const QDate& night, const QString& roomName, qint32 roomID,
                      std::optional<double> oldRate, double newRate)
{
    // The night and the room go in the note; an unreadable old rate reads "From a price that could
    // not be read to ..." in the detail.
    return {QStringLiteral("Booking (ID ") + n(bookingID) + QStringLiteral(") Rate Change: ") + shortDateText(night)
                + QStringLiteral(" - ") + roomName + QStringLiteral(" (") + n(roomID) + QLatin1Char(')'),
            QStringLiteral("From ") + (oldRate ? formatAmount(*oldRate) : QStringLiteral("a price that could not be read"))
                + QStringLiteral(" to ") + formatAmount(newRate)};
}

AuditEntry clientRetired(qint32 oldClientID, qint32 newClientID)
{
    return {QStringLiteral("Client Retired"), QStringLiteral("Client ID (") + n(oldClientID)
                                                  + QStringLiteral(") retired and replaced with Client ID (")
                                                  + n(newClientID) + QLatin1Char(')')};
}

QString extraDeleted(qint32 accountID, const QString& quantity, const QString& item, double price)
{
    return QStringLiteral("Extra Deleted. A/C ID ") + n(accountID) + QStringLiteral(": ") + quantity
        + QStringLiteral(" x ") + item + QStringLiteral(" @ ") + formatCurrencyAmount(price);
}

AuditEntry extraChanged(qint32 accountID, std::optional<double> oldQuantity, const QString& oldStockKey,
                        std::optional<double> oldPrice, const QString& newQuantity, const QString& newItem,
                        double newPrice)
{
    // An old quantity or price that is missing leaves its place empty, e.g. "Extra changed from  x
    // KEY () to 2 x Tea (...)". The new quantity is written as typed.
    return {QStringLiteral("Extra changed from ") + (oldQuantity ? numberText(*oldQuantity) : QString())
                + QStringLiteral(" x ") + oldStockKey + QStringLiteral(" (")
                + (oldPrice ? formatCurrencyAmount(*oldPrice) : QString()) + QStringLiteral(") to ") + newQuantity
                + QStringLiteral(" x ") + newItem + QStringLiteral(" (") + formatCurrencyAmount(newPrice)
                + QLatin1Char(')'),
            QStringLiteral("Account ID ") + n(accountID)};
}

AuditEntry paymentAdded(qint32 accountID)
{
    return {QStringLiteral("New payment added "), QStringLiteral("A/C ID ") + n(accountID)};
}

AuditEntry paymentRefChanged(qint32 accountID, const QString& oldRef, const QString& newRef)
{
    return {QStringLiteral("Payment change for A/C ") + n(accountID),
            QStringLiteral("Old Ref: '") + oldRef + QStringLiteral("' changed to '") + newRef + QLatin1Char('\'')};
}

AuditEntry paymentTranRefChanged(qint32 paymentID, const QString& oldRef, const QString& newRef)
{
    QString note = QStringLiteral("Ref changed ");
    // A blank or all-space old reference drops the "from" part. Otherwise the old reference is
    // written trimmed, while the new one is kept exactly as given.
    if (!oldRef.trimmed().isEmpty())
        note += QStringLiteral("from '") + oldRef.trimmed() + QLatin1Char('\'');
    note += QStringLiteral(" to '") + newRef + QLatin1Char('\'');
    return {note, paymentDetail(paymentID)};
}

AuditEntry paymentTranAccountChanged(qint32 paymentID, qint32 oldAccountID, qint32 newAccountID)
{
    QString note = QStringLiteral("Account ID changed ");
    // An old key of 0 or below counts as no account, so old 0 and new 12 give "Account ID changed
    // to 12".
    if (oldAccountID > 0)
        note += QStringLiteral("from ") + n(oldAccountID);
    note += QStringLiteral(" to ") + n(newAccountID);
    return {note, paymentDetail(paymentID)};
}

} // namespace AuditNotes
