/*
 * Controls the add-room dialog for an existing booking. initialise stores the booking's stay, rate
 * sheet and booker, wires the window's controls and runs it modally. It returns early with a
 * message when no room is free or the booker cannot be read. Choosing a room refills the rate
 * list, and the client button can swap in another guest for the room. OK validates, asks for
 * confirmation, and writes the guest row, one priced rate per night and an audit entry in a single
 * immediate transaction. Only after commit are the calendar cache and the result fields updated; a
 * refusal refreshes the free rooms instead.
 */
#include "bookings/AddRoom.h"

#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "app/Preferences.h"
#include "app/Refusal.h"
#include "app/RowAsRead.h"
#include "app/SecurityAudit.h"
#include "app/SharedLookups.h"
#include "app/WidgetHelpers.h"
#include "bookings/GuestCountBox.h"
#include "bookings/dlgAddRoom.h"
#include "clients/ViewClient.h"
#include "fields/qvLib.h"
#include "platform/DbDate.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "rates/NoGuests.h"
#include "rates/RateLists.h"
#include "rates/RatesCalculator.h"
#include "records/Booking.h"
#include "records/DailyRate.h"
#include "records/Guest.h"
#include "records/RecordStore.h"
#include "records/RoomAvailability.h"
#include "records/client.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

