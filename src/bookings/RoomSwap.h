#pragma once

#include "app/UnreadRows.h"

#include <QDate>
#include <QList>
#include <QString>

class AppContext;
class Database;
class dlgRoomSwap;

// Exchanges the rooms of two guests staying on a date; the nightly rates of
// both stays move with them. The main window rebuilds its calendar when
// needsRefresh() is true afterwards.
class RoomSwap {
public:
    // One guest row staying on the date, with its booking's dates.
    struct Stay {
        qint32 BBGuestID = 0;
        qint32 BBRoomID = 0;
        qint32 BBClientID = 0; // the guest the list names
        QDate FromDate;
        QDate ToDate;
        qint32 BBBookingID = 0;
    };

    // Lists the guests staying on date (the booking panel's arrival date).
    void initialise(AppContext& main, const QDate& date);
    bool needsRefresh() const { return m_needsRefresh; }
    const QList<Stay>& stays() const { return m_rows; }

    // Each stay fits the other's room, every other booking of any status counted.
    static bool canSwap(Database& db, const Stay& a, const Stay& b);
    // No other guest row of room overlaps arrival..departure (touching stays do not).
    static bool isRoomFree(Database& db, const QDate& arrival, const QDate& departure, qint32 room,
                           qint32 guestToLeaveOut);

private:
    void fillRooms(const QDate& date);
    // A click on the entry at 0-based index.
    void lstRooms_Click(int index);
    void cmdOK_Click();
    void validate();
    // Under the swap's lock: the leg still on the room and booking, with the
    // guest, and the booking still on the dates, the list was read with;
    // else a Refusal.
    static void requireAsListed(Database& db, const Stay& stay);

    AppContext* m_main = nullptr;
    dlgRoomSwap* m_window = nullptr;
    QList<Stay> m_rows;
    int m_choice1 = 0;
    int m_choice2 = 0;
    int m_nextChoice = 1;
    bool m_needsRefresh = false;
    // The stays listed that could not be read in full, each named once.
    UnreadRows m_unread;
};
