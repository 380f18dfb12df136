#include "accounts/PaymentLink.h"

#include "app/Config.h"
#include "platform/Database.h"
#include "records/ListCells.h"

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
    // An online key that cannot be read (a word, one past 32 bits) is none yet, as the synchronisation takes it.
    return ListCells(rs).whole(QStringLiteral("bookingid")).value_or(0);
}

} // namespace PaymentLink
