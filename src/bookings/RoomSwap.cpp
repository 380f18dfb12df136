/*
 * Runs the Room Swap dialog: it lists every guest row staying on a chosen date, lets two be picked
 * in turn, checks each stay would fit the other's room, and on OK exchanges their rooms and
 * nightly rates in one write-locked transaction. The entries of lstRooms and the rows of m_rows
 * are filled in the same order, and the two choices are 1-based positions into them. Under the
 * lock the listed rows and the fit are checked again before anything is written. A refusal reloads
 * the list, and a clash found then refreshes the nights and shows the overlap message.
 * needsRefresh() turns true only once a swap commits.
 */
#include "bookings/RoomSwap.h"

#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/RowAsRead.h"
#include "app/SecurityAudit.h"
#include "bookings/dlgRoomSwap.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/Booking.h"
#include "records/DailyRate.h"
#include "records/DbLog.h"
#include "records/Guest.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"
#include "records/Room.h"
#include "records/RoomAvailability.h"

#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

void RoomSwap::initialise(AppContext& main, const QDate& date)
{
    m_main = &main;
    dlgRoomSwap window;
    // The handlers below take window as their context, so they go with it; m_window points at this
    // stack dialog only until runModal returns.
    m_window = &window;
    connectGuarded(window.dpDate, &QDateEdit::dateChanged, &window, [this](const QDate& d) { fillRooms(d); });
    connectGuarded(window.lstRooms, &QListWidget::itemClicked, &window,
                   [this, &window](QListWidgetItem* item) { lstRooms_Click(window.lstRooms->row(item)); });
    connectGuarded(window.cmdOK, &QPushButton::clicked, &window, [this] { cmdOK_Click(); });
    QObject::connect(window.cmdCancel, &QPushButton::clicked, &window, &QDialog::reject);
    // Filled before the modal run so the list is there when the dialog first shows; the first
    // click then goes to the first slot.
    fillRooms(date);
    m_needsRefresh = false;
    m_nextChoice = 1;
    Ui::runModal(window);
    m_window = nullptr;
}

void RoomSwap::fillRooms(const QDate& date)
{
    {
        // Blocked so that setting the date does not fire dateChanged and run fillRooms again from
        // inside itself.
        const QSignalBlocker block(m_window->dpDate);
        m_window->dpDate->setDate(date);
    }
    // Entries and m_rows are cleared and refilled together, which keeps entry i and m_rows[i] the
    // same stay.
    m_window->lstRooms->clear();
    m_rows.clear();
    {
        // Staying on the date: arrived on or before it, leaving after it.
        Recordset rs = m_main->DB().query(
            QStringLiteral("select guest.bbbookingid, guest.bbguestid, guest.bbclientid, room.bbroomid, "
                           "booking.fromdate, booking.todate, "
                           "room.roomname, client.firstname, client.surname, client.company from booking "
                           "join guest on guest.bbbookingid = booking.bbbookingid "
                           "join client on guest.bbclientid = client.bbclientid "
                           "join room on guest.bbroomid = room.bbroomid "
                           "where booking.fromdate < ? and booking.todate >= ? "
                           "order by %1, guest.bbguestid")
                .arg(Room::placedOrderSql(QStringLiteral("room.orderby"))),
            {sqlDate(date.addDays(1)), sqlDate(date.addDays(1))});
        // Both bounds use the next day. For 10 March, fromdate < 11 March keeps arrivals up to the
        // 10th, and todate >= 11 March drops a guest leaving on the 10th.
        for (; !rs.eof(); rs.moveNext()) {
            const auto text = [&](const char* column) { return fieldText(rs, QString::fromLatin1(column)); };
            const QString shown = text("roomname") + QStringLiteral(" (") +
                                  formatClientName(QString(), text("firstname"), text("surname"), text("company")) +
                                  QLatin1Char(')');
            m_window->lstRooms->addItem(shown);
            Stay s;
            s.BBGuestID = qint32(rs.getInt(QStringLiteral("bbguestid")));
            s.BBRoomID = qint32(rs.getInt(QStringLiteral("bbroomid")));
            s.BBClientID = qint32(rs.getInt(QStringLiteral("bbclientid")));
            // A stay another program damaged is listed and named, its dates
            // left invalid: validate() never offers it for a swap.
            ListCells cells(rs);
            s.FromDate = cells.day(QStringLiteral("fromdate")).value_or(QDate());
            s.ToDate = cells.day(QStringLiteral("todate")).value_or(QDate());
            s.BBBookingID = qint32(rs.getInt(QStringLiteral("bbbookingid")));
            // Records a row with a cell that could not be read, naming it by its list text; tell()
            // below reports these once the list is built.
            m_unread.note(cells.readInFull(), [&] { return shown; });
            m_rows.append(s);
        }
    }
    // Earlier choices point into the old list, so the labels that validate() reads as the choices
    // are emptied and OK stays off until two entries are picked again.
    m_window->lblError->clear();
    m_window->lblRoom1->clear();
    m_window->lblRoom2->clear();
    m_window->cmdOK->setEnabled(false);
    m_unread.tell();
}

