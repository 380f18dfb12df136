/*
 * Lists cancelled booked rooms from guestdel, newest first and optionally filtered by surname, and
 * restores one on double-click. Each fill records in m_listed what was shown for each guest key. A
 * restore, inside one write-locked transaction, refuses if the room is live again, its copy is
 * gone, or the copy or the stay differ from what was shown; otherwise it reinstates the guest row,
 * and the booking header when that is missing too, then reprices nights that have no price. After
 * that it redraws the calendar, reports the nights, refills the list and warns about rooms of the
 * booking still cancelled. Leaving with Exit runs the double-booking check silently.
 */
#include "bookings/Cancellations.h"

#include "app/AppContext.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/UnreadRows.h"
#include "app/WidgetHelpers.h"
#include "bookings/CancelLog.h"
#include "bookings/LegChanges.h"
#include "bookings/dlgCancellations.h"
#include "clients/ClientFinder.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/BookingLegs.h"
#include "records/ListCells.h"
#include "records/Room.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The order matches the header labels in setupGrid; the two key columns are hidden but read back
// on restore.
enum Column { colGuestID, colRoomID, colBookingID, colRoom, colArrival, colLeaving, colClient, colDeleted, colUser };

} // namespace

void Cancellations::initialise(AppContext& main, DoubleBook::QuitHook quit)
{
    m_main = &main;
    // Rows not read in full are tracked afresh each time the list is opened.
    m_unread = UnreadRows();
    dlgCancellations window;
    m_window = &window;
    // Each change to the search text refills the whole list.
    connectGuarded(window.txtSearch, &QLineEdit::textChanged, &window, [this] { fillCancellations(); });
    connectGuarded(window.gdBookings, &QTableWidget::cellDoubleClicked, &window,
                   [this](int row, int) { gdBookings_DblClick(row); });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::accept);
    // A language change rebuilds the headers, which also empties the rows, and then refills.
    connectGuarded(&window, &dlgCancellations::languageChanged, &window, [this] {
        setupGrid();
        fillCancellations();
    });
    setupGrid();
    fillCancellations();
    const int result = Ui::runModal(window);
    // The dialog is local to this call, so the pointer is cleared before it is destroyed.
    m_window = nullptr;
    // The title-bar close button leaves without the check; only Exit runs it.
    if (result != QDialog::Accepted)
        return;
    DoubleBook check;
    check.initialise(main, true, std::move(quit));
    // If the check finds double bookings and a database is open, the database is closed.
    if (!check.NoDupes && main.hasDB())
        main.closeDB();
}

void Cancellations::setupGrid()
{
    QTableWidget* grid = m_window->gdBookings;
    grid->setRowCount(0);
    grid->setColumnCount(9);
    grid->setHorizontalHeaderLabels(
        {getString(1708, QStringLiteral("BBGuest ID")), getString(1709, QStringLiteral("Room ID")),
         getString(1710, QStringLiteral("Booking ID")), getString(1711, QStringLiteral("Room")),
         getString(1689, QStringLiteral("Arrival")), getString(1690, QStringLiteral("Leaving")),
         getString(1712, QStringLiteral("Client")), getString(1713, QStringLiteral("Deleted")),
         getString(1714, QStringLiteral("User"))});
    grid->setColumnHidden(colGuestID, true);
    grid->setColumnHidden(colRoomID, true);
}

