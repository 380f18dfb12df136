#include "rates/viewRates.h"

#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/SecurityAudit.h"
#include "app/WidgetHelpers.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "rates/AmountCells.h"
#include "rates/RateLists.h"
#include "rates/RatesCalculator.h"
#include "rates/dlgRates.h"
#include "records/Booking.h"
#include "records/BookingLegs.h"
#include "records/DailyRate.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/RateSheet.h"
#include "records/RecordStore.h"
#include "records/Room.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <exception>
#include <map>
#include <set>
#include <vector>

namespace {

// Grid columns, counted from 0: the hidden room key, the room, then the nights.
constexpr int kRoomKey = 0;
constexpr int kRoom = 1;
constexpr int kFirstNight = 2;

QString loadedKey(int row, int column)
{
    // Rows and columns as the grid numbers them from 1.
    return QString::number(row + 1) + QLatin1Char('/') + QString::number(column + 1);
}

// A count that cannot be read is shown empty.
QString roomText(const QString& roomName, std::optional<qint64> adults, std::optional<qint64> children)
{
    const auto number = [](std::optional<qint64> n) { return n ? QString::number(*n) : QString(); };
    return roomName + QLatin1Char('\n') + number(adults)
        + (adults == 1 ? getString(1922, QStringLiteral(" Adult, ")) : getString(1923, QStringLiteral(" Adults, ")))
        + number(children)
        + (children == 1 ? getString(1924, QStringLiteral(" Child")) : getString(1925, QStringLiteral(" Children")));
}

} // namespace

void viewRates::initialise(AppContext& main, qint32 bbBookingID, const QDate& firstNight, const QDate& lastNight,
                           qint32 bbRateSheetID)
{
    m_main = &main;
    m_bookingID = bbBookingID;
    m_firstNight = firstNight;
    m_lastNight = lastNight;
    BBRateSheetID = bbRateSheetID;
    OK = false;
    Refused = false;
    m_loaded.clear();
    m_unread = UnreadRows();
    m_shownRooms.clear();
    m_legsLeftOut.clear();
    m_roomsLeftOut.clear();
    m_unplacedLegLeftOut = false;

    dlgRates dlg;
    m_dlg = &dlg;
    Database& db = main.DB();
    dropDuplicatePrices();
    keepAsRead();
    if (hasForeignRateSheets(db)) {
        dlg.lblCurrency->show();
        dlg.txtExchangeRate->show();
        // Only the booking's currency and rate: a value of it that this
        // window does not show keeps it from nothing.
        Recordset rs = db.query(
            QStringLiteral("select currencycode, exchangerate from booking where bbbookingid = ?"), {m_bookingID});
        const QString currency = rs.eof() ? QString() : rs.getText(QStringLiteral("CurrencyCode"));
        if (!currency.isEmpty()) {
            dlg.lblCurrency->setText(currency);
            // In the notation it is read back in, so an unchanged box saves the
            // same rate. One that cannot be read is shown empty, for OK to
            // store the rate typed there.
            ListCells cells(rs);
            const std::optional<double> rate = cells.number(QStringLiteral("ExchangeRate"));
            dlg.txtExchangeRate->setText(cellOf(rate, typedNumberText));
            m_unread.note(cells.readInFull(), [] {
                return getString(66070, QStringLiteral("The booking's exchange rate (OK stores the one typed)"));
            });
        } else {
            dlg.lblCurrency->setText(rateSheetCurrency(BBRateSheetID));
            dlg.txtExchangeRate->setText(QStringLiteral("1"));
        }
    }
    fillRateSheetList(db, *dlg.cboRateSheet, BBRateSheetID);
    fillRatesGrid();
    showTotal();
    tellLegsLeftOut();
    m_unread.tell();

    // Connected once filled: only the user's changes reach the handlers.
    connectGuarded(dlg.cboRateSheet, &QComboBox::currentIndexChanged, &dlg,
                   [this] { rateSheetChanged(); });
    connectGuarded(dlg.gdRates, &QTableWidget::cellChanged, &dlg,
                   [this](int row, int column) { cellEdited(row, column); });
    connectGuarded(dlg.cmdCopyRight, &QPushButton::clicked, &dlg, [this] { copyRateRight(); });
    connectGuarded(dlg.cmdRefresh, &QPushButton::clicked, &dlg, [this] {
        if (Ui::msgBox(getString(2141, QStringLiteral("Are you sure you want to refresh the rates?")),
                       MsgButtons::YesNo, MsgIcon::Question, getString(2142, QStringLiteral("Refresh rates?")))
            != MsgAnswer::No)
            recalculateRates();
    });
    connectGuarded(dlg.cmdOK, &QPushButton::clicked, &dlg, [this] { saveRates(); });
    connectGuarded(dlg.cmdCancel, &QPushButton::clicked, &dlg, [this] {
        OK = false;
        m_dlg->reject();
    });

    Ui::runModal(dlg);
    m_dlg = nullptr;
}

