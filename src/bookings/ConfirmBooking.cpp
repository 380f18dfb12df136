/*
 * Runs the new-booking confirmation dialog: a client search for the booker, and a grid with one
 * row per room holding a rate combo and adult and child counts. OK checks that a booker was chosen
 * or a name typed, then creates the booking through storeOrRefuse. A refusal keeps the dialog
 * open. The booking editor opens only after the dialog has closed, and only when a booking was
 * created. m_window points at the dialog only while it runs, so every grid helper must be called
 * inside that span.
 */
#include "bookings/ConfirmBooking.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/Preferences.h"
#include "app/Refusal.h"
#include "bookings/BookingsMenu.h"
#include "bookings/dlgBookConfirm.h"
#include "clients/ucClientSearch.h"
#include "fields/qvLib.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "rates/RateCode.h"
#include "rates/RateLists.h"
#include "records/client.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <cmath>

namespace
{

// Guest counts as whole numbers: a negative entry is taken as positive, and
// text without a leading number counts 0.
qint16 guestCount(const QString& text)
{
    // Example: "-2.7" truncates to -2 and counts 2; "1500" is held at 999.
    const double n = std::fabs(std::trunc(leadingNumber(text)));
    return qint16(std::min(n, 999.0));
}

} // namespace

void ConfirmBooking::initialise(AppContext& main, const QDate& arrival, int nights, const QList<qint32>& rooms)
{
    m_main = &main;
    dlgBookConfirm window;
    // Points at a stack dialog and is reset once runModal returns; the handlers rely on it while
    // the dialog is open.
    m_window = &window;
    window.ucSearch->initialise(main.DB(), *this);
    window.ucSearch->singleClick();
    connectGuarded(&window, &dlgBookConfirm::activated, &window, [&window] { window.ucSearch->NameFocus(); });
    // A change of language rewrites the dates and the headings only; the typed counts and chosen
    // rates stay.
    connectGuarded(&window, &dlgBookConfirm::languageChanged, &window, [this] {
        showDates();
        setHeadingTexts();
    });
    connectGuarded(window.cmdOK, &QPushButton::clicked, &window, [this] { cmdOK_Click(); });
    QObject::connect(window.cmdCancel, &QPushButton::clicked, &window, &QDialog::reject);
    connectGuarded(window.gdRooms, &QTableWidget::cellChanged, &window,
                   [this](int row, int col) { cellChanged(row, col); });
    // Fetched before setGridHeadings, whose child headings and hidden child columns come from this
    // policy.
    m_childPolicy.fetchChildPolicy(main.DB());

    MadeBy = 0;
    FromDate = arrival;
    // ToDate is the departure day: arrival plus the number of nights.
    ToDate = arrival.addDays(nights);
    showDates();
    setGridHeadings();
    {
        // Blocks cellChanged while the default counts are put in, so the handler does not run on
        // rows still being built.
        const QSignalBlocker blocker(window.gdRooms);
        for (qint32 roomID : rooms)
            addRow(roomID);
        for (int row = 0; row < window.gdRooms->rowCount(); ++row)
            fillRateList(row);
    }
    window.gdRooms->resizeRowsToContents();
    // Run once, after every row's rate list has been read, so all the rows not read in full are
    // reported together.
    m_unread.tell();
    Ui::runModal(window);
    m_window = nullptr;
    // A replaced openEditor takes the place of the booking editor.
    if (m_created) {
        if (openEditor)
            openEditor(main, BBRoomID, BBBookingID);
        else
            openBookingEditor(main, BBRoomID, BBBookingID);
    }
}

void ConfirmBooking::showDates()
{
    const QLocale locale = programLocale();
    m_window->lblIn->setText(locale.toString(FromDate, QStringLiteral("ddd dd MMM yyyy")));
    m_window->lblOut->setText(locale.toString(ToDate, QStringLiteral("ddd dd MMM yyyy")));
}

