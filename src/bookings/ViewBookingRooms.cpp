// The booking editor's rooms: Change Room, Add Room and View all rooms.
#include "bookings/ViewBooking.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "bookings/AddRoom.h"
#include "bookings/ChangeRooms.h"
#include "bookings/ViewRooms.h"
#include "bookings/dlgDetails.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "rates/RateLists.h"
#include "records/client.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

void ViewBooking::cmdChangeRooms_Click()
{
    dlgDetails& w = *formDetails;
    if (!checkDateOrder())
        return;
    ChangeRooms dialog;
    dialog.initialise(*m_context, w.lblRoom->text(), mBBBookingID, mOrigBBRoomID, w.dpFrom->date(), w.dpTo->date());
    // Leaving the dialog without a choice keeps whatever room the editor shows.
    if (dialog.Chosen)
        takeChosenRoom(dialog.NewBBRoomid);
}

void ViewBooking::takeChosenRoom(qint32 BBRoomID)
{
    if (BBRoomID == mBBRoomID)
        return;
    dlgDetails& w = *formDetails;
    mChanged = true;
    mBBRoomID = BBRoomID;
    {
        const QSignalBlocker blocker(w.cboRateCode);
        fillRateList(m_context->DB(), mdtFrom, mdtLeaving, *w.cboRateCode, mBBRoomID, mBBRateID, m_unread);
    }
    m_unread.tell();
    w.lblRoom->setText(m_context->RoomName(mBBRoomID));
    w.cmdViewRooms->setEnabled(false);
    w.cmdSave->setFocus();
}

void ViewBooking::cmdAddRoom_Click()
{
    if (warnUnsavedChanges())
        return;
    dlgDetails& w = *formDetails;
    AddRoom dialog;
    dialog.initialise(*m_context, mBBBookingID, mBBRateSheetID, mBBRoomID, selectedStatus(), mMadeBy, w.dpFrom->date(),
                      w.dpTo->date());
    if (!dialog.RoomAdded) {
        // Opened on this window's stay and rate sheet: a retry needs them as stored.
        if (dialog.Refused)
            afterRefusal();
        return;
    }
    // The new leg is read whole, by its key, so nothing of the previous leg
    // (second guest, reference, check-in mark, own account) is carried over
    // to it; it is shown on the room it stands on as read.
    if (load(dialog.NewBBRoomid, mBBBookingID, dialog.BBGuestID))
        showMultiRoom();
}

void ViewBooking::cmdViewRooms_Click()
{
    ViewRooms list;
    list.initialise(*m_context, mBBBookingID);
    if (list.selectedLeg() != 0 && list.selectedLeg() != mBBGuestID)
        switchToLeg(list.selectedLeg());
}

void ViewBooking::switchToLeg(qint32 legKey)
{
    dlgDetails& w = *formDetails;
    Database& db = m_context->DB();
    Guest leg;
    RowAsRead legAsRead;
    bool found = false;
    {
        // The leg and the room it stands on as one state (as on loading).
        Transaction read(db);
        legAsRead = readLegAsShown(legKey);
        found = leg.fetchShown(db, legKey) && leg.BBBookingID == mBBBookingID;
        read.commit();
    }
    // Listed a moment ago: cancelled or split off on another PC since.
    if (!found) {
        showChangedElsewhere();
        afterRefusal();
        return;
    }
    mBBRoomID = mOrigBBRoomID = leg.BBRoomID;
    w.lblRoom->setText(m_context->RoomName(mBBRoomID));
    mLegAsRead = legAsRead;
    mBBGuestID = leg.BBGuestID;
    mBBClientID = leg.BBClientID;
    mGuestAccount = leg.BBAccountID == 0 ? mAccount : fetchAccount(leg.BBAccountID);
    mLegUnread = leg.Unread;
    // What was chosen for the other leg is not this one's.
    for (const char* column : {"BBClientID", "BBClient2ID", "BBRateID"})
        mGiven.remove(QLatin1String(column));
    auto read = [&](const char* column) { return !leg.Unread.contains(QLatin1String(column)); };
    mNoAdults = leg.NoAdults;
    mChild1 = leg.Child1;
    mChild2 = leg.Child2;
    {
        // The occupancy shown is the new leg's as loaded, not an edit.
        const bool changed = mChanged;
        w.txtnoadults->setText(read("NoAdults") ? QString::number(mNoAdults) : QString());
        w.txtchild1->setText(read("Child1") ? QString::number(mChild1) : QString());
        w.txtChild2->setText(read("Child2") ? QString::number(mChild2) : QString());
        mChanged = changed;
    }
    mBBRateID = mOrigBBRateID = leg.BBRateID;
    {
        const QSignalBlocker blocker(w.cboRateCode);
        if (mdtFrom.isValid() && mdtLeaving.isValid())
            fillRateList(db, mdtFrom, mdtLeaving, *w.cboRateCode, mBBRoomID, mBBRateID, m_unread);
        else
            w.cboRateCode->clear();
        if (!read("BBRateID"))
            w.cboRateCode->setCurrentIndex(-1);
    }
    mBBClient2ID = 0;
    w.lblGuest2->clear();
    client second;
    if (leg.BBClient2ID > 0 && second.fetch(db, leg.BBClient2ID)) {
        mBBClient2ID = leg.BBClient2ID;
        w.lblGuest2->setText(second.FullName());
    }
    showCheckInOut(leg.CheckInOut.trimmed());
    w.txtReference->setText(leg.Reference.trimmed());
    showNames();
    refreshAccountControls();
    noteUnread();
    m_unread.tell();
}