QString viewRates::rateSheetCurrency(qint32 bbRateSheetID) const
{
    if (bbRateSheetID > 0) {
        RateSheet sheet;
        if (sheet.fetch(m_main->DB(), bbRateSheetID) && !sheet.CurrencyCode.isEmpty())
            return sheet.CurrencyCode;
    }
    return m_main->getBBSetup().CurrencyCode;
}

int viewRates::nights() const
{
    return static_cast<int>(m_firstNight.daysTo(m_lastNight)) + 1;
}

std::optional<double> viewRates::cellValue(int row, int column) const
{
    return AmountCells::value(m_dlg->gdRates->item(row, column));
}

double viewRates::storedRate(int row, int column) const
{
    // OK stores nothing while a night is shown empty (refusedAsEmpty).
    return roundAmount(cellValue(row, column).value());
}

void viewRates::setCellValue(int row, int column, std::optional<double> value)
{
    const QSignalBlocker quiet(m_dlg->gdRates);
    AmountCells::set(*m_dlg->gdRates, row, column, value);
}

void viewRates::dropDuplicatePrices()
{
    // Two stored prices for one night and room: the first read stands, the
    // other goes at once, so the grid and the table agree. Looked for again
    // under the lock, so only rows that are duplicates then go. A row whose
    // night or room cannot be read is nobody's duplicate: the grid names it,
    // and OK replaces it with the stay's nights.
    Database& db = m_main->DB();
    const auto duplicates = [&] {
        std::set<std::pair<QDate, qint32>> seen;
        std::vector<qint64> rowids;
        for (Recordset rs = db.query(QStringLiteral("select rowid, caldate, bbroomid from dailyrate "
                                                    "where bbbookingid = ? order by rowid"),
                                     {m_bookingID});
             !rs.eof(); rs.moveNext()) {
            ListCells cells(rs);
            const std::optional<QDate> night = cells.day(QStringLiteral("CalDate"));
            const std::optional<qint32> room = cells.whole(QStringLiteral("BBRoomID"));
            if (night && room && !seen.emplace(*night, *room).second)
                rowids.push_back(rs.getInt(QStringLiteral("rowid")));
        }
        return rowids;
    };
    if (duplicates().empty())
        return;
    ImmediateTransaction t(db);
    for (const qint64 rowid : duplicates())
        db.execute(QStringLiteral("delete from dailyrate where rowid = ?"), {rowid});
    t.commit();
}