void ConfirmBooking::setHeadingTexts()
{
    const QString children = getString(1790, QStringLiteral("Children"));
    m_window->gdRooms->setHorizontalHeaderLabels(
        {getString(1709, QStringLiteral("Room ID")), getString(1711, QStringLiteral("Room")),
         getString(1788, QStringLiteral("Applied Rate")), getString(1789, QStringLiteral("Adults")),
         children + QLatin1Char('\n') + m_childPolicy.AgeCategory1,
         children + QLatin1Char('\n') + m_childPolicy.AgeCategory2});
}

void ConfirmBooking::setGridHeadings()
{
    QTableWidget* grid = m_window->gdRooms;
    // clear() removes the items and the header labels, so the headings are set again after it.
    grid->clear();
    grid->setColumnCount(colCount);
    grid->setRowCount(0);
    setHeadingTexts();
    grid->setColumnHidden(colRoomID, true);
    grid->setColumnWidth(colRoom, 100);
    grid->setColumnWidth(colRate, 250);
    grid->setColumnWidth(colAdults, 60);
    grid->setColumnWidth(colChild1, 60);
    grid->setColumnWidth(colChild2, 60);
    // A child band whose age is 0 or less is not in use, and its column is hidden.
    grid->setColumnHidden(colChild1, m_childPolicy.ChildAge1 <= 0);
    grid->setColumnHidden(colChild2, m_childPolicy.ChildAge2 <= 0);
    grid->horizontalHeader()->setStretchLastSection(false);
}

void ConfirmBooking::addRow(qint32 roomID)
{
    QTableWidget* grid = m_window->gdRooms;
    const int row = grid->rowCount();
    grid->insertRow(row);
    auto* id = new QTableWidgetItem(QString::number(roomID));
    // The key cell is enabled only: it can be neither edited nor selected.
    id->setFlags(Qt::ItemIsEnabled);
    grid->setItem(row, colRoomID, id);
    auto* name = new QTableWidgetItem(m_main->RoomName(roomID));
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, colRoom, name);
    const QString adults = m_main->getPreference(PrefCode::DefaultGuests);
    // Adults start at the DefaultGuests preference, made a whole count; both child bands start at
    // 0.
    const QStringList counts{QString::number(guestCount(adults)), QStringLiteral("0"), QStringLiteral("0")};
    for (int col = colAdults; col <= colChild2; ++col) {
        // counts is indexed from colAdults, so the adults column takes entry 0 and the second
        // child band takes entry 2.
        auto* item = new QTableWidgetItem(counts[col - colAdults]);
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, col, item);
    }
}

void ConfirmBooking::fillRateList(int row)
{
    QTableWidget* grid = m_window->gdRooms;
    auto* list = new QComboBox;
    // Object names count from 1, so grid row 0 holds "ratecode1".
    list->setObjectName(QStringLiteral("ratecode") + QString::number(row + 1));
    // Entry 0 carries rate key 0, which gridRooms stores for a room with no rate chosen.
    list->addItem(getString(1787, QStringLiteral("No rate selected")), 0);
    // The room key is read back from the hidden first column.
    const qint32 roomID = grid->item(row, colRoomID)->text().toInt();
    bool defaultKnown = true;
    for (qint32 rate : getApplicableRates(m_main->DB(), FromDate, ToDate, roomID, m_unread, &defaultKnown))
        list->addItem(rateDescription(m_main->DB(), rate), rate);
    // The room type's default rate is put forward, unless it cannot be told.
    list->setCurrentIndex(defaultKnown && list->count() > 1 ? 1 : 0);
    grid->setCellWidget(row, colRate, list);
}

void ConfirmBooking::cellChanged(int row, int col)
{
    // Only the three count columns are edited as text; the rate cell holds a combo widget.
    if (col < colAdults)
        return;
    QTableWidgetItem* item = m_window->gdRooms->item(row, col);
    const QString whole = QString::number(guestCount(item->text()));
    if (item->text() != whole) {
        // Blocked so that rewriting the text does not call this handler again; "3.9" becomes "3".
        const QSignalBlocker blocker(m_window->gdRooms);
        item->setText(whole);
    }
}

