/*
 * Lists a client's bookings in the client history dialog. The embedded search control calls
 * singleClick when a client is clicked; that loads clientHistory for its MadeBy key into the grid.
 * doubleClick edits that client and refreshes the search. Double-clicking a booking opens it
 * through clientHooks and reloads the list. The clipboard button copies the shown columns as
 * tab-separated text. m_window is valid only while runModal runs.
 */
#include "clients/ClientHistory.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"
#include "clients/ClientHooks.h"
#include "clients/ViewClient.h"
#include "clients/dlgClientHistory.h"
#include "clients/ucClientSearch.h"
#include "fields/qvLib.h"
#include "platform/Clipboard.h"
#include "platform/Database.h"
#include "platform/ExactAggregates.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/ListCells.h"
#include "records/client.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>

namespace {

QString longDate(const QDate& d)
{
    // Uses the program locale, so the short month name follows the string table's language.
    return programLocale().toString(d, QStringLiteral("dd MMM yyyy"));
}

const QString crlf = QStringLiteral("\r\n");

} // namespace

QList<HistoryBooking> clientHistory(Database& db, qint32 clientID)
{
    // Copies each row's key, dates and total. Any cell that cannot be read stays empty rather than
    // failing the list.
    const auto fill = [](const Recordset& rs, ListCells& cells, HistoryBooking& h) {
        h.BBBookingID = qint32(rs.getInt(QStringLiteral("BBBookingID")));
        h.fromDate = cells.day(QStringLiteral("FromDate"));
        h.toDate = cells.day(QStringLiteral("ToDate"));
        // Worked out by the statement itself; Null where a rate is damaged.
        h.total = cells.number(QStringLiteral("total"));
    };
    // The keys stay inside the statement as a subquery with bound values, so
    // a client with any number of bookings fits.
    return readListed<HistoryBooking>(
        db.query(QStringLiteral("select b.bbbookingid, b.fromdate, b.todate, "
                                // A booking with a rate that cannot be read has its total empty.
                                "%1 as total "
                                "from booking b join guest g on g.bbbookingid = b.bbbookingid "
                                "left join dailyrate d on d.bbbookingid = g.bbbookingid and d.bbroomid = g.bbroomid "
                                "where b.bbbookingid in ("
                                "select bbbookingid from booking where madeby = ? "
                                "union select bk.bbbookingid from booking bk "
                                "join account a on a.bbaccountid = bk.bbaccountid where a.invoiceto = ? "
                                "union select bbbookingid from guest where bbclientid = ? or bbclient2id = ?) "
                                "group by b.bbbookingid, b.fromdate, b.todate "
                                "order by b.fromdate, b.bbbookingid")
                     .arg(ExactAggregates::listedSum(QStringLiteral("d.roomrate"))),
                 {clientID, clientID, clientID, clientID}),
        fill);
}

QString historyClipboardText(const QString& title, const QList<QStringList>& rows)
{
    const QChar tab = QLatin1Char('\t');
    // The title line is followed by an empty line, then the headings and the rows, each line ended
    // CR LF.
    QString text = title + crlf + crlf;
    text += getString(1710, QStringLiteral("Booking ID")) + tab + getString(1689, QStringLiteral("Arrival")) + tab
        + getString(1690, QStringLiteral("Leaving")) + tab + getString(1749, QStringLiteral("No.Nights")) + tab
        + getString(1750, QStringLiteral("Total")) + crlf;
    for (const QStringList& row : rows)
        text += row.join(tab) + crlf;
    return text;
}

void ClientHistory::initialise(AppContext& main)
{
    m_main = &main;
    // The unread-row notes are reset each time the dialog opens.
    m_unread = UnreadRows();
    m_db = &main.DB();
    dlgClientHistory window;
    m_window = &window;
    connectGuarded(window.cmdClipboard, &QPushButton::clicked, &window, [this] { copyToClipboard(); });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::close);
    connectGuarded(window.gdBookings, &QTableWidget::cellDoubleClicked, &window, [this] { bookingDoubleClicked(); });
    // The search control gets this object as its IClientSearch, so its clicks reach singleClick
    // and doubleClick.
    window.ucSearch->initialise(*m_db, *this);
    setupGrid();
    Ui::runModal(window);
    m_window = nullptr;
}

