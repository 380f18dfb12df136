#include "accounts/PaymentLink.h"

#include "app/Config.h"
#include "platform/Database.h"
#include "records/FieldRange.h"

namespace PaymentLink
{

QString host()
{
    QString h = readConfig(QStringLiteral("PaymentLinkHost"), QString()).trimmed();
    // A host given with its scheme or a closing slash still makes one well-formed link.
    if (h.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        h = h.mid(8);
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    return h.isEmpty() ? QStringLiteral("www.quorvel.com") : h;
}

QString build(const QString& host, qint32 establishmentID, qint32 serverBookingID)
{
    return QStringLiteral("https://") + host + QStringLiteral("/velgate/tendrix?bbid=") +
           QString::number(establishmentID) + QStringLiteral("&bookingid=") + QString::number(serverBookingID);
}

qint32 serverBookingID(Database& db, qint32 accountKey)
{
    const Recordset rs =
        db.query(QStringLiteral("select bookingid from booking where bbaccountid = ? order by bbbookingid limit 1"),
                 {accountKey});
    if (rs.eof())
        return -1;
    return checkedRange<qint32>(rs.value(0).toLongLong(), QStringLiteral("booking.bookingid"));
}

} // namespace PaymentLink
