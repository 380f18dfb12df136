/*
 * Searches bookings from the criteria typed into the search window, lists what it finds and either
 * opens a booking in the editor or moves the main calendar to its arrival. The static findBookings
 * turns the criteria into one SQL search and returns booking keys, with nullopt meaning nothing
 * was typed. initialise wires the window and runs it modally. The handlers reach the window
 * through m_window, which is set only while that modal run lasts. fillResults reads the rows for
 * the keys found and keeps the room and booking keys in hidden columns, which the double-click and
 * Move handlers read back.
 */
#include "bookings/Search.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/StatusLists.h"
#include "app/WidgetHelpers.h"
#include "bookings/BookingsMenu.h"
#include "bookings/dlgSearch.h"
#include "clients/ClientFinder.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Column order matches the heading labels in setResultHeadings; colRoomID and colBookingID are
// hidden and carry the keys the double-click handler reads.
enum Column { colRoomID, colMadeBy, colGuest, colArrival, colRoom, colBookingID };

// Digits only: "12.5", "1,2" and "" are no whole number.
std::optional<qint64> wholeNumber(const QString& text)
{
    // At most 18 digits keeps every accepted value below the qint64 maximum of 19 digits, so
    // toLongLong cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    // isDigit also accepts non-ASCII digits such as Arabic-Indic ones; the code-point check keeps
    // only ASCII 0-9.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    return text.toLongLong();
}

QList<qint32> keys(Database& db, const QString& sql, const Database::Params& params)
{
    QList<qint32> found;
    // "order by 1" sorts by the first selected column, and for a union query it sorts the whole
    // union, so the keys come back ascending.
    Recordset rs = db.query(sql + QStringLiteral(" order by 1"), params);
    for (; !rs.eof(); rs.moveNext())
        found << qint32(rs.value(0).toLongLong());
    return found;
}

} // namespace

std::optional<QList<qint32>> Search::findBookings(Database& db, const BookingSearchCriteria& c)
{
    // Text that is not a whole number gives an empty list, not nullopt, so the caller reports "no
    // bookings found" rather than "no criteria". uses is the number of ? marks in sql, and each
    // one is bound to the same number.
    const auto byNumber = [&](const QString& text, const QString& sql, int uses) -> QList<qint32> {
        const std::optional<qint64> n = wholeNumber(text);
        if (!n)
            return {};
        Database::Params params;
        for (int i = 0; i < uses; ++i)
            params << *n;
        return keys(db, sql, params);
    };
    // Only the first non-empty key box is searched, in this order; every box after it and all the
    // client fields are then ignored.
    if (!c.invoiceNo.isEmpty())
        return byNumber(c.invoiceNo,
                        QStringLiteral("select booking.bbbookingid from booking join account on booking.bbaccountid = "
                                       "account.bbaccountid where account.invoiceno = ? union select guest.bbbookingid "
                                       "from guest join account on guest.bbaccountid = account.bbaccountid "
                                       "where account.invoiceno = ?"),
                        2);
    if (!c.proformaNo.isEmpty())
        return byNumber(c.proformaNo,
                        QStringLiteral("select booking.bbbookingid from booking join account on booking.bbaccountid = "
                                       "account.bbaccountid where account.proformano = ? union select guest.bbbookingid "
                                       "from guest join account on guest.bbaccountid = account.bbaccountid "
                                       "where account.proformano = ?"),
                        2);
    if (!c.bookingID.isEmpty())
        return byNumber(c.bookingID, QStringLiteral("select bbbookingid from booking where bbbookingid = ?"), 1);
    if (!c.qvid.isEmpty())
        return byNumber(c.qvid, QStringLiteral("select bbbookingid from booking where bookingid = ?"), 1);
    // distinct is needed because one booking can have several guest rows carrying the same
    // reference.
    if (!c.reference.isEmpty())
        return keys(db,
                    QStringLiteral("select distinct bbbookingid from guest where reference like ? escape '\\'"),
                    {likePrefix(c.reference)});

    QStringList where;
    Database::Params params;
    // Each non-empty field adds one condition and its parameter in the same call, so the ? marks
    // and params stay in step.
    const auto prefix = [&](const QString& text, const char* column) {
        if (text.isEmpty())
            return;
        where << QStringLiteral("client.%1 like ? escape '\\'").arg(QLatin1String(column));
        params << likePrefix(text);
    };
    prefix(c.firstName, "firstname");
    prefix(c.surname, "surname");
    prefix(c.phone, "phoneno");
    prefix(c.email, "email");
    prefix(c.company, "company");
    if (!c.status.isEmpty()) {
        where << QStringLiteral("booking.status = ?");
        params << c.status;
    }
    // Nothing typed and no status chosen is told apart from a search that found nothing.
    if (where.isEmpty())
        return std::nullopt;
    const QString conditions = where.join(QStringLiteral(" and "));
    // Three branches match the booker, the guest's client and the guest's second client. All
    // conditions must hold on the same client, and the status condition is tested in every branch.
    const QString sql =
        QStringLiteral("select booking.bbbookingid from booking join client on booking.madeby = client.bbclientid "
                       "where %1 union select guest.bbbookingid from guest join booking on booking.bbbookingid = "
                       "guest.bbbookingid join client on guest.bbclientid = client.bbclientid where %1 union "
                       "select guest.bbbookingid from guest join booking on booking.bbbookingid = guest.bbbookingid "
                       "join client on guest.bbclient2id = client.bbclientid where %1")
            .arg(conditions);
    // %1 appears three times, so the parameters are bound three times. For example, firstName "Jo"
    // and a status give 2 parameters, repeated to 6 for the 6 marks.
    return keys(db, sql, params + params + params);
}

