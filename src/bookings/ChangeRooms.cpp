/*
 * Shows a modal chooser of the rooms a booking leg could move to for its stay: the rooms free for
 * its nights, less those the booking's other legs already hold. The choice is left in NewBBRoomid
 * and Chosen, and nothing is written to the database.
 */
#include "bookings/ChangeRooms.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/SharedLookups.h"
#include "bookings/dlgChangeRooms.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/ListCells.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>

void ChangeRooms::initialise(AppContext& main, const QString& roomName, qint32 BBBookingID, qint32 BBRoomID,
                             const QDate& arrival, const QDate& leaving)
{
    m_main = &main;
    NewBBRoomid = BBRoomID;
    Chosen = false;
    dlgChangeRooms window;
    window.outCurrentRoom->setText(roomName);
    // The last date passed is the day before leaving, so a stay arriving on day 10 and leaving on
    // day 13 asks about days 10 to 12.
    getFreeRooms(main, *window.cboNewRooms, BBRoomID, arrival, leaving.addDays(-1));
    getOtherBookingRooms(BBBookingID, BBRoomID, *window.cboNewRooms);
    // With nothing left to offer, the dialog never opens: NewBBRoomid stays the room passed in and
    // Chosen stays false.
    if (window.cboNewRooms->count() == 0) {
        Ui::msgBox(getString(1729, QStringLiteral("Sorry, but there are no available rooms.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(1730, QStringLiteral("Cannot change rooms. Fully Booked.")));
        return;
    }
    window.cboNewRooms->setCurrentIndex(0);
    connectGuarded(window.cmdOK, &QPushButton::clicked, &window, [this, &window] {
        // Each combo item carries its room key as item data; that key becomes the result.
        NewBBRoomid = window.cboNewRooms->currentData().toInt();
        Chosen = true;
        window.accept();
    });
    connectGuarded(window.cmdCancel, &QPushButton::clicked, &window, [&window] { window.reject(); });
    Ui::runModal(window);
}

void ChangeRooms::getOtherBookingRooms(qint32 BBBookingID, qint32 BBRoomID, QComboBox& list)
{
    QSet<qint32> taken;
    Recordset rs = m_main->DB().query(QStringLiteral("select bbroomid from guest where bbbookingid = ? and bbroomid <> ?"),
                                      {BBBookingID, BBRoomID});
    // A leg whose room another program damaged takes none the list offers.
    for (; !rs.eof(); rs.moveNext())
        if (const std::optional<qint32> room = ListCells(rs).whole(QStringLiteral("bbroomid")))
            taken.insert(*room);
    // The index moves on only when nothing was removed, because removeItem shifts the later items
    // down into the same index.
    for (int i = 0; i < list.count();) {
        if (taken.contains(list.itemData(i).toInt()))
            list.removeItem(i);
        else
            ++i;
    }
}