QList<NewBookingRoom> ConfirmBooking::gridRooms() const
{
    QList<NewBookingRoom> rooms;
    QTableWidget* grid = m_window->gdRooms;
    for (int row = 0; row < grid->rowCount(); ++row) {
        NewBookingRoom room;
        room.BBRoomID = grid->item(row, colRoomID)->text().toInt();
        // BBRateID stays as NewBookingRoom sets it when the cell holds no combo.
        if (auto* list = qobject_cast<QComboBox*>(grid->cellWidget(row, colRate)))
            room.BBRateID = list->currentData().toInt();
        // The counts are made whole again here as well as in cellChanged.
        room.NoAdults = guestCount(grid->item(row, colAdults)->text());
        room.Child1 = guestCount(grid->item(row, colChild1)->text());
        room.Child2 = guestCount(grid->item(row, colChild2)->text());
        rooms << room;
    }
    return rooms;
}

void ConfirmBooking::cmdOK_Click()
{
    ucClientSearch* search = m_window->ucSearch;
    // A MadeBy of 0 means no listed booker was picked, so a new one is made from the typed name
    // and the name must not be blank.
    if (search->MadeBy() == 0) {
        if (!search->hasName()) {
            Ui::msgBox(getString(1791, QStringLiteral("You haven't typed in any name.")), MsgButtons::OK,
                       MsgIcon::Critical, getString(1792, QStringLiteral("Name cannot be blank.")));
            search->NameFocus();
            return;
        }
        MadeBy = 0;
    } else {
        MadeBy = search->MadeBy();
        ShortName = search->ShortName();
    }
    Ui::setHourglass(true);
    bool created = false;
    try {
        // A room booked on another PC meanwhile is refused; the window stays
        // open with everything typed, so the person can cancel and choose again.
        created = storeOrRefuse(*m_main, [this] { createBooking(); });
    } catch (...) {
        // The hourglass is cleared before any exception goes on up, so it never stays set.
        Ui::setHourglass(false);
        throw;
    }
    Ui::setHourglass(false);
    if (created) {
        m_window->accept();
        return;
    }
    // A booker retired on another PC is no longer offered: the list is read again.
    client booker;
    // Run only after a refusal: a picked booker that can no longer be fetched, or whose Active is
    // not "Y", makes the search list load again.
    if (MadeBy != 0 && (!booker.fetch(m_main->DB(), MadeBy) || booker.Active != QLatin1String("Y")))
        search->RefreshGrid();
}

void ConfirmBooking::createBooking()
{
    ucClientSearch* search = m_window->ucSearch;
    NewBooker booker;
    booker.MadeBy = MadeBy;
    booker.ShortName = ShortName;
    booker.ClientType = search->ClientType();
    booker.FirstName = search->FirstName();
    booker.Surname = search->Surname();
    booker.Company = search->Company();
    const CreatedBooking created = createDeskBooking(*m_main, FromDate, ToDate, booker, gridRooms());
    // Read back from booker after the call, so whatever createDeskBooking left there is what the
    // dialog keeps.
    MadeBy = booker.MadeBy;
    ShortName = booker.ShortName;
    BBBookingID = created.BBBookingID;
    BBRoomID = created.BBRoomID;
    // Set before afterCreate and the calendar redraw, so the editor still opens after the dialog
    // closes even if those throw through cmdOK_Click.
    m_created = true;
    if (afterCreate)
        afterCreate();
    m_main->drawCalendar();
}

void confirmBookingFromPanel(AppContext& main, const QDate& arrival, const QString& nightsText,
                             const QList<qint32>& rooms, std::function<void()> clearPanel)
{
    // The typed nights are held to 0 through 32767 before the 16-bit conversion: "-3" gives 0
    // nights and "40000" gives 32767.
    const double typed = std::min(std::max(toDouble(nightsText), 0.0), 32767.0);
    ConfirmBooking confirm;
    confirm.afterCreate = std::move(clearPanel);
    confirm.initialise(main, arrival, toInteger16(typed), rooms);
}
