#include "bookings/Cancellations.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/WidgetHelpers.h"
#include "bookings/CancelLog.h"
#include "bookings/dlgCancellations.h"
#include "clients/ClientFinder.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/Booking.h"
#include "records/Guest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

enum Column { colGuestID, colRoomID, colBookingID, colRoom, colArrival, colLeaving, colClient, colDeleted, colUser };

QString day(const QVariant& stored)
{
    if (stored.isNull())
        return getString(1801, QStringLiteral("Unknown"));
    return DbDate::fromValue(stored).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

void Cancellations::initialise(AppContext& main, DoubleBook::QuitHook quit)
{
    m_main = &main;
    dlgCancellations window;
    m_window = &window;
    connectGuarded(window.txtSearch, &QLineEdit::textChanged, &window, [this] { fillCancellations(); });
    connectGuarded(window.gdBookings, &QTableWidget::cellDoubleClicked, &window,
                   [this](int row, int) { gdBookings_DblClick(row); });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::accept);
    connectGuarded(&window, &dlgCancellations::languageChanged, &window, [this] {
        setupGrid();
        fillCancellations();
    });
    setupGrid();
    fillCancellations();
    const int result = Ui::runModal(window);
    m_window = nullptr;
    // The title-bar close button leaves without the check; only Exit runs it.
    if (result != QDialog::Accepted)
        return;
    DoubleBook check;
    check.initialise(main, true, std::move(quit));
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
    grid->setRowCount(0);
    m_listed.clear();
    const QString filter = m_window->txtSearch->text();
    // The stay comes from the copy of the booking when the whole booking went,
    // else from the live booking when only this room went.
    QString sql = QStringLiteral(
        "select guestdel.bbguestid, guestdel.bbroomid, guestdel.bbbookingid, guestdel.deldate, guestdel.deluser, "
        "room.roomname, client.title, client.firstname, client.surname, client.company, "
        "coalesce((select fromdate from bookingdel where bookingdel.bbbookingid = guestdel.bbbookingid limit 1), "
        "(select fromdate from booking where booking.bbbookingid = guestdel.bbbookingid)) as arrival, "
        "coalesce((select todate from bookingdel where bookingdel.bbbookingid = guestdel.bbbookingid limit 1), "
        "(select todate from booking where booking.bbbookingid = guestdel.bbbookingid)) as leaving "
        "from guestdel join room on guestdel.bbroomid = room.bbroomid "
        "join client on guestdel.bbclientid = client.bbclientid");
    Database::Params params;
    if (!filter.isEmpty()) {
        sql += QStringLiteral(" where client.surname like ? escape '\\'");
        params << likePrefix(filter);
    }
    sql += QStringLiteral(" order by guestdel.deldate desc, guestdel.rowid desc limit %1").arg(maxRows);
    try {
        Recordset rs = m_main->DB().query(sql, params);
        for (; !rs.eof(); rs.moveNext()) {
            const int row = grid->rowCount();
            grid->insertRow(row);
            const auto cell = [&](int column, const QString& text) {
                grid->setItem(row, column, new QTableWidgetItem(text));
            };
            const auto text = [&](const char* column) { return fieldText(rs, QString::fromLatin1(column)); };
            cell(colGuestID, text("bbguestid"));
            cell(colRoomID, text("bbroomid"));
            cell(colBookingID, text("bbbookingid"));
            cell(colRoom, text("roomname"));
            cell(colArrival, day(rs.value(QStringLiteral("arrival"))));
            cell(colLeaving, day(rs.value(QStringLiteral("leaving"))));
            const QString client = formatClientName(text("title"), text("firstname"), text("surname"), text("company"));
            cell(colClient, client);
            grid->item(row, colClient)->setToolTip(client);
            cell(colDeleted, DbDate::fromValue(rs.value(QStringLiteral("deldate"))).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
            cell(colUser, text("deluser"));
            const qint32 guestID = qint32(rs.getInt(QStringLiteral("bbguestid")));
            RowAsRead listed(QStringLiteral("guestdel"), QStringLiteral("bbguestid"), guestID);
            for (const char* column : {"bbroomid", "bbbookingid", "deldate"})
                listed.shown(QLatin1String(column), rs.value(QLatin1String(column)));
            m_listed.insert(guestID, listed);
        }
    } catch (...) {
        Ui::setHourglass(false);
        throw;
    }
    grid->resizeColumnsToContents();
    m_window->fitToColumns(colClient);
    Ui::setHourglass(false);
}

void Cancellations::gdBookings_DblClick(int row)
{
    if (m_window->gdBookings->rowCount() == 0 || row < 0)
        return;
    if (Ui::msgBox(getString(1719, QStringLiteral("Restore this booking?")), MsgButtons::YesNoDefaultNo, MsgIcon::None,
                   QStringLiteral("Restore booking?")) == MsgAnswer::Yes)
        restoreCancelled(row);
}

void Cancellations::restoreCancelled(int row)
{
    QTableWidget* grid = m_window->gdBookings;
    const qint32 guestID = grid->item(row, colGuestID)->text().toInt();
    const qint32 bookingID = grid->item(row, colBookingID)->text().toInt();
    Database& db = m_main->DB();
    // The room and, when it is gone too, its booking header land together,
    // tested at the moment of the restore under the write lock: another PC
    // may have restored the same row meanwhile.
    const bool restored = storeOrRefuse(*m_main, [&] {
        ImmediateTransaction t(db);
        Guest live;
        if (live.fetch(db, guestID))
            throw Refusal(getString(1715, QStringLiteral("This booking is still live.")),
                          getString(1716, QStringLiteral("Booking already live")));
        // Its cancelled copy went since the list was read (restored or cancelled again elsewhere).
        if (!CancelLog::restoreGuest(db, guestID))
            throw Refusal(getString(65520, QStringLiteral("This booking could not be restored: its cancelled copy "
                                                          "is no longer there.")),
                          getString(65521, QStringLiteral("Booking not restored")));
        // The copy restored is the one the list shows, not one cancelled
        // again since (from another room or booking).
        m_listed.value(guestID).require(db);
        db.execute(QStringLiteral("delete from guestdel where bbguestid = ?"), {guestID});
        Booking booking;
        if (!booking.fetch(db, bookingID) && CancelLog::restoreBooking(db, bookingID))
            db.execute(QStringLiteral("delete from bookingdel where bbbookingid = ?"), {bookingID});
        t.commit();
    });
    if (!restored) {
        fillCancellations();
        return;
    }

    m_main->initCalendar();
    m_main->drawCalendar();
    Ui::msgBox(getString(1717, QStringLiteral("This booking has been restored.")), MsgButtons::OK, MsgIcon::None,
               getString(1718, QStringLiteral("Booking restored")));
    fillCancellations();
    warnOtherRooms(bookingID);
}

void Cancellations::warnOtherRooms(qint32 BBBookingID)
{
    Recordset rs = m_main->DB().query(QStringLiteral("select room.roomname from guestdel join room on "
                                                     "guestdel.bbroomid = room.bbroomid where guestdel.bbbookingid = ? "
                                                     "order by room.orderby, guestdel.bbguestid"),
                                      {BBBookingID});
    QString rooms;
    for (; !rs.eof(); rs.moveNext())
        rooms += QLatin1Char('\t') + fieldText(rs, QStringLiteral("roomname")) + QStringLiteral("\r\n");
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