void RoomSwap::lstRooms_Click(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // Stored 1-based. Clicks alternate between the two slots: clicking rows 0 then 3 gives choices
    // 1 and 4, and a third click replaces the first.
    const int position = index + 1;
    const QString text = m_window->lstRooms->item(index)->text();
    if (m_nextChoice == 1) {
        m_window->lblRoom1->setText(text);
        m_choice1 = position;
        m_nextChoice = 2;
    } else {
        m_window->lblRoom2->setText(text);
        m_choice2 = position;
        m_nextChoice = 1;
    }
    validate();
}

void RoomSwap::validate()
{
    m_window->cmdOK->setEnabled(false);
    m_window->lblError->clear();
    // An empty label means that slot has not been chosen since the list was last filled.
    if (m_window->lblRoom1->text().isEmpty() || m_window->lblRoom2->text().isEmpty()) {
        m_window->lblError->setText(QStringLiteral("Two rooms must be selected."));
        return;
    }
    // The same entry was clicked for both slots.
    if (m_choice1 == m_choice2) {
        m_window->lblError->setText(QStringLiteral("Same room selected. Cannot swap."));
        return;
    }
    const Stay& first = m_rows.at(m_choice1 - 1);
    const Stay& second = m_rows.at(m_choice2 - 1);
    for (const Stay* stay : {&first, &second})
        if (!stay->FromDate.isValid() || !stay->ToDate.isValid()) {
            m_window->lblError->setText(
                getString(65997, QStringLiteral("The stay of a room selected cannot be read. Cannot swap.")));
            return;
        }
    // Asked of the database as it is now, without a lock; cmdOK_Click asks again while
    // write-locked.
    if (canSwap(m_main->DB(), first, second))
        m_window->cmdOK->setEnabled(true);
    else
        m_window->lblError->setText(QStringLiteral("Cannot swap these rooms. Overlapping bookings."));
}

bool RoomSwap::canSwap(Database& db, const Stay& a, const Stay& b)
{
    // Each stay is tested against the other's room with that other guest row left out, since it
    // moves away in the swap.
    return isRoomFree(db, a.FromDate, a.ToDate, b.BBRoomID, b.BBGuestID)
           && isRoomFree(db, b.FromDate, b.ToDate, a.BBRoomID, a.BBGuestID);
}

bool RoomSwap::isRoomFree(Database& db, const QDate& arrival, const QDate& departure, qint32 room,
                          qint32 guestToLeaveOut)
{
    return roomIsFree(db, room, arrival, departure, {0, guestToLeaveOut});
}