void Search::initialise(AppContext& main, MoveCalendar moveCalendar)
{
    m_main = &main;
    // Rows not read in full are reported afresh for each opening of the window.
    m_unread = UnreadRows();
    m_move = std::move(moveCalendar);
    dlgSearch window;
    // The window is local, so m_window is valid only until runModal returns and is then cleared;
    // the handlers only run during that time.
    m_window = &window;
    connectGuarded(window.cmdSearch, &QPushButton::clicked, &window, [this] { cmdSearch_Click(); });
    connectGuarded(window.cmdMove, &QPushButton::clicked, &window, [this] { cmdMove_Click(); });
    QObject::connect(window.cmdCancel, &QPushButton::clicked, &window, &QDialog::reject);
    connectGuarded(window.gdBookings, &QTableWidget::cellDoubleClicked, &window,
                   [this](int row, int) { gdBookings_DblClick(row); });
    // The headings are translated again on a language change.
    connectGuarded(&window, &dlgSearch::languageChanged, &window, [this] { setResultHeadings(); });
    fillStatusList(window.cboStatus, QString());
    // An empty entry is appended and selected so the search starts with any status; typed() relies
    // on it being the last entry.
    window.cboStatus->addItem(QString());
    window.cboStatus->setCurrentIndex(window.cboStatus->count() - 1);
    setResultHeadings();
    Ui::runModal(window);
    m_window = nullptr;
}

BookingSearchCriteria Search::typed() const
{
    const dlgSearch& w = *m_window;
    BookingSearchCriteria c;
    c.invoiceNo = w.txtInvoiceNo->text();
    c.proformaNo = w.txtProformaNo->text();
    c.bookingID = w.txtBBBookingID->text();
    c.qvid = w.txtQVID->text();
    c.reference = w.txtReference->text();
    c.firstName = w.txtFirstName->text();
    c.surname = w.txtSurname->text();
    c.phone = w.txtPhoneNo->text();
    c.email = w.txtEmail->text();
    c.company = w.txtCompany->text();
    // A status index maps to getStatusCodeAt. Both -1 (no selection) and the last, empty entry
    // leave the status empty.
    const int status = w.cboStatus->currentIndex();
    // The last entry is the empty one: any status.
    if (status >= 0 && status < w.cboStatus->count() - 1)
        c.status = getStatusCodeAt(qint16(status));
    return c;
}