void viewRates::keepAsRead()
{
    // Read before the window reads what it shows. The stay and the rate sheet
    // are the ones the window shows, as its caller handed them over.
    Database& db = m_main->DB();
    m_bookingAsRead = RowAsRead::read(db, QStringLiteral("booking"), QStringLiteral("bbbookingid"), m_bookingID,
                                      {QStringLiteral("currencycode"), QStringLiteral("exchangerate")})
                          .shown(QStringLiteral("fromdate"), m_firstNight)
                          .shown(QStringLiteral("todate"), m_lastNight.addDays(1))
                          .shown(QStringLiteral("bbratesheetid"), BBRateSheetID);
    m_legsAsRead = RowAsRead::read(db, QStringLiteral("guest"), QStringLiteral("bbbookingid"), m_bookingID,
                                   {QStringLiteral("bbguestid"), QStringLiteral("bbroomid")});
    m_pricesAsRead = RowAsRead::read(db, QStringLiteral("dailyrate"), QStringLiteral("bbbookingid"), m_bookingID,
                                     {QStringLiteral("caldate"), QStringLiteral("bbroomid"), QStringLiteral("roomrate")});
}

void viewRates::readLegs()
{
    // The grid shows a room through its row of the rooms: a leg whose room
    // cannot be read, or is no longer there, has no row.
    for (Recordset rs = m_main->DB().query(QStringLiteral("select bbguestid, bbroomid, exists (select 1 from room "
                                                          "where room.bbroomid = guest.bbroomid) as known "
                                                          "from guest where bbbookingid = ? order by bbguestid"),
                                           {m_bookingID});
         !rs.eof(); rs.moveNext()) {
        ListCells cells(rs);
        const std::optional<qint32> room = cells.whole(QStringLiteral("BBRoomID"));
        if (room && rs.getInt(QStringLiteral("known")) != 0) {
            m_shownRooms.insert(*room);
            continue;
        }
        m_legsLeftOut.push_back(toInt32(rs, QStringLiteral("BBGuestID")));
        if (room)
            m_roomsLeftOut.insert(*room);
        else
            m_unplacedLegLeftOut = true;
    }
}

bool viewRates::keptByOK(std::optional<qint32> room) const
{
    // A night whose room cannot be read may be a leg's left out; one of a room
    // no leg stands on may be the night of a leg whose room cannot be read.
    if (!room)
        return !m_legsLeftOut.empty();
    return m_roomsLeftOut.count(*room) > 0 || (m_unplacedLegLeftOut && m_shownRooms.count(*room) == 0);
}

void viewRates::tellLegsLeftOut()
{
    if (m_legsLeftOut.empty())
        return;
    QStringList legs;
    for (const qint32 leg : m_legsLeftOut)
        legs << QString::number(leg);
    // Named by the first; the detail gives every one.
    const DbError unread = DbError::unreadable(
        QStringLiteral("The room of booking %1's leg %2 cannot be read or is no longer there")
            .arg(m_bookingID)
            .arg(legs.join(QStringLiteral(", "))),
        {QStringLiteral("guest"), QStringLiteral("BBRoomID"), QStringLiteral("BBGuestID"), m_legsLeftOut.front()});
    Ui::msgBox(dbFailureText(unread, getString(66120, QStringLiteral("That room of the booking is not shown here, "
                                                                     "and OK leaves its nights as they are."))),
               MsgButtons::OK, MsgIcon::Exclamation, m_dlg->windowTitle());
}