void RoomSwap::requireAsListed(Database& db, const Stay& stay)
{
    RowAsRead(QStringLiteral("guest"), QStringLiteral("bbguestid"), stay.BBGuestID)
        .shown(QStringLiteral("bbbookingid"), stay.BBBookingID)
        .shown(QStringLiteral("bbroomid"), stay.BBRoomID)
        .shown(QStringLiteral("bbclientid"), stay.BBClientID)
        .require(db);
    RowAsRead(QStringLiteral("booking"), QStringLiteral("bbbookingid"), stay.BBBookingID)
        .shown(QStringLiteral("fromdate"), stay.FromDate)
        .shown(QStringLiteral("todate"), stay.ToDate)
        .require(db);
}

void RoomSwap::cmdOK_Click()
{
    // Nothing happens unless both choices still point into m_rows.
    if (m_choice1 < 1 || m_choice2 < 1 || m_choice1 > m_rows.size() || m_choice2 > m_rows.size())
        return;
    const Stay a = m_rows.at(m_choice1 - 1);
    const Stay b = m_rows.at(m_choice2 - 1);
    Database& db = m_main->DB();
    // Both rows, their nights and journal rows move together or not at all:
    // no night is ever left under the temporary room key. Write-locked, so the
    // stays found free for each other stay so until the swap lands.
    bool overlapping = false;
    const bool swapped = storeOrRefuse(*m_main, [&] {
        ImmediateTransaction t(db);
        // The list shows the rooms, guests and stays as they were read; a
        // booking or room cancelled on another PC is gone.
        requireAsListed(db, a);
        requireAsListed(db, b);
        Guest guestA, guestB;
        // The whole guest rows are fetched, so update() writes each one back with only BBRoomID
        // changed.
        requireRow(guestA.fetch(db, a.BBGuestID), QStringLiteral("guest"), a.BBGuestID);
        requireRow(guestB.fetch(db, b.BBGuestID), QStringLiteral("guest"), b.BBGuestID);
        // Asked again under the lock, since another PC may have booked either room after
        // validate(). Nothing has been written yet, and the flag leaves the lambda without a
        // commit.
        if (!canSwap(db, a, b)) {
            overlapping = true;
            return;
        }
        guestA.BBRoomID = b.BBRoomID;
        guestA.update(db);
        guestB.BBRoomID = a.BBRoomID;
        guestB.update(db);
        // The nights rotate through the parked key: A's nights go to parked, then B's go to A's
        // room, then the parked ones go to B's room. When both legs share a booking, moving A's
        // nights straight onto B's room would let the next move carry them back to A's room along
        // with B's.
        constexpr qint32 parked = -1;
        DailyRate::changeRoom(db, parked, a.BBBookingID, a.BBRoomID);
        DailyRate::changeRoom(db, a.BBRoomID, b.BBBookingID, b.BBRoomID);
        DailyRate::changeRoom(db, b.BBRoomID, a.BBBookingID, parked);
        logUpdate(db, QStringLiteral("booking"), a.BBBookingID);
        // Only one journal line is written for the booking when both legs are on the same one.
        if (b.BBBookingID != a.BBBookingID)
            logUpdate(db, QStringLiteral("booking"), b.BBBookingID);
        logUpdate(db, QStringLiteral("guest"), a.BBGuestID);
        logUpdate(db, QStringLiteral("guest"), b.BBGuestID);
        SecurityAudit audit;
        audit.User(m_main->getUser());
        audit.addAudit(db, AuditNotes::roomsSwapped(a.BBGuestID, b.BBGuestID));
        t.commit();
    });
    // Looked at before swapped, because the early return inside the lambda is not a refusal.
    if (overlapping) {
        // Booked on another PC since the choice: said as the choice itself would.
        m_main->refreshNights(std::min(a.FromDate, b.FromDate), std::max(a.ToDate, b.ToDate));
        // validate() asks canSwap again, so the overlap message shows and OK stays off.
        validate();
        return;
    }
    if (!swapped) {
        // The list is out of date: show what is there now.
        fillRooms(m_window->dpDate->date());
        return;
    }
    // Tells the main window to rebuild its calendar once the dialog has closed.
    m_needsRefresh = true;
    m_window->accept();
}
