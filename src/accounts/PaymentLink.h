#pragma once

#include <QString>

class Database;

// The link to the online service's card payment page for a synchronised
// booking. The host is the setting PaymentLinkHost of the configuration file,
// the service's own public site when it is not set.
namespace PaymentLink
{

QString host();
// "https://" host "/velgate/tendrix?bbid=" establishment "&bookingid=" booking.
QString build(const QString& host, qint32 establishmentID, qint32 serverBookingID);
// The service's number of a booking on the account (the lowest local key
// first); 0 while that booking is not synchronised, -1 when the account holds none.
qint32 serverBookingID(Database& db, qint32 accountKey);

} // namespace PaymentLink
