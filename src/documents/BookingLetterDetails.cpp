// The parts of the letters that only one kind fills: the room and guest of a
// registration letter, and the room, extra, reference and guest lists of a
// confirmation letter.
#include "documents/PrintBooking.h"

#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/SharedLookups.h"
#include "documents/DocumentFiles.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Clipboard.h"
#include "platform/Database.h"
#include "platform/DocxTemplate.h"
#include "rates/RateCode.h"
#include "records/Stock.h"
#include "records/client.h"

#include <QSet>

namespace
{

// Every list bookmark joins its entries with CR LF.
const QString crlf = QStringLiteral("\r\n");

// Entries joined by line breaks; an empty entry at the start leaves no trace.
void appendEntry(QString& list, const QString& entry)
{
    // After the first entry, an empty entry still adds a line break. For example, "A" followed by
    // "" gives "A\r\n".
    if (!list.isEmpty())
        list += crlf;
    list += entry;
}

} // namespace

// Fills the registration letter's room and guest bookmarks for one leg. It returns false, leaving
// the document untouched, when no row matches the booking and guest keys.
bool PrintBooking::fillRegistrationRoom(DocxTemplate& document, AppContext& owner, Database& connection,
                                        qint32 BBBookingID, qint32 BBGuestID)
{
    // The leg by its key, read with the room it stands on; the nights priced
    // are that room's, read in the caller's transaction.
    Recordset rs = connection.query(
        QStringLiteral("select guest.bbroomid, guest.bbrateid, guest.bbclientid, guest.noadults, guest.child1,"
                       " guest.child2, guest.reference, client.title, client.firstname, client.surname,"
                       " client.company, client.add1, client.add2, client.phoneno, client.email"
                       " from guest, client where guest.bbclientid = client.bbclientid"
                       " and guest.bbbookingid = ? and guest.bbguestid = ?"),
        {BBBookingID, BBGuestID});
    if (rs.eof())
        return false;
    // Reads a column of the single matched row as a string.
    auto text = [&](const char* column) { return rs.value(QString::fromLatin1(column)).toString(); };
    const qint32 clientID = static_cast<qint32>(rs.getInt(QStringLiteral("bbclientid")));
    const qint32 roomID = static_cast<qint32>(rs.getInt(QStringLiteral("bbroomid")));
    // Each extra client detail is looked up by a one-letter kind, one query per detail.
    const QString fax = getClientExtra(connection, clientID, QStringLiteral("F"));
    const QString cell = getClientExtra(connection, clientID, QStringLiteral("C"));
    const QString idNo = getClientExtra(connection, clientID, QStringLiteral("I"));
    const QString nationality = getClientExtra(connection, clientID, QStringLiteral("N"));
    // Takes the total and the average over this room's daily rates in the booking. For example,
    // nightly rates of 100 and 120 give 220 and 110.
    Recordset sums =
        connection.query(QStringLiteral("select exact_sum(roomrate) as totroomrate, exact_avg(roomrate) as avgroomrate"
                                        " from dailyrate where bbbookingid = ? and bbroomid = ?"),
                         {BBBookingID, roomID});
    const double roomTotal = sums.value(QStringLiteral("totroomrate")).toDouble();
    const double roomRate = sums.value(QStringLiteral("avgroomrate")).toDouble();

    // Each bookmark name is paired with its text and set in turn. GuestName passes an empty
    // company, so only the title and names are formatted.
    const std::pair<const char*, QString> marks[] = {
        {"RoomName", owner.RoomName(roomID)},
        {"RoomTotal", formatAmount(roomTotal)},
        {"RoomRate", formatAmount(roomRate)},
        {"RateCode", rateDescription(connection, static_cast<qint32>(rs.getInt(QStringLiteral("bbrateid"))))},
        {"GuestName", formatClientName(text("title"), text("firstname"), text("surname"), QString())},
        {"GuestTitle", text("title")},
        {"GuestFirstName", text("firstname")},
        {"GuestSurname", text("surname")},
        {"GuestCompany", text("company")},
        {"GuestAdd1", text("add1")},
        {"GuestAdd2", text("add2")},
        {"GuestPhone", text("phoneno")},
        {"GuestEmail", text("email")},
        {"GuestFax", fax},
        {"GuestCell", cell},
        {"NoGuests",
         DocumentFiles::partyOf(rs)},
        {"GuestID", idNo},
        {"Nationality", nationality},
        {"Reference", text("reference")},
    };
    for (const auto& [name, value] : marks)
        document.setBookmark(QString::fromLatin1(name), value);
    // The guest's email is also put on the clipboard.
    Clipboard::setText(text("email"));
    return true;
}

