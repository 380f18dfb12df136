#pragma once

#include "records/KeyHandBack.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;
class Recordset;

// One booked room of a booking (a leg) with its occupants. Journaled as "guest".
class Guest {
public:
    qint32 BBGuestID = 0;
    qint32 GuestID = 0;
    qint32 BBBookingID = 0;
    qint32 BBRoomID = 0;
    qint32 BBClientID = 0;
    qint16 NoAdults = 0;
    qint16 Child1 = 0;
    qint16 Child2 = 0;
    qint32 BBRateID = 0;
    qint32 BBClient2ID = 0;   // 0: no second guest
    qint32 BBAccountID = 0;   // 0: charged to the booking's account
    QString Reference;
    QString CheckInOut;       // "", "I" checked in, "K" checked out

    // The columns whose stored value fetchShown could not read (damaged, or
    // written by another program); their members hold their defaults, and
    // update refuses to write the leg while one is named here.
    QStringList Unread;

    // Saves the row and journals it; a new leg gets its key in BBGuestID.
    void update(Database& db);
    // For a leg read with fetchShown and written back by a window that mends
    // what it can: writes every column but those still named in Unread, which
    // keep their stored value (nothing is made up for a value nobody could
    // read). The window takes a column off Unread once it has set the member
    // from what the person gave. Journaled as update.
    void updateReadValues(Database& db);
    // False, members unchanged, when there is no such leg.
    bool fetch(Database& db, qint32 key);
    // As fetch, for the booking editor, which opens over a damaged value: a
    // number that cannot be read is named in Unread, not refused.
    bool fetchShown(Database& db, qint32 key);
    void fillFields(const Recordset& rs);
    // Deletes the row and journals "D". Its nights are the caller's.
    static void remove(Database& db, qint32 key);
    // Puts the leg on another account (0: the booking's), writing only that
    // column and journaling the leg as a save does, so a value of the row
    // another program damaged is neither read nor written over. RecordGone
    // when the leg is not there.
    static void setAccount(Database& db, qint32 key, qint32 accountKey);

private:
    // Every column but the key, in the table's order.
    QVariantList values() const;
    // unread: see fetchShown; without it, a value that cannot be read is refused.
    void fill(const Recordset& rs, QStringList* unread);

    KeyHandBack m_keyHandBack;
};