void viewRates::fillRatesGrid()
{
    Ui::setHourglass(true);
    Database& db = m_main->DB();
    QTableWidget& grid = *m_dlg->gdRates;
    const QSignalBlocker quiet(&grid);
    readLegs();

    // The first price read for a night and room stands. A price that cannot
    // be read is shown empty, its night named; a row whose night or room
    // cannot be read is named with what OK does with it: OK stores the stay's
    // nights in its place, removes it with the nights of a room no leg
    // stands on, or leaves it as stored when it may be the night of a leg
    // the window cannot show.
    std::map<std::pair<QDate, qint32>, std::optional<double>> stored;
    for (Recordset rs = db.query(QStringLiteral("select caldate, bbroomid, roomrate from dailyrate "
                                                "where bbbookingid = ? order by rowid"),
                                 {m_bookingID});
         !rs.eof(); rs.moveNext()) {
        ListCells cells(rs);
        const std::optional<QDate> night = cells.day(QStringLiteral("CalDate"));
        const std::optional<qint32> room = cells.whole(QStringLiteral("BBRoomID"));
        if (night && room) {
            stored.emplace(std::pair{*night, *room}, cells.number(QStringLiteral("RoomRate")));
            continue;
        }
        const bool kept = keptByOK(room);
        m_unread.note(false, [&] {
            if (!room)
                return kept ? getString(66122, QStringLiteral("A stored night whose room cannot be read (left as "
                                                              "stored: it may be the night of a room of this booking "
                                                              "that is not shown here)"))
                            : getString(66012, QStringLiteral("A stored night whose room or date cannot be read (OK "
                                                              "stores the stay's nights in its place)"));
            const QString told =
                kept ? getString(66121, QStringLiteral("%1: a stored night whose date cannot be read (left as stored: "
                                                       "it may be the night of a room of this booking that is not "
                                                       "shown here)"))
                : m_shownRooms.count(*room) > 0
                    ? getString(66011, QStringLiteral("%1: a stored night whose date cannot be read (OK stores the "
                                                      "stay's nights in its place)"))
                    : getString(66190, QStringLiteral("%1: a stored night whose date cannot be read (OK removes it: "
                                                      "that room is no longer one of this booking's)"));
            return told.arg(m_main->RoomName(*room));
        });
    }

    const int nightCount = std::max(nights(), 0);
    grid.clear();
    grid.setRowCount(0);
    grid.setColumnCount(kFirstNight + nightCount);
    grid.setHorizontalHeaderItem(kRoomKey, new QTableWidgetItem(getString(1799, QStringLiteral("RoomID"))));
    grid.setHorizontalHeaderItem(kRoom, new QTableWidgetItem(getString(1985, QStringLiteral("Rooms"))));
    const QLocale names = programLocale();
    for (int n = 0; n < nightCount; ++n) {
        const QDate night = m_firstNight.addDays(n);
        grid.setHorizontalHeaderItem(kFirstNight + n,
                                     new QTableWidgetItem(names.toString(night, QStringLiteral("MMM")) + QLatin1Char('\n')
                                                          + names.toString(night, QStringLiteral("ddd")).left(3)
                                                          + QLatin1Char(' ') + QString::number(night.day())));
    }
    grid.setColumnHidden(kRoomKey, true);

    for (Recordset rs = db.query(QStringLiteral("select bbguestid, guest.bbroomid, noadults, child1, child2, bbrateid, "
                                                "roomname "
                                                "from guest, room "
                                                "where guest.bbroomid = room.bbroomid and bbbookingid = ? "
                                                "order by %1, guest.bbguestid")
                                     .arg(Room::placedOrderSql(QStringLiteral("room.orderby"))),
                                 {m_bookingID});
         !rs.eof(); rs.moveNext()) {
        const int row = grid.rowCount();
        grid.insertRow(row);
        const qint32 roomID = toInt32(rs, QStringLiteral("BBRoomID"));
        auto* key = new QTableWidgetItem(QString::number(roomID));
        key->setFlags(Qt::ItemIsEnabled);
        grid.setItem(row, kRoomKey, key);
        // A count that cannot be read is shown empty and named; Refresh
        // Rates then leaves the room's prices to be typed.
        const LegParty party = legParty(rs);
        auto* room = new QTableWidgetItem(
            roomText(rs.getText(QStringLiteral("RoomName")), party.adults, party.children()));
        room->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid.setItem(row, kRoom, room);
        m_unread.note(party.adults && party.children(), [&] {
            return getString(66071, QStringLiteral("%1: the number of adults or children (Refresh Rates does not "
                                                   "price this room)"))
                .arg(rs.getText(QStringLiteral("RoomName")));
        });
        for (int n = 0; n < nightCount; ++n) {
            const QDate night = m_firstNight.addDays(n);
            const auto it = stored.find({night, roomID});
            const std::optional<double> price = it != stored.end() ? it->second : 0.0;
            AmountCells::set(grid, row, kFirstNight + n, price);
            m_loaded.insert(loadedKey(row, kFirstNight + n), price);
            m_unread.note(price.has_value(), [&] {
                return getString(66010, QStringLiteral("%1: the price of the night of %2"))
                    .arg(rs.getText(QStringLiteral("RoomName")), shortDateText(night));
            });
        }
    }
    grid.resizeColumnToContents(kRoom);
    grid.setColumnWidth(kRoom, grid.columnWidth(kRoom) + 20);
    grid.resizeRowsToContents();
    fitNightColumns();
    Ui::setHourglass(false);
}

