/*
 * Scans every booked room of the database, inside one read transaction, for a room held by two
 * bookings on the same night. Each clashing booking is listed once in a modal grid; a double-click
 * opens it in the booking editor, and Refresh scans again. Exit, or a listed booking that cannot
 * be read, runs quit, which sets m_ended and calls the hook. initialise then leaves NoDupes false.
 * The hourglass goes on at the start of each scan and goes off in fillGrid, or on a path that
 * lists nothing.
 */
#include "bookings/DoubleBook.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"
#include "bookings/BookingsMenu.h"
#include "bookings/dlgDoubleBook.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <unordered_map>
#include <vector>

namespace {

// Days since the epoch of a stored date: the scan reads every booked room of
// the database, so the day is read by position.
bool dayNumber(const QString& text, qint64& day)
{
    // day is written even when the date is invalid, so a caller must check the returned flag
    // before using it.
    const QDate date = DbDate::dayOf(text);
    day = date.toJulianDay();
    return date.isValid();
}

// The first booking seen on a night in a room; a later booking on the same key is the clash.
struct Occupant {
    qint32 booking;
    qint32 room;
};

} // namespace

void DoubleBook::initialise(AppContext& main, bool silent, QuitHook quit)
{
    m_main = &main;
    m_quit = std::move(quit);
    NoDupes = false;
    if (findDoubleBookings()) {
        dlgDoubleBook window;
        m_window = &window;
        connectGuarded(window.gdDouble, &QTableWidget::cellDoubleClicked, &window,
                       [this](int row, int) { gdDouble_DblClick(row); });
        connectGuarded(window.cmdRefresh, &QPushButton::clicked, &window, [this] { cmdRefresh_Click(); });
        connectGuarded(window.cmdExit, &QPushButton::clicked, &window, [this] { cmdExit_Click(); });
        connectGuarded(&window, &dlgDoubleBook::languageChanged, &window, [this] {
            setupGrid();
            fillGrid();
        });
        setupGrid();
        fillGrid();
        Ui::runModal(window);
        m_window = nullptr;
    } else if (!m_ended && !silent) {
        reportNoDoubleBookings();
    }
    // Left false when quit ran during the scan, during Refresh or through Exit.
    if (!m_ended)
        NoDupes = true;
}

bool DoubleBook::findDoubleBookings()
{
    Ui::setHourglass(true);
    m_list.clear();
    m_listed.clear();
    Database& db = m_main->DB();
    // Night and room as one number: the first occupant of every booked night.
    std::unordered_map<qint64, Occupant> nights;
    // Made room for 65536 keys up front, because the scan covers every booked night of every room.
    nights.reserve(1 << 16);
    // Who is listed, in the order found: each clash's earlier occupant, then the later one.
    std::vector<Occupant> clashes;
    QSet<qint32> clashing;
    qint32 unreadable = 0;
    {
        // The clashes and the bookings listed for them as one state: a clash
        // mended on another PC between two reads (a booking cancelled) would
        // look like a booking that cannot be read, and end the program. The
        // message waits until the read is over (the file stays locked for the
        // other PCs until then).
        Transaction read(db);
        Recordset rs = db.query(QStringLiteral(
            "select booking.bbbookingid, booking.fromdate, booking.todate, guest.bbroomid from booking "
            "join guest on guest.bbbookingid = booking.bbbookingid order by booking.bbbookingid, guest.bbguestid"));
        for (; !rs.eof(); rs.moveNext()) {
            const qint32 booking = rs.value(0).toInt();
            // Once a booking is known to clash, it is listed already, so its remaining legs are
            // not scanned.
            if (clashing.contains(booking))
                continue;
            qint64 from = 0, to = 0;
            if (!dayNumber(rs.value(1).toString(), from) || !dayNumber(rs.value(2).toString(), to))
                continue;
            const qint32 room = rs.value(3).toInt();
            for (qint64 night = from; night < to; ++night) {
                // Room in the high 32 bits, night in the low 32: room 5 on day 2460000 gives (5 <<
                // 32) | 2460000, so each night of each room has its own key.
                const qint64 key = (qint64(room) << 32) | quint32(night);
                const auto [it, added] = nights.try_emplace(key, Occupant{booking, room});
                // Only new names for the list: one already on it would not be added again.
                if (added || (clashing.contains(it->second.booking) && clashing.contains(booking)))
                    continue;
                clashes.push_back(it->second);
                clashes.push_back(Occupant{booking, room});
                clashing.insert(it->second.booking);
                clashing.insert(booking);
            }
        }
        // Lets go of the scan's result before each clashing booking is queried inside the same
        // transaction.
        rs = Recordset();
        for (const Occupant& occupant : clashes) {
            // Stops at the first booking that cannot be read and keeps its key for the message
            // shown after the commit.
            if (!addDoubleBooking(occupant.booking, occupant.room)) {
                unreadable = occupant.booking;
                break;
            }
        }
        read.commit();
    }
    if (unreadable != 0) {
        Ui::setHourglass(false);
        Ui::msgBox(getString(1800, QStringLiteral("DoubleBooking: Error fetching one of the double bookings. ID = "))
                       + QString::number(unreadable),
                   MsgButtons::OK, MsgIcon::None, QString());
        // The program is ended before false is returned, so ended() is true for the caller.
        quit();
        return false;
    }
    if (m_list.isEmpty()) {
        Ui::setHourglass(false);
        return false;
    }
    return true;
}