void Cancellations::fillCancellations()
{
    Ui::setHourglass(true);
    QTableWidget* grid = m_window->gdBookings;
    const SuspendRedraw redraw(grid);
    // The rows and m_listed are cleared together, so m_listed holds only rows shown now.
    grid->setRowCount(0);
    m_listed.clear();
    const QString filter = m_window->txtSearch->text();
    // The stay comes from the copy of the booking when the whole booking went,
    // else from the live booking when only this room went.
    QString sql = QStringLiteral(
        "select guestdel.bbguestid, guestdel.bbroomid, guestdel.bbbookingid, guestdel.bbclientid, guestdel.deldate, "
        "guestdel.deluser, "
        "room.roomname, client.title, client.firstname, client.surname, client.company, "
        "coalesce((select fromdate from bookingdel where bookingdel.bbbookingid = guestdel.bbbookingid limit 1), "
        "(select fromdate from booking where booking.bbbookingid = guestdel.bbbookingid)) as arrival, "
        "coalesce((select todate from bookingdel where bookingdel.bbbookingid = guestdel.bbbookingid limit 1), "
        "(select todate from booking where booking.bbbookingid = guestdel.bbbookingid)) as leaving "
        "from guestdel join room on guestdel.bbroomid = room.bbroomid "
        "join client on guestdel.bbclientid = client.bbclientid");
    Database::Params params;
    if (!filter.isEmpty()) {
        // The typed text goes through likePrefix and is matched against the surname, with
        // backslash as the LIKE escape.
        sql += QStringLiteral(" where client.surname like ? escape '\\'");
        params << likePrefix(filter);
    }
    // The newest deletion comes first, rowid breaks ties between equal times, and at most maxRows
    // rows are listed.
    sql += QStringLiteral(" order by guestdel.deldate desc, guestdel.rowid desc limit %1").arg(maxRows);
    // The hourglass is turned off before any failure is passed on.
    try {
        Recordset rs = m_main->DB().query(sql, params);
        for (; !rs.eof(); rs.moveNext()) {
            ListCells cells(rs);
            const int row = grid->rowCount();
            grid->insertRow(row);
            const auto cell = [&](int column, const QString& text) {
                grid->setItem(row, column, new QTableWidgetItem(text));
            };
            const auto number = [](qint32 n) { return QString::number(n); };
            const auto text = [&](const char* column) { return cells.text(QString::fromLatin1(column)); };
            // A stay whose booking is in neither table is unknown; one that is there but no date, empty.
            const auto stay = [&](const char* column) {
                const QString name = QString::fromLatin1(column);
                // A null comes from the coalesce finding the booking in neither table.
                if (rs.isNull(name))
                    return getString(1801, QStringLiteral("Unknown"));
                return cellOf(cells.day(name), [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); });
            };
            const std::optional<qint32> guestID = cells.whole(QStringLiteral("bbguestid"));
            cell(colGuestID, cellOf(guestID, number));
            cell(colRoomID, cellOf(cells.whole(QStringLiteral("bbroomid")), number));
            cell(colBookingID, cellOf(cells.whole(QStringLiteral("bbbookingid")), number));
            cell(colRoom, text("roomname"));
            cell(colArrival, stay("arrival"));
            cell(colLeaving, stay("leaving"));
            const QString client = formatClientName(text("title"), text("firstname"), text("surname"), text("company"));
            cell(colClient, client);
            grid->item(row, colClient)->setToolTip(client);
            const auto minute = [](const QDateTime& at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:mm")); };
            cell(colDeleted, cellOf(cells.dateTime(QStringLiteral("deldate")), minute));
            cell(colUser, text("deluser"));
            // Rows not read in full are noted here and reported once, by tell() after the loop.
            m_unread.note(cells.readInFull(), grid, row);
            // A row with no readable guest key is shown but not recorded, so it cannot be checked
            // as listed.
            if (!guestID)
                continue;
            Listed listed;
            // The copy is recorded with the room, booking, client and deletion time shown, so a
            // copy replaced by a later cancellation fails require().
            listed.copy = RowAsRead(QStringLiteral("guestdel"), QStringLiteral("bbguestid"), *guestID);
            for (const char* column : {"bbroomid", "bbbookingid", "bbclientid", "deldate"})
                listed.copy.shown(QLatin1String(column), rs.value(QLatin1String(column)));
            // The raw stay values are kept for requireAsListed to compare against.
            listed.arrival = rs.value(QStringLiteral("arrival"));
            listed.leaving = rs.value(QStringLiteral("leaving"));
            m_listed.insert(*guestID, listed);
        }
    } catch (...) {
        Ui::setHourglass(false);
        throw;
    }
    grid->resizeColumnsToContents();
    m_window->fitToColumns(colClient);
    Ui::setHourglass(false);
    m_unread.tell();
}