void viewRates::fitNightColumns()
{
    // 50 pixels, or wider where a price would not fit.
    QTableWidget& grid = *m_dlg->gdRates;
    for (int column = kFirstNight; column < grid.columnCount(); ++column) {
        grid.resizeColumnToContents(column);
        grid.setColumnWidth(column, std::max(grid.columnWidth(column), 50));
    }
}

void viewRates::showTotal()
{
    // What OK would store, night by night: a price the engine worked out
    // adds up as the cents it is stored as, not as its unrounded figure.
    // A night shown empty leaves the total empty too: no total is made up.
    const QTableWidget& grid = *m_dlg->gdRates;
    ExactMoney::Sum total;
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int column = kFirstNight; column < grid.columnCount(); ++column) {
            if (!cellValue(row, column)) {
                m_dlg->lblTotal->clear();
                return;
            }
            total += storedRate(row, column);
        }
    // In the notation of the prices it adds up.
    m_dlg->lblTotal->setText(formatTypedAmount(total.value()));
}

void viewRates::cellEdited(int row, int column)
{
    if (column < kFirstNight)
        return;
    // The typed text becomes the cell's number, the cents it shows and OK
    // stores; a text that is no number puts the cell's number back (or
    // leaves an empty night empty).
    const std::optional<double> typed = typedAmount(m_dlg->gdRates->item(row, column)->text());
    if (!typed)
        Ui::msgBox(getString(65580, QStringLiteral("Please enter a valid amount.")), MsgButtons::OK,
                   MsgIcon::Exclamation, m_dlg->windowTitle());
    setCellValue(row, column, typed ? typed : cellValue(row, column));
    showTotal();
}

void viewRates::copyRateRight()
{
    const QTableWidget& grid = *m_dlg->gdRates;
    const int row = grid.currentRow();
    const int column = grid.currentColumn();
    if (row < 0 || column < kFirstNight)
        return;
    // An empty night has no price to copy.
    const std::optional<double> value = cellValue(row, column);
    if (!value)
        return;
    for (int c = column + 1; c < grid.columnCount(); ++c)
        setCellValue(row, c, value);
    showTotal();
}

qint32 viewRates::selectedRateSheet() const
{
    return m_dlg->cboRateSheet->currentData().toInt();
}