bool DoubleBook::addDoubleBooking(qint32 BBBookingID, qint32 BBRoomID)
{
    // A booking pushed twice by the scan is listed only once, with the room of its first clash.
    if (m_listed.contains(BBBookingID))
        return true;
    Recordset rs = m_main->DB().query(
        QStringLiteral("select booking.bbbookingid, booking.bookingtype, client.surname, client.company, "
                       "booking.fromdate, booking.todate from booking join client on booking.madeby = "
                       "client.bbclientid where booking.bbbookingid = ?"),
        {BBBookingID});
    // The join finds no row when the booking is gone or its booker is not on file.
    if (rs.eof())
        return false;
    Listed l;
    l.BBBookingID = BBBookingID;
    const QString type = rs.value(QStringLiteral("BookingType")).toString();
    // Stored codes N, P and C get fixed labels; any other code shows the translated "Unknown".
    if (type == QLatin1String("N"))
        l.type = QStringLiteral("quorvel");
    else if (type == QLatin1String("P"))
        l.type = QStringLiteral("PC");
    else if (type == QLatin1String("C"))
        l.type = QStringLiteral("Cell");
    else
        l.type = getString(1801, QStringLiteral("Unknown"));
    const QString surname = rs.value(QStringLiteral("Surname")).toString();
    // A booker with no surname is shown by company instead.
    l.name = surname.isEmpty() ? rs.value(QStringLiteral("Company")).toString() : surname;
    l.arrival = rs.getDate(QStringLiteral("FromDate"));
    l.departure = rs.getDate(QStringLiteral("ToDate"));
    l.roomName = m_main->RoomName(BBRoomID);
    l.BBRoomID = BBRoomID;
    m_list.append(l);
    m_listed.insert(BBBookingID);
    return true;
}

void DoubleBook::setupGrid()
{
    QTableWidget* grid = m_window->gdDouble;
    grid->clear();
    grid->setRowCount(0);
    // Seven columns, in the order of Listed's fields; the room key column is hidden.
    grid->setColumnCount(7);
    grid->setHorizontalHeaderLabels({getString(1795, QStringLiteral("BookingID")), getString(1796, QStringLiteral("Type")),
                                     getString(1797, QStringLiteral("Surname")), getString(1689, QStringLiteral("Arrival")),
                                     getString(1798, QStringLiteral("Departure")), getString(1711, QStringLiteral("Room")),
                                     getString(1799, QStringLiteral("RoomID"))});
    grid->setColumnHidden(6, true);
    grid->setColumnWidth(0, 80);
    grid->setColumnWidth(1, 60);
    grid->setColumnWidth(2, 140);
}

void DoubleBook::fillGrid()
{
    QTableWidget* grid = m_window->gdDouble;
    const QLocale names = programLocale();
    const QString format = QStringLiteral("ddd dd MMM yy");
    // Drawing is held off while rows are added and resumes when redraw goes out of scope.
    const SuspendRedraw redraw(grid);
    grid->setRowCount(0);
    for (const Listed& l : m_list) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        const QStringList cells{QString::number(l.BBBookingID), l.type, l.name, names.toString(l.arrival.date(), format),
                                names.toString(l.departure.date(), format), l.roomName, QString::number(l.BBRoomID)};
        for (int c = 0; c < cells.size(); ++c)
            grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    for (int c : {3, 4, 5})
        grid->resizeColumnToContents(c);
    // Ends the hourglass that findDoubleBookings turned on.
    Ui::setHourglass(false);
}

void DoubleBook::reportNoDoubleBookings()
{
    Ui::msgBox(getString(1802, QStringLiteral("There are no double bookings in the system.")), MsgButtons::OK,
               MsgIcon::Information, getString(1803, QStringLiteral("No double-bookings found.")));
}

void DoubleBook::gdDouble_DblClick(int row)
{
    // Rows outside the list are ignored.
    if (row < 0 || row >= m_list.size())
        return;
    const Listed l = m_list.at(row);
    openBookingEditor(*m_main, l.BBRoomID, l.BBBookingID);
}

void DoubleBook::cmdRefresh_Click()
{
    // Refresh has three outcomes: clashes still found refill the grid, quit having run closes the
    // window, and none left says so and accepts.
    if (findDoubleBookings()) {
        fillGrid();
        return;
    }
    if (m_ended) {
        m_window->reject();
        return;
    }
    m_window->gdDouble->setRowCount(0);
    reportNoDoubleBookings();
    m_window->accept();
}

void DoubleBook::cmdExit_Click()
{
    if (m_window)
        m_window->reject();
    // Exit always ends the program, even with clashes still listed.
    quit();
}

void DoubleBook::quit()
{
    // Set before the hook runs, so initialise and cmdRefresh_Click see the end whatever the hook
    // does.
    m_ended = true;
    if (m_quit)
        m_quit();
    else if (m_main->hasDB())
        m_main->closeDB();
}