void Cancellations::gdBookings_DblClick(int row)
{
    // A double-click on an empty grid or outside the rows does nothing.
    if (m_window->gdBookings->rowCount() == 0 || row < 0)
        return;
    if (Ui::msgBox(getString(1719, QStringLiteral("Restore this booking?")), MsgButtons::YesNoDefaultNo, MsgIcon::None,
                   QStringLiteral("Restore booking?")) == MsgAnswer::Yes)
        restoreCancelled(row);
}

void Cancellations::restoreCancelled(int row)
{
    QTableWidget* grid = m_window->gdBookings;
    // The keys come from the hidden cells; an empty cell gives 0.
    const qint32 guestID = grid->item(row, colGuestID)->text().toInt();
    const qint32 bookingID = grid->item(row, colBookingID)->text().toInt();
    const QString roomName = grid->item(row, colRoom)->text();
    Database& db = m_main->DB();
    RestoredNights nights;
    // The room and, when it is gone too, its booking header land together,
    // tested at the moment of the restore under the write lock: another PC
    // may have restored the same row meanwhile.
    const bool restored = storeOrRefuse(*m_main, [&] {
        ImmediateTransaction t(db);
        // Whether the rows are there, not what they hold: a value another
        // program damaged in them does not stop the restore.
        if (!legRow(db, guestID).eof())
            throw Refusal(getString(1715, QStringLiteral("This booking is still live.")),
                          getString(1716, QStringLiteral("Booking already live")));
        // Its cancelled copy went since the list was read (restored or cancelled again elsewhere).
        if (!CancelLog::restoreGuest(db, guestID))
            throw Refusal(getString(65520, QStringLiteral("This booking could not be restored: its cancelled copy "
                                                          "is no longer there.")),
                          getString(65521, QStringLiteral("Booking not restored")));
        // The copy restored is the one the list shows, not one cancelled
        // again since (from another room or booking), and the room comes
        // back for the stay the list shows.
        requireAsListed(db, guestID, bookingID);
        // The copy is deleted only after the row has been reinserted and matched to the list.
        db.execute(QStringLiteral("delete from guestdel where bbguestid = ?"), {guestID});
        // The header comes back only when the live booking is missing, and its copy is deleted
        // only if restoreBooking found one.
        if (bookingRow(db, bookingID).eof() && CancelLog::restoreBooking(db, bookingID))
            db.execute(QStringLiteral("delete from bookingdel where bbbookingid = ?"), {bookingID});
        // Missing nights are priced inside the same transaction as the restore.
        nights = priceRestoredLeg(db, bookingID, guestID);
        t.commit();
    });
    // On a refusal, the list is refilled to show the current state.
    if (!restored) {
        fillCancellations();
        return;
    }

    // The calendar is rebuilt only after a successful restore.
    m_main->initCalendar();
    m_main->drawCalendar();
    tellRestored(roomName, nights);
    fillCancellations();
    // The warning comes after the refill, so the list already shows what remains cancelled.
    warnOtherRooms(bookingID);
}

namespace {

// The nights as runs of days, first and last night of each.
QString nightRuns(const QList<QDate>& nights)
{
    // Only neighbours exactly one day apart join a run, so nights are expected in ascending order:
    // the 1st, 2nd, 3rd and 5th give "1st – 3rd" and "5th".
    const auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    QStringList runs;
    for (qsizetype i = 0; i < nights.size();) {
        qsizetype last = i;
        while (last + 1 < nights.size() && nights.at(last).daysTo(nights.at(last + 1)) == 1)
            ++last;
        runs << (last == i ? day(nights.at(i))
                           : day(nights.at(i)) + QStringLiteral(" \u2013 ") + day(nights.at(last)));
        i = last + 1;
    }
    return runs.join(QStringLiteral(", "));
}

} // namespace