void AddRoom::initialise(AppContext& main, qint32 BBBookingID, qint32 BBRateSheetID, qint32 currentRoomID,
                         const QString& status, qint32 madeBy, const QDate& arrival, const QDate& leaving)
{
    m_main = &main;
    m_bookingID = BBBookingID;
    m_rateSheetID = BBRateSheetID;
    m_status = status;
    m_arrival = arrival;
    m_leaving = leaving;
    m_currentRoomID = currentRoomID;
    BBClientID = madeBy;
    RoomAdded = false;
    Refused = false;
    // The window lives on this stack frame. m_window points at it only while initialise runs and
    // is cleared on every exit, and each connection uses the window as its context, so the
    // connections end with it.
    dlgAddRoom window;
    m_window = &window;
    connectGuarded(window.cboRooms, &QComboBox::currentIndexChanged, &window, [this] { roomChosen(); });
    connectGuarded(window.cmdClient, &QToolButton::clicked, &window, [this] { changeClient(); });
    connectGuarded(window.cmdOK, &QPushButton::clicked, &window, [this] { ok(); });
    connectGuarded(window.cmdCancel, &QPushButton::clicked, &window, [this] {
        RoomAdded = false;
        m_window->reject();
    });
    // The child-count policy is applied again after a language change, over the new captions.
    connectGuarded(&window, &dlgAddRoom::languageChanged, &window, [this] { applyChildPolicy(*m_main, *m_window); });

    // Free rooms are looked up over the nights of the stay, so the last day checked is the day
    // before leaving. For example, arriving on the 3rd and leaving on the 6th checks the 3rd to
    // the 5th.
    getFreeRooms(main, *window.cboRooms, currentRoomID, arrival, leaving.addDays(-1));
    if (window.cboRooms->count() == 0) {
        Ui::msgBox(getString(1691, QStringLiteral("There are no rooms free for these dates.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(1692, QStringLiteral("No rooms available")));
        m_window = nullptr;
        return;
    }
    // Selects the first free room; its rates are loaded by roomChosen whenever the selected index
    // changes.
    window.cboRooms->setCurrentIndex(0);

    client guest;
    // The booker is the room's guest until changeClient picks someone else.
    if (!guest.fetch(main.DB(), BBClientID)) {
        Ui::msgBox(getString(2274, QStringLiteral("Error: Could not fetch client data. Please call quorvel")),
                   MsgButtons::OK, MsgIcon::Critical,
                   getString(2275, QStringLiteral("Error fetching client information.")));
        m_window = nullptr;
        return;
    }
    FullName = formatClientName(guest.Title, guest.FirstName, guest.Surname, guest.Company);
    ShortName = shortClientName(guest.FirstName, guest.Surname, guest.Company);
    window.outGuest->setText(FullName);
    applyChildPolicy(main, window);
    // The three guest-count boxes get the numeric key filter and select their contents on focus,
    // so typing replaces the shown number.
    for (QLineEdit* box : {window.txtnoadults, window.txtchild1, window.txtChild2}) {
        NumericKeyFilter::install(box);
        SelectAllOnFocus::install(box);
    }
    // The adults box starts with the DEFUSER preference.
    window.txtnoadults->setText(readPreference(main.DB(), QStringLiteral("DEFUSER")));
    Ui::runModal(window);
    m_window = nullptr;
}

void AddRoom::roomChosen()
{
    QComboBox& rates = *m_window->cboRateCode;
    const qint32 room = m_window->cboRooms->currentData().toInt();
    // The room type's default rate is put forward, unless it cannot be told.
    if (fillRateList(m_main->DB(), m_arrival, m_leaving, rates, room, 0, m_unread) && rates.count() > 1)
        rates.setCurrentIndex(1);
    m_unread.tell();
}

void AddRoom::changeClient()
{
    const qint32 chosen = selectClient(*m_main);
    // Both -1 and the current guest leave the guest unchanged.
    if (chosen == -1 || chosen == BBClientID)
        return;
    ViewClient editor;
    editor.initialise(*m_main, chosen);
    // The guest is replaced only if the client editor reports changes. The editor's NewClientID,
    // not the chosen id, becomes the room's guest.
    if (!editor.ChangesMade)
        return;
    BBClientID = editor.NewClientID;
    FullName = editor.FullName;
    ShortName = editor.ShortName;
    m_window->outGuest->setText(FullName);
}

void AddRoom::ok()
{
    dlgAddRoom& w = *m_window;
    // At least one of the three counts must be filled in; otherwise focus returns to the adults
    // box.
    if (w.txtnoadults->text().isEmpty() && w.txtchild1->text().isEmpty() && w.txtChild2->text().isEmpty()) {
        Ui::msgBox(getString(1693, QStringLiteral("You haven't added the number of adults/children.")),
                   MsgButtons::OK, MsgIcon::Critical, getString(1694, QStringLiteral("Number of guests not filled in")));
        w.txtnoadults->setFocus();
        return;
    }
    if (Ui::msgBox(getString(1695, QStringLiteral("Are you sure you want to add this room to the booking?")),
                   MsgButtons::YesNo, MsgIcon::Question, getString(1696, QStringLiteral("Add new room?"))) !=
        MsgAnswer::Yes)
        return;
    const qint32 room = w.cboRooms->currentData().toInt();
    const qint16 adults = guestCountOf(w.txtnoadults);
    const qint16 child1 = guestCountOf(w.txtchild1);
    const qint16 child2 = guestCountOf(w.txtChild2);
    const qint32 rateID = w.cboRateCode->currentData().toInt();

    Database& db = m_main->DB();
    Guest leg;
    bool stored = false;
    try {
        // A false result is handled as a refusal below. An exception from the work ends in the
        // message and leaves the dialog open with its inputs.
        stored = storeOrRefuse(*m_main, [&] {
            ImmediateTransaction transaction(db);
            // The booking as the editor showed it (the stay the room is added
            // for, the rate sheet its nights are priced by), and the room
            // still free for its stay.
            RowAsRead(QStringLiteral("booking"), QStringLiteral("bbbookingid"), m_bookingID)
                .shown(QStringLiteral("fromdate"), m_arrival)
                .shown(QStringLiteral("todate"), m_leaving)
                .shown(QStringLiteral("bbratesheetid"), m_rateSheetID)
                .require(db);
            // The room's guest, the booker shown or one chosen here: retired on
            // another PC meanwhile, its bookings have gone to its replacement.
            activeClientAsShown(BBClientID).require(db);
            // Checked inside the same transaction as the writes, after the booking and guest have
            // been verified.
            if (!roomIsFree(db, room, m_arrival, m_leaving))
                throw roomTaken(*m_main, room, m_arrival, m_leaving);
            leg.BBBookingID = m_bookingID;
            leg.BBRoomID = room;
            leg.BBClientID = BBClientID;
            leg.NoAdults = adults;
            leg.Child1 = child1;
            leg.Child2 = child2;
            leg.BBRateID = rateID;
            // Stores the guest row; its BBGuestID is copied into the result fields after commit.
            leg.update(db);

            const NoGuests guests{room, adults, child1, child2};
            RatesCalculator calculator;
            calculator.initialise(db, rateID, m_arrival, m_leaving, guests, m_rateSheetID);
            // The booking's existing nightly rates for this room are removed first, so the loop
            // below leaves exactly one rate per night.
            DailyRate::remove(db, m_bookingID, room);
            // Runs from arrival up to but excluding leaving. Calculator days count from 1: for
            // example, arriving on the 3rd and leaving on the 6th gives days 1, 2 and 3 for the
            // 3rd, 4th and 5th.
            for (QDate night = m_arrival; night < m_leaving; night = night.addDays(1)) {
                DailyRate rate;
                rate.CalDate = DbDate::at(night);
                rate.BBBookingID = m_bookingID;
                rate.BBRoomID = room;
                rate.RoomRate = roundAmount(calculator.DailyRate(int(m_arrival.daysTo(night)) + 1));
                rate.update(db);
            }
            SecurityAudit audit;
            audit.User(m_main->getUser());
            audit.addAudit(db, AuditNotes::roomAdded(m_bookingID, w.cboRooms->currentText(), room));
            // Commit is the last step, so the audit entry belongs to the same transaction as the
            // rows it records.
            transaction.commit();
        });
    } catch (const std::exception& e) {
        Ui::msgBox(getString(65171, QStringLiteral("The room could not be added: ")) + errorText(e),
                   MsgButtons::OK, MsgIcon::Critical, getString(2085, QStringLiteral("Data Error")));
        return;
    }
    if (!stored) {
        // Tells the caller that at least one attempt was turned down, whether or not a later one
        // succeeds.
        Refused = true;
        // What is free now; with nothing left the dialog has no more to offer.
        getFreeRooms(*m_main, *w.cboRooms, m_currentRoomID, m_arrival, m_leaving.addDays(-1));
        if (w.cboRooms->count() == 0) {
            Ui::msgBox(getString(1691, QStringLiteral("There are no rooms free for these dates.")), MsgButtons::OK,
                       MsgIcon::Critical, getString(1692, QStringLiteral("No rooms available")));
            w.reject();
        } else {
            w.cboRooms->setCurrentIndex(0);
        }
        return;
    }

    // The cache follows what was committed.
    auto entry = std::make_shared<CalendarCache>();
    entry->BBBookingID = m_bookingID;
    entry->Status = m_status;
    entry->Arrival = m_arrival;
    entry->BBClientID = BBClientID;
    entry->NoAdults = adults;
    entry->Children = qint16(child1 + child2);
    for (QDate night = m_arrival; night < m_leaving; night = night.addDays(1))
        m_main->addCalEntry(night, room, entry);
    m_main->cacheGuest(BBClientID, ShortName);
    // Redrawn only after the cache holds the new nights.
    m_main->drawCalendar();

    // Results for the caller to read after initialise returns. RoomAdded becomes true only on this
    // path, which is the only one reached after a commit.
    NewBBRoomid = room;
    BBGuestID = leg.BBGuestID;
    BBRateID = rateID;
    NoAdults = adults;
    Child1 = child1;
    Child2 = child2;
    RoomAdded = true;
    w.accept();
}