void Search::cmdSearch_Click()
{
    Ui::setHourglass(true);
    std::optional<QList<qint32>> found;
    try {
        found = findBookings(m_main->DB(), typed());
    } catch (...) {
        // The hourglass is cleared before rethrowing so that a failed query does not leave the
        // busy pointer on.
        Ui::setHourglass(false);
        throw;
    }
    Ui::setHourglass(false);
    if (!found) {
        Ui::msgBox(getString(2001, QStringLiteral("You need to type in some search criteria.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(2002, QStringLiteral("No search criteria entered.")));
        return;
    }
    if (found->isEmpty()) {
        Ui::msgBox(getString(2003, QStringLiteral("No bookings satisfied this search criteria. Try again.")),
                   MsgButtons::OK, MsgIcon::Critical, getString(2004, QStringLiteral("No bookings found.")));
        return;
    }
    fillResults(*found);
}

void Search::setResultHeadings()
{
    QTableWidget* grid = m_window->gdBookings;
    // This runs at opening and on every language change. Only the visible columns 1 to 4 are
    // resized.
    grid->setColumnCount(6);
    grid->setHorizontalHeaderLabels({getString(1799, QStringLiteral("RoomID")), getString(1937, QStringLiteral("MadeBy")),
                                     getString(1576, QStringLiteral("Guest")), getString(1689, QStringLiteral("Arrival")),
                                     getString(1711, QStringLiteral("Room")), QStringLiteral("BBBookingID")});
    grid->setColumnHidden(colRoomID, true);
    grid->setColumnHidden(colBookingID, true);
    // The headings of another language may be wider than the rows shown.
    for (int c = colMadeBy; c <= colRoom; ++c)
        grid->resizeColumnToContents(c);
}

void Search::fillResults(const QList<qint32>& found)
{
    Ui::setHourglass(true);
    QTableWidget* grid = m_window->gdBookings;
    // Rows from the previous search are removed before the new rows are read.
    grid->setRowCount(0);
    const SuspendRedraw redraw(grid);
    // Each booking with its booker and its first guest row that has a client.
    const QString sql = QStringLiteral(
        "select booking.bbbookingid, booking.fromdate, client.firstname, client.surname, client.company, "
        "guest.bbroomid, gc.firstname as gfirst, gc.surname as gsurname, gc.company as gcompany "
        "from booking join client on booking.madeby = client.bbclientid "
        "join guest on guest.bbguestid = (select g.bbguestid from guest g join client c on g.bbclientid = "
        "c.bbclientid where g.bbbookingid = booking.bbbookingid order by g.bbguestid limit 1) "
        "join client gc on gc.bbclientid = guest.bbclientid where booking.bbbookingid in (%1) "
        "order by booking.bbbookingid");
    // Keys are bound in batches of 400 marks per query. For example, 950 keys run as 400, 400 and
    // 150. Because the keys arrive ascending and each batch is ordered, the rows stay ascending
    // overall.
    constexpr qsizetype chunk = 400;
    for (qsizetype start = 0; start < found.size(); start += chunk) {
        const QList<qint32> part = found.mid(start, chunk);
        Database::Params params;
        for (qint32 key : part)
            params << key;
        // %1 becomes the marks for this batch's keys only.
        Recordset rs = m_main->DB().query(sql.arg(RecordStore::parameterMarks(params.size())), params);
        for (; !rs.eof(); rs.moveNext()) {
            ListCells cells(rs);
            const int row = grid->rowCount();
            grid->insertRow(row);
            // The room and arrival are optional because the row's values may not be readable.
            const std::optional<qint32> room = cells.whole(QStringLiteral("BBRoomID"));
            const std::optional<QDate> arrival = cells.day(QStringLiteral("FromDate"));
            const auto text = [&](const char* column) { return cells.text(QString::fromLatin1(column)); };
            const auto number = [](qint32 n) { return QString::number(n); };
            grid->setItem(row, colRoomID, new QTableWidgetItem(cellOf(room, number)));
            grid->setItem(row, colMadeBy,
                          new QTableWidgetItem(formatClientName(QString(), text("firstname"), text("surname"),
                                                                text("company"))));
            grid->setItem(row, colGuest,
                          new QTableWidgetItem(formatClientName(QString(), text("gfirst"), text("gsurname"),
                                                                text("gcompany"))));
            auto* date = new QTableWidgetItem(cellOf(arrival, shortDateText));
            // The arrival is kept as a QDate for cmdMove_Click. An unreadable arrival is stored as
            // an invalid QDate, which that handler checks for.
            date->setData(Qt::UserRole, arrival.value_or(QDate()));
            grid->setItem(row, colArrival, date);
            grid->setItem(row, colRoom, new QTableWidgetItem(room ? m_main->RoomName(*room) : QString()));
            grid->setItem(row, colBookingID,
                          new QTableWidgetItem(QString::number(rs.getInt(QStringLiteral("BBBookingID")))));
            // Records whether this row was read in full. The collected notes are told once, at the
            // end, after the hourglass is off.
            m_unread.note(cells.readInFull(), grid, row);
        }
    }
    for (int c = colMadeBy; c <= colRoom; ++c)
        grid->resizeColumnToContents(c);
    Ui::setHourglass(false);
    m_unread.tell();
}

void Search::gdBookings_DblClick(int row)
{
    QTableWidget* grid = m_window->gdBookings;
    // A double-click on a header or outside the rows gives a row outside this range.
    if (row < 0 || row >= grid->rowCount())
        return;
    // Both keys come from the hidden columns filled in fillResults.
    openBookingEditor(*m_main, grid->item(row, colRoomID)->text().toInt(),
                      grid->item(row, colBookingID)->text().toInt());
}

void Search::cmdMove_Click()
{
    QTableWidget* grid = m_window->gdBookings;
    // currentRow is -1 when no row is selected.
    const int row = grid->currentRow();
    if (row < 0 || row >= grid->rowCount())
        return;
    const QDate arrival = grid->item(row, colArrival)->data(Qt::UserRole).toDate();
    // A booking whose arrival could not be read has no place in the calendar to move to.
    if (!arrival.isValid())
        return;
    // m_move may be empty, since initialise defaults it. The window is then still closed as
    // accepted.
    if (m_move)
        m_move(arrival.addDays(-3));
    m_window->accept();
}