void Cancellations::tellRestored(const QString& roomName, const RestoredNights& nights) const
{
    const QString paragraph = QStringLiteral("\r\n\r\n");
    QString text = getString(1717, QStringLiteral("This booking has been restored."));
    // priced counts the nights that were priced again, and total is their sum.
    if (nights.priced > 0)
        text += paragraph + getString(66560, QStringLiteral("%1 had no price any more for %2 of its nights: they were "
                                                            "priced again from the rates, %3 in all."))
                                .arg(roomName, QString::number(nights.priced), formatAmount(nights.total));
    // No price is made up: the desk is told which nights stand at nothing.
    if (!nights.unrated.isEmpty())
        text += paragraph + getString(66561, QStringLiteral("No rate gives %1 a price for the nights %2 (its rate is "
                                                            "set by hand, or no rate covers its room type then), so "
                                                            "they stand at %3: type their prices with View Rates in "
                                                            "the booking."))
                                .arg(roomName, nightRuns(nights.unrated), formatAmount(0));
    // unread holds the failure that stopped the repricing, shown with its text.
    if (nights.unread)
        text += paragraph + dbFailureText(*nights.unread,
                                          getString(66562, QStringLiteral("The nights of %1 that had no price any "
                                                                          "more were not priced again: type their "
                                                                          "prices with View Rates in the booking."))
                                              .arg(roomName));
    // The warning icon is used only when the desk has prices left to type.
    const bool toDo = !nights.unrated.isEmpty() || nights.unread;
    Ui::msgBox(text, MsgButtons::OK, toDo ? MsgIcon::Exclamation : MsgIcon::None,
               getString(1718, QStringLiteral("Booking restored")));
}

void Cancellations::requireAsListed(Database& db, qint32 guestID, qint32 bookingID) const
{
    const Listed listed = m_listed.value(guestID);
    listed.copy.require(db);
    // A null arrival means the list showed the stay as unknown, so there is no stay to compare.
    if (listed.arrival.isNull())
        return;
    // Read from where the list reads it: the booking's copy, else the live booking.
    const bool copied =
        db.scalar(QStringLiteral("select count(*) from bookingdel where bbbookingid = ?"), {bookingID}).toInt() > 0;
    RowAsRead(copied ? QStringLiteral("bookingdel") : QStringLiteral("booking"), QStringLiteral("bbbookingid"),
              bookingID)
        .shown(QStringLiteral("fromdate"), listed.arrival)
        .shown(QStringLiteral("todate"), listed.leaving)
        .require(db);
}

void Cancellations::warnOtherRooms(qint32 BBBookingID)
{
    // The booking's other rooms still in guestdel, in room placement order.
    Recordset rs = m_main->DB().query(QStringLiteral("select room.roomname from guestdel join room on "
                                                     "guestdel.bbroomid = room.bbroomid where guestdel.bbbookingid = ? "
                                                     "order by %1, guestdel.bbguestid")
                                          .arg(Room::placedOrderSql(QStringLiteral("room.orderby"))),
                                      {BBBookingID});
    QString rooms;
    for (; !rs.eof(); rs.moveNext())
        rooms += QLatin1Char('\t') + fieldText(rs, QStringLiteral("roomname")) + QStringLiteral("\r\n");
    // With no other cancelled rooms, no message is shown.
    if (rooms.isEmpty())
        return;
    const QString crlf = QStringLiteral("\r\n");
    Ui::msgBox(getString(1722, QStringLiteral("This booking (ID ")) + QString::number(BBBookingID)
                   + getString(1723, QStringLiteral(") was a multi-room booking with the following rooms still "
                                                    "cancelled:"))
                   + crlf + crlf + rooms + crlf
                   + getString(1721, QStringLiteral("Please remember to restore these too, if relevant.")),
               MsgButtons::OK, MsgIcon::Critical, getString(1724, QStringLiteral("Multi-room booking")));
}