void viewRates::recalculateRates()
{
    Ui::setHourglass(true);
    const qint32 sheet = selectedRateSheet();
    QTableWidget& grid = *m_dlg->gdRates;
    std::vector<NoGuests> guests(static_cast<std::size_t>(grid.rowCount()));
    for (int row = 0; row < grid.rowCount(); ++row)
        guests[static_cast<std::size_t>(row)].BBRoomID = grid.item(row, kRoomKey)->text().toInt();
    Database& db = m_main->DB();
    // The rooms whose party or rate code cannot be read: their prices are
    // left as they are, for the person to type.
    QStringList unpriced;
    {
        const SuspendRedraw redraw(&grid);
        for (int row = 0; row < grid.rowCount(); ++row) {
            NoGuests& g = guests[static_cast<std::size_t>(row)];
            const Recordset rs = db.query(QStringLiteral("select bbguestid, bbroomid, noadults, child1, child2, "
                                                         "bbrateid from guest "
                                                         "where bbbookingid = ? and bbroomid = ? order by bbguestid"),
                                          {m_bookingID, g.BBRoomID});
            if (rs.eof())
                continue;
            const LegParty party = legParty(rs);
            if (!party.unread.isEmpty()) {
                unpriced << m_main->RoomName(g.BBRoomID);
                continue;
            }
            g.NoAdults = *party.adults;
            g.Child1 = *party.child1;
            g.Child2 = *party.child2;
            RatesCalculator calc;
            calc.initialise(db, *party.rateID, m_firstNight, m_lastNight.addDays(1), g, sheet);
            for (int column = kFirstNight; column < grid.columnCount(); ++column)
                setCellValue(row, column, calc.DailyRate(column - kFirstNight + 1));
        }
        fitNightColumns();
    }
    showTotal();
    Ui::setHourglass(false);
    if (unpriced.isEmpty())
        return;
    // No price is worked out from a made-up party.
    const DbError unread = DbError::unreadable(
        QStringLiteral("The adults, children or rate code of booking %1, %2, cannot be read")
            .arg(m_bookingID)
            .arg(unpriced.join(QStringLiteral(", "))));
    Ui::msgBox(dbFailureText(unread, getString(66072, QStringLiteral("The rates of %1 were not refreshed: type "
                                                                     "their prices."))
                                         .arg(unpriced.join(QStringLiteral(", ")))),
               MsgButtons::OK, MsgIcon::Critical, m_dlg->windowTitle());
}

void viewRates::rateSheetChanged()
{
    m_dlg->lblCurrency->setText(rateSheetCurrency(selectedRateSheet()));
    if (Ui::msgBox(getString(2139, QStringLiteral("Would you like to recalculate rates based on the new rate sheet?")),
                   MsgButtons::YesNo, MsgIcon::Question, getString(2140, QStringLiteral("Recalculate rates?")))
        == MsgAnswer::Yes)
        recalculateRates();
}

bool viewRates::refusedAsEmpty()
{
    const QTableWidget& grid = *m_dlg->gdRates;
    QStringList nights;
    int firstRow = -1;
    int firstColumn = -1;
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int column = kFirstNight; column < grid.columnCount(); ++column)
            if (!cellValue(row, column)) {
                if (firstRow < 0) {
                    firstRow = row;
                    firstColumn = column;
                }
                nights << QStringLiteral("room %1 on %2")
                              .arg(grid.item(row, kRoomKey)->text(),
                                   DbDate::toText(DbDate::at(m_firstNight.addDays(column - kFirstNight))));
            }
    if (nights.isEmpty())
        return false;
    // No price is made up for a night whose stored one could not be read.
    const DbError unread = DbError::unreadable(QStringLiteral("The price of booking %1, %2, cannot be read")
                                                   .arg(m_bookingID)
                                                   .arg(nights.join(QStringLiteral(", "))));
    Ui::msgBox(dbFailureText(unread, getString(66013, QStringLiteral("The rates were not saved. Type a price for "
                                                                     "every night shown empty, or use Refresh "
                                                                     "Rates."))),
               MsgButtons::OK, MsgIcon::Critical, m_dlg->windowTitle());
    retypeIn(m_dlg->gdRates, firstRow, firstColumn);
    return true;
}

void viewRates::saveRates()
{
    if (refusedAsEmpty())
        return;
    // A foreign currency needs a rate to convert by; without one nothing is saved.
    const bool foreign = !m_dlg->lblCurrency->isHidden()
        && m_dlg->lblCurrency->text() != m_main->getBBSetup().CurrencyCode;
    const std::optional<double> exchangeRate = AmountCells::parse(m_dlg->txtExchangeRate->text());
    if (foreign && (!exchangeRate || *exchangeRate <= 0)) {
        Ui::msgBox(getString(1446, QStringLiteral("Enter an exchange rate for this booking.")), MsgButtons::OK,
                   MsgIcon::Exclamation, m_dlg->windowTitle());
        retypeIn(m_dlg->txtExchangeRate);
        return;
    }
    Ui::setHourglass(true);
    const qint32 selected = selectedRateSheet();
    bool stored = false;
    try {
        stored = storeOrRefuse(*m_main, [&] { writeRates(selected, foreign ? *exchangeRate : 1.0); });
    } catch (const std::exception& e) {
        // Nothing was written; the prices stay on screen to try again.
        Ui::setHourglass(false);
        Ui::msgBox(errorText(e), MsgButtons::OK, MsgIcon::Critical, m_dlg->windowTitle());
        return;
    }
    if (!stored) {
        Refused = true;
        return;
    }
    BBRateSheetID = selected;
    Ui::setHourglass(false);
    OK = true;
    m_dlg->accept();
}