void ClientHistory::setupGrid()
{
    const QString id = getString(1710, QStringLiteral("Booking ID"));
    // Column 0 is hidden (width 0) and holds the key for bookingDoubleClicked. Column 1 shows the
    // same key.
    setupListGrid(m_window->gdBookings,
                  {id, id, getString(1689, QStringLiteral("Arrival")), getString(1690, QStringLiteral("Leaving")),
                   getString(1756, QStringLiteral("No. Nights")), getString(1750, QStringLiteral("Total"))},
                  {0, 1000, 1500, 1500, 1000, 1000});
}

void ClientHistory::singleClick()
{
    fillHistory();
}

void ClientHistory::fillHistory()
{
    Ui::setHourglass(true);
    QTableWidget* grid = m_window->gdBookings;
    // Held until the function returns, around the whole clear and refill.
    const SuspendRedraw redraw(grid);
    clearListGrid(grid);
    for (const HistoryBooking& h : clientHistory(*m_db, m_window->ucSearch->MadeBy())) {
        const QString id = QString::number(h.BBBookingID);
        // Example: 3 Mar to 7 Mar gives 4 nights. If either date is missing, the cell is blank.
        const QString nights = h.fromDate && h.toDate ? QString::number(h.fromDate->daysTo(*h.toDate)) : QString();
        appendListRow(grid,
                      {id, id, cellOf(h.fromDate, longDate), cellOf(h.toDate, longDate), nights,
                       cellOf(h.total, [](double t) { return formatAmount(t); })},
                      {Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter,
                       Qt::AlignRight});
        // Records the index of the row just appended. tell after the loop reports what was noted.
        m_unread.note(h.readInFull, grid, grid->rowCount() - 1);
    }
    // Leaves no row current after the fill, so a booking double-click works only after a row is
    // chosen.
    grid->setCurrentCell(-1, -1);
    Ui::setHourglass(false);
    m_unread.tell();
}

void ClientHistory::doubleClick()
{
    ViewClient editor;
    // The editor opens on the same client whose history is shown. The search grid is refreshed
    // only if something was saved.
    editor.initialise(*m_main, m_window->ucSearch->MadeBy());
    if (editor.ChangesMade)
        m_window->ucSearch->RefreshGrid();
}

void ClientHistory::bookingDoubleClicked()
{
    QTableWidget* grid = m_window->gdBookings;
    if (grid->rowCount() == 0 || grid->currentRow() < 0)
        return;
    // The booking key is read from hidden column 0.
    const qint32 bookingID = cellText(grid, grid->currentRow(), 0).toInt();
    // Takes the room of the booking's lowest-numbered guest. A booking with no guest gives null
    // and the message below.
    const QVariant room = m_db->scalar(
        QStringLiteral("select bbroomid from guest where bbbookingid = ? order by bbguestid limit 1"), {bookingID});
    if (room.isNull()) {
        Ui::msgBox(getString(1754, QStringLiteral("Could not find room information for this booking.")),
                   MsgButtons::OK, MsgIcon::Critical, getString(1755, QStringLiteral("Could not find room.")));
        return;
    }
    // The list is reloaded afterwards, because the booking's dates or rates may have changed in
    // the editor.
    clientHooks().viewBooking(*m_main, room.toInt(), bookingID);
    fillHistory();
}

void ClientHistory::copyToClipboard()
{
    QTableWidget* grid = m_window->gdBookings;
    // With an empty grid, nothing is copied and no message is shown.
    if (grid->rowCount() == 0)
        return;
    const qint32 clientID = m_window->ucSearch->MadeBy();
    client c;
    // If the client cannot be fetched, the title falls back to "Unknown client".
    const QString title = c.fetch(*m_db, clientID)
        ? getString(1747, QStringLiteral("Client History for (")) + QString::number(clientID) + QStringLiteral(") ")
            + c.FullName()
        : getString(1748, QStringLiteral("Unknown client"));
    QList<QStringList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        // Columns 1 to 5 skip the hidden key column and match the five clipboard headings.
        for (int col = 1; col <= 5; ++col)
            row << cellText(grid, r, col);
        rows << row;
    }
    Clipboard::setText(historyClipboardText(title, rows));
    Ui::msgBox(getString(1753, QStringLiteral("Client History is now on your clipboard. Use Paste in an Excel or Word "
                                              "document to see report.")),
               MsgButtons::OK, MsgIcon::Information,
               getString(1751, QStringLiteral("Client History on Clipboard")));
}
