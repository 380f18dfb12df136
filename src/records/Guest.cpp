/*
 * Stores legs (guest rows) through RecordStore and reads them in two ways. fetch and fillFields
 * read every column, while fetchShown also collects into Unread the names of the columns that
 * ShownCells could not read. update refuses to save while Unread holds a name, and
 * updateReadValues saves and hands Unread to RecordStore::save. values() and table() list the
 * columns in the same order.
 */
#include "records/Guest.h"

#include "platform/Database.h"
#include "platform/DbError.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"

namespace {

const RecordTable& table()
{
    static const RecordTable t{
        QStringLiteral("guest"),
        QStringLiteral("bbguestid"),
        {QStringLiteral("guestid"), QStringLiteral("bbbookingid"), QStringLiteral("bbroomid"),
         QStringLiteral("bbclientid"), QStringLiteral("noadults"), QStringLiteral("child1"), QStringLiteral("child2"),
         QStringLiteral("bbrateid"), QStringLiteral("bbclient2id"), QStringLiteral("bbaccountid"),
         QStringLiteral("reference"), QStringLiteral("checkinout")},
    };
    return t;
}

} // namespace

void Guest::update(Database& db)
{
    // For example, Unread {BBRoomID, NoAdults} on leg 12 gives "The BBRoomID, NoAdults of leg 12
    // cannot be read", with BBRoomID as the named column.
    if (!Unread.isEmpty())
        throw DbError::unreadable(
            QStringLiteral("The %1 of leg %2 cannot be read").arg(Unread.join(QStringLiteral(", "))).arg(BBGuestID),
            {QStringLiteral("guest"), Unread.first(), QStringLiteral("BBGuestID"), BBGuestID});
    RecordStore::save(db, table(), values(), BBGuestID, m_keyHandBack);
}

void Guest::updateReadValues(Database& db)
{
    RecordStore::save(db, table(), values(), BBGuestID, m_keyHandBack, Unread);
}

QVariantList Guest::values() const
{
    // The order pairs with table()'s columns by position, so changing one list means changing the
    // other.
    return {GuestID, BBBookingID, BBRoomID,    BBClientID,  NoAdults,  Child1,
            Child2,  BBRateID,    BBClient2ID, BBAccountID, Reference, CheckInOut};
}

bool Guest::fetch(Database& db, qint32 key)
{
    Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void Guest::fillFields(const Recordset& rs)
{
    fill(rs, nullptr);
}

bool Guest::fetchShown(Database& db, qint32 key)
{
    Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    QStringList unread;
    fill(rs, &unread);
    // Unread changes only after fill succeeds, so a throwing column leaves both the fields and
    // Unread as they were.
    Unread = unread;
    return true;
}

void Guest::fill(const Recordset& rs, QStringList* unread)
{
    // Read into a copy first, so a failing column leaves the record as it was.
    Guest g;
    ShownCells cells(rs, unread);
    // The key is read strictly with toInt32, while each other whole column goes through cells
    // together with the copy's current value.
    g.BBGuestID = toInt32(rs, QStringLiteral("BBGuestID"));
    g.GuestID = cells.whole(QStringLiteral("GuestID"), g.GuestID);
    g.BBBookingID = cells.whole(QStringLiteral("BBBookingID"), g.BBBookingID);
    g.BBRoomID = cells.whole(QStringLiteral("BBRoomID"), g.BBRoomID);
    g.BBClientID = cells.whole(QStringLiteral("BBClientID"), g.BBClientID);
    g.NoAdults = cells.whole(QStringLiteral("NoAdults"), g.NoAdults);
    g.Child1 = cells.whole(QStringLiteral("Child1"), g.Child1);
    g.Child2 = cells.whole(QStringLiteral("Child2"), g.Child2);
    g.BBRateID = cells.whole(QStringLiteral("BBRateID"), g.BBRateID);
    g.BBClient2ID = cells.whole(QStringLiteral("BBClient2ID"), g.BBClient2ID);
    g.BBAccountID = cells.whole(QStringLiteral("BBAccountID"), g.BBAccountID);
    // The two text columns are read directly, not through cells.
    g.Reference = rs.getText(QStringLiteral("Reference"));
    g.CheckInOut = rs.getText(QStringLiteral("CheckInOut"));
    *this = g;
}

void Guest::remove(Database& db, qint32 key)
{
    RecordStore::remove(db, table(), key);
}

void Guest::setAccount(Database& db, qint32 key, qint32 accountKey)
{
    // Writes only the leg's account column.
    RecordStore::setColumns(db, table(), key, {QStringLiteral("bbaccountid")}, {accountKey});
}
