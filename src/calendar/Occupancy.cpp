/*
 * Runs the occupancy dialog. initialise builds a modal dlgOccupancy, caches each room's capacity,
 * fills the room list with every room selected, and points m_dialog at the dialog only while it is
 * shown. The two calculate buttons set m_byBeds and call calculate, which turns the selected
 * rooms' cached capacities into figures through calculateOccupancy and writes them out through
 * showPercent. The arrow buttons then work on the numbers already shown in the labels, not on the
 * database, adding or taking away one bed for each night. Rooms whose beds or adults could not be
 * read are noted in m_unread and reported by tell after loading and after each calculation.
 */
#include "calendar/Occupancy.h"

#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "calendar/dlgOccupancy.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"

#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace
{

// Reads back the number a label displays, through leadingNumber on its text; the arrow buttons
// keep their running totals only in the labels.
qint64 shownNumber(const QLabel* label)
{
    return qint64(leadingNumber(label->text()));
}

} // namespace

void Occupancy::initialise(AppContext& main)
{
    m_main = &main;
    // The dialog lives on this stack frame, so m_dialog is valid only until runModal returns;
    // every handler dereferences it, and each connection is made with the dialog as its context.
    dlgOccupancy dialog;
    m_dialog = &dialog;
    const QDate today = Clock::today();
    // Defaults to the current month: the 1st, then the 1st of next month less one day, which gives
    // 28 to 31 nights whatever the month.
    const QDate first(today.year(), today.month(), 1);
    dialog.dpStart->setDate(first);
    dialog.dpEnd->setDate(first.addMonths(1).addDays(-1));
    connectGuarded(dialog.cmdCalc, &QPushButton::clicked, &dialog, [this] { cmdCalc_Click(); });
    connectGuarded(dialog.cmdCalc2, &QPushButton::clicked, &dialog, [this] { cmdCalc2_Click(); });
    connectGuarded(dialog.udBedsUp, &QToolButton::clicked, &dialog, [this] { udBeds_UpClick(); });
    connectGuarded(dialog.udBedsDown, &QToolButton::clicked, &dialog, [this] { udBeds_DownClick(); });
    QObject::connect(dialog.cmdExit, &QPushButton::clicked, &dialog, &QDialog::reject);
    // A fresh collector for each showing, made before loadRooms notes into it.
    m_unread = UnreadRows(UnreadRows::Shown::AsZero);
    loadRooms();
    m_unread.tell();
    Ui::runModal(dialog);
    m_dialog = nullptr;
}

void Occupancy::loadRooms()
{
    m_capacity.clear();
    m_dialog->lstRooms->clear();
    for (const Room& room : m_main->Rooms()) {
        const RoomCapacity capacity = roomCapacity(m_main->DB(), room.BBRoomID);
        m_capacity.insert(room.BBRoomID, capacity);
        // The first argument is whether the type's beds were read; the lambda that names the room
        // type is only built when it is needed.
        m_unread.note(!capacity.unreadType,
                      [&] { return getString(65957, QStringLiteral("Room type %1")).arg(*capacity.unreadType); });
        auto* item = new QListWidgetItem(room.RoomName, m_dialog->lstRooms);
        item->setData(Qt::UserRole, room.BBRoomID);
        // Every room starts selected, so a calculation with an untouched selection covers all the
        // rooms.
        item->setSelected(true);
    }
}

void Occupancy::cmdCalc_Click()
{
    // m_byBeds also decides, in calculate, whether unread adults are reported.
    m_byBeds = true;
    m_dialog->lblUnits->setText(getString(1535, QStringLiteral("Beds:")));
    calculate();
}

void Occupancy::cmdCalc2_Click()
{
    m_byBeds = false;
    m_dialog->lblUnits->setText(getString(1985, QStringLiteral("Rooms")) + QLatin1Char(':'));
    calculate();
}

QList<qint32> Occupancy::collectSelectedRooms() const
{
    QList<qint32> rooms;
    for (int i = 0; i < m_dialog->lstRooms->count(); ++i) {
        const QListWidgetItem* item = m_dialog->lstRooms->item(i);
        if (item->isSelected())
            rooms.append(item->data(Qt::UserRole).toInt());
    }
    return rooms;
}

void Occupancy::calculate()
{
    m_dialog->pbOccupancy->setValue(0);
    const QList<qint32> selected = collectSelectedRooms();
    if (selected.isEmpty()) {
        Ui::msgBox(getString(1864, QStringLiteral("There were no rooms found in your selection.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(1865, QStringLiteral("No rooms selected.")));
        return;
    }
    const QDate start = m_dialog->dpStart->date();
    const QDate end = m_dialog->dpEnd->date();
    if (end < start) {
        Ui::msgBox(getString(1866, QStringLiteral("Your End date is before your Start date.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(1867, QStringLiteral("Error in date selection.")));
        m_dialog->dpStart->setFocus();
        return;
    }
    Ui::setHourglass(true);
    QList<RoomCapacity> rooms;
    for (qint32 id : selected)
        rooms.append(m_capacity.value(id, RoomCapacity{id, 2, false, std::nullopt}));
    const OccupancyFigures f = calculateOccupancy(m_main->DB(), rooms, start, end, m_byBeds);
    m_dialog->lblBeds->setText(QString::number(f.perNight));
    showPercent(f.capacity, f.sold);
    // The hourglass is cleared before any unread rows are reported.
    Ui::setHourglass(false);
    // By rooms no adults are counted.
    for (const UnreadLeg& leg : m_byBeds ? f.unreadLegs : QList<UnreadLeg>())
        m_unread.note(false, [&] {
            // The room is named by its RoomName when it is found among the rooms, else by its
            // number.
            QString roomName = QString::number(leg.BBRoomID);
            for (const Room& room : m_main->Rooms())
                if (room.BBRoomID == leg.BBRoomID)
                    roomName = room.RoomName;
            return getString(66133, QStringLiteral("%1 of booking %2")).arg(roomWording(roomName)).arg(leg.BBBookingID);
        });
    m_unread.tell();
}

void Occupancy::showPercent(qint64 capacity, qint64 sold)
{
    m_dialog->lblNights->setText(QString::number(capacity));
    m_dialog->lblSold->setText(QString::number(sold));
    m_dialog->lblPct->setText(occupancyPercentText(capacity, sold));
    m_dialog->pbOccupancy->setValue(occupancyBarValue(capacity, sold));
}

qint64 Occupancy::countNights() const
{
    // Inclusive count: equal start and end dates give 1 night.
    return m_dialog->dpStart->date().daysTo(m_dialog->dpEnd->date()) + 1;
}

void Occupancy::udBeds_DownClick()
{
    // lblNights holds the total capacity, so one bed less removes one for each night: 3 nights
    // with 30 shown give 27. Nothing changes if that leaves less than 1 or no more than sold, e.g.
    // with 27 sold.
    const qint64 capacity = shownNumber(m_dialog->lblNights) - countNights();
    const qint64 sold = shownNumber(m_dialog->lblSold);
    if (capacity < 1 || sold >= capacity)
        return;
    m_dialog->lblBeds->setText(QString::number(shownNumber(m_dialog->lblBeds) - 1));
    showPercent(capacity, sold);
}

void Occupancy::udBeds_UpClick()
{
    // Adds one bed for each night, with no upper limit; sold stays as shown.
    m_dialog->lblBeds->setText(QString::number(shownNumber(m_dialog->lblBeds) + 1));
    showPercent(shownNumber(m_dialog->lblNights) + countNights(), shownNumber(m_dialog->lblSold));
}