// Builds the confirmation letter's four list bookmarks from the booking's guest rows and returns
// the extras total. The accommodation total is passed in and only printed.
double PrintBooking::fillConfirmationLists(DocxTemplate& document, AppContext&, Database& connection,
                                           qint32 BBBookingID, double accommodationTotal)
{
    QString rooms;
    QString extras;
    QString references;
    QString names;
    QSet<QString> listed;

    Recordset rs = connection.query(
        QStringLiteral("select guest.bbroomid, guest.bbrateid, guest.noadults, guest.child1, guest.child2,"
                       " guest.bbclientid, guest.bbclient2id, guest.reference, client.title, client.firstname,"
                       " client.surname, client.company"
                       " from guest, client, room where guest.bbclientid = client.bbclientid"
                       " and guest.bbroomid = room.bbroomid and guest.bbbookingid = ? order by guest.bbguestid"),
        {BBBookingID});
    for (; !rs.eof(); rs.moveNext()) {
        const qint32 roomID = static_cast<qint32>(rs.getInt(QStringLiteral("bbroomid")));
        // This is one query per guest row. When several guest rows share a room, the join repeats
        // every daily rate equally, so the average stays the same.
        const double avgRate = connection
                                   .scalar(QStringLiteral("select exact_avg(roomrate) as avgroomrate"
                                                          " from guest, dailyrate"
                                                          " where guest.bbbookingid = dailyrate.bbbookingid"
                                                          " and guest.bbroomid = dailyrate.bbroomid"
                                                          " and guest.bbbookingid = ? and guest.bbroomid = ?"),
                                           {BBBookingID, roomID})
                                   .toDouble();
        appendEntry(rooms, rateDescription(connection, static_cast<qint32>(rs.getInt(QStringLiteral("bbrateid")))) +
                               QStringLiteral(" x ") +
                               DocumentFiles::partyOf(rs) +
                               QStringLiteral(" @ ") + formatCurrencyAmount(avgRate) +
                               getString(1983, QStringLiteral(" per night")));

        // Names are listed once per client key, first the row's main client and then its second
        // client, in row order. For example, two rooms booked for the same client give one name.
        const QString first = QString::number(rs.getInt(QStringLiteral("bbclientid")));
        if (!listed.contains(first)) {
            listed.insert(first);
            appendEntry(names, formatClientName(rs.value(QStringLiteral("title")).toString(),
                                                rs.value(QStringLiteral("firstname")).toString(),
                                                rs.value(QStringLiteral("surname")).toString(),
                                                rs.value(QStringLiteral("company")).toString()));
        }
        const qint32 secondID = static_cast<qint32>(rs.getInt(QStringLiteral("bbclient2id")));
        // A second client key of 0 or less means there is none. A key that cannot be fetched is
        // still marked as listed but adds no name.
        if (secondID > 0 && !listed.contains(QString::number(secondID))) {
            listed.insert(QString::number(secondID));
            client second;
            if (second.fetch(connection, secondID))
                appendEntry(names, formatClientName(second.Title, second.FirstName, second.Surname, second.Company));
        }
        // References get one entry per guest row. After the first entry, an empty reference still
        // adds a blank line.
        appendEntry(references, fieldText(rs, QStringLiteral("reference")));
    }
    // The total line is always added to rooms, even when the booking has no guest rows. In that
    // case the bookmark begins with a line break.
    rooms += crlf + getString(1984, QStringLiteral("Total - ")) + formatCurrencyAmount(accommodationTotal);

    double extrasTotal = 0;
    Recordset ex = connection.query(QStringLiteral("select extra.* from guest, extra"
                                                   " where guest.bbguestid = extra.bbguestid"
                                                   " and guest.bbbookingid = ? order by extradate, extra.bbextraid"),
                                    {BBBookingID});
    for (; !ex.eof(); ex.moveNext()) {
        Stock stock;
        // An extra whose stock record is missing is still listed and totalled, under "<Unknown>".
        if (!stock.fetch(connection, static_cast<qint32>(ex.getInt(QStringLiteral("bbstockid")))))
            stock.StockName = QStringLiteral("<Unknown>");
        const double qty = ex.getDouble(QStringLiteral("qty"));
        const double price = ex.getDouble(QStringLiteral("price"));
        appendEntry(extras, DocumentFiles::plainNumber(qty) + QStringLiteral(" x ") + stock.StockName +
                                QStringLiteral(" @ ") + formatCurrencyAmount(price));
        // Keeps a running total through ExactMoney. For example, 2 x 12.50 followed by 1 x 3.00
        // gives 28.00.
        extrasTotal = ExactMoney::add(extrasTotal, ExactMoney::times(qty, price));
    }
    // Without extras the bookmark is set empty with no total line, and the returned total is 0.
    if (!extras.isEmpty())
        extras += crlf + getString(1984, QStringLiteral("Total - ")) + formatCurrencyAmount(extrasTotal);

    document.setBookmark(QStringLiteral("Rooms"), rooms);
    document.setBookmark(QStringLiteral("Extras"), extras);
    document.setBookmark(QStringLiteral("References"), references);
    document.setBookmark(QStringLiteral("GuestNames"), names);
    return extrasTotal;
}