void viewRates::writeRates(qint32 selectedSheet, double exchangeRate)
{
    Database& db = m_main->DB();
    ImmediateTransaction t(db);
    // A booking cancelled on another PC meanwhile keeps no prices and is not
    // written again; one whose stay, legs, rate sheet, currency or prices
    // changed there would get this window's grid on the wrong nights or rooms,
    // or lose that change.
    m_bookingAsRead.require(db);
    m_legsAsRead.require(db);
    m_pricesAsRead.require(db);
    SecurityAudit audit;
    audit.User(m_main->getUser());
    std::optional<qint32> newSheet;
    if (selectedSheet != BBRateSheetID) {
        audit.addAudit(db, AuditNotes::ratesheetChange(m_bookingID, BBRateSheetID, selectedSheet));
        newSheet = selectedSheet;
    }

    // Every night of the booking is rewritten, a room's that no leg stands on
    // (a cancelled room's) too, or a leg moved there later would find them
    // beside its own. Only a night that may be a leg's the window could not
    // show stays: its room's, or, when a leg's room cannot be read, any
    // night not of a room shown.
    const QTableWidget& grid = *m_dlg->gdRates;
    if (m_legsLeftOut.empty()) {
        DailyRate::deleteBooking(db, m_bookingID);
    } else if (m_unplacedLegLeftOut) {
        std::set<qint32> shown;
        for (int row = 0; row < grid.rowCount(); ++row)
            shown.insert(grid.item(row, kRoomKey)->text().toInt());
        DailyRate::removeRooms(db, m_bookingID, shown, false);
    } else {
        DailyRate::removeAllBut(db, m_bookingID, m_roomsLeftOut);
    }
    for (int row = 0; row < grid.rowCount(); ++row) {
        const qint32 roomID = grid.item(row, kRoomKey)->text().toInt();
        for (int column = kFirstNight; column < grid.columnCount(); ++column) {
            const QDate night = m_firstNight.addDays(column - kFirstNight);
            DailyRate rate;
            rate.CalDate = DbDate::at(night);
            rate.BBBookingID = m_bookingID;
            rate.BBRoomID = roomID;
            rate.RoomRate = storedRate(row, column);
            rate.update(db);
            std::optional<double> loaded = m_loaded.value(loadedKey(row, column));
            if (loaded)
                loaded = roundAmount(*loaded);
            if (loaded != rate.RoomRate)
                audit.addAudit(db, AuditNotes::rateChange(m_bookingID, night, m_main->RoomName(roomID), roomID,
                                                          loaded, rate.RoomRate));
        }
    }

    // A booking in the establishment's own currency keeps that code at the rate
    // of 1, as a new booking or one from the service has it.
    const bool foreign =
        !m_dlg->lblCurrency->isHidden() && m_dlg->lblCurrency->text() != m_main->getBBSetup().CurrencyCode;
    // Only what the window prices by is written: a value of the booking it
    // does not show, damaged by another program, keeps nothing from being
    // stored and is left as it is.
    Booking::setPricing(db, m_bookingID, newSheet,
                        foreign ? m_dlg->lblCurrency->text() : m_main->getBBSetup().CurrencyCode,
                        foreign ? exchangeRate : 1.0);
    t.commit();
}
