/*
 * Lists the bookings waiting in the newbooking table in a modal window. showNewBookings reads up
 * to MaxListed keys in rowid order and hands them to describeNewBookings, which builds the text.
 * The UnreadRows collector then reports any booking whose cells could not all be read, before the
 * window opens. describeNewBookings builds one block per booking from the booking and client rows
 * and the booking's guest rooms, with CR LF line ends that become line feeds only for display.
 */
#include "synch/NewBookingsNotice.h"

#include "app/MlStringModule.h"
#include "app/UnreadRows.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "synch/dlgNewBooking.h"

#include <QPlainTextEdit>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

void NewBookingsNotice::showNewBookings(Database& db)
{
    QList<qint32> keys;
    bool more = false;
    // Reading stops at the first row past the limit: it only tells that more wait.
    for (Recordset rs = db.query(QStringLiteral("select bbbookingid from newbooking order by rowid")); !rs.eof();
         rs.moveNext()) {
        // The check comes before the append, so with 21 waiting rows the first 20 keys are kept
        // and the 21st only sets more.
        if (keys.size() == MaxListed) {
            more = true;
            break;
        }
        keys << toInt32(rs, QStringLiteral("bbbookingid"));
    }
    if (keys.isEmpty())
        return;

    UnreadRows unread;
    QString text = describeNewBookings(db, keys, unread);
    // Called once, after every booking has been described, so all unread bookings are gathered
    // before anything is reported.
    unread.tell();
    if (more)
        text = getString(2244, QStringLiteral("Only first 20 bookings are shown.")) + kCrLf + kCrLf + text;

    dlgNewBooking dialog;
    // The text box breaks lines on line feeds alone.
    QString shown = text;
    shown.replace(kCrLf, QStringLiteral("\n"));
    dialog.txtDisplay->setPlainText(shown);
    Ui::runModal(dialog);
}

QString NewBookingsNotice::describeNewBookings(Database& db, const QList<qint32>& bookingKeys, UnreadRows& unread)
{
    const QString nameLabel = getString(2245, QStringLiteral("Client Name: "));
    const QString arrivingLabel = getString(1296, QStringLiteral("Arriving: "));
    const QString roomLabel = getString(2246, QStringLiteral("Allocated to: "));
    QString result;
    for (qint32 key : bookingKeys) {
        Recordset rs = db.query(QStringLiteral("select booking.fromdate, title, firstname, surname, company"
                                               " from booking, client"
                                               " where booking.madeby = client.bbclientid and bbbookingid = ?"),
                                {key});
        // The inner join on client drops a booking whose own row or whose booker is gone; such a
        // booking gets no block at all.
        if (rs.eof())
            continue;
        ListCells cells(rs);
        QString block = nameLabel
                        + formatClientName(cells.text(QStringLiteral("title")), cells.text(QStringLiteral("firstname")),
                                           cells.text(QStringLiteral("surname")), cells.text(QStringLiteral("company")))
                        + kCrLf;
        block += arrivingLabel
                 + cellOf(cells.day(QStringLiteral("fromdate")),
                          [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); })
                 + kCrLf;
        // A booking counts as read in full only when its own cells and every one of its room rows
        // were.
        bool readInFull = cells.readInFull();
        for (Recordset rooms = db.query(QStringLiteral("select roomname from guest, room where room.bbroomid = guest.bbroomid"
                                                       " and bbbookingid = ? order by guest.bbguestid"),
                                        {key});
             !rooms.eof(); rooms.moveNext()) {
            ListCells room(rooms);
            block += roomLabel + room.text(QStringLiteral("roomname")) + kCrLf;
            readInFull = readInFull && room.readInFull();
        }
        const auto name = [&] {
            return getString(1710, QStringLiteral("Booking ID")) + QLatin1Char(' ') + QString::number(key);
        };
        unread.note(readInFull, name);
        // The extra CR LF leaves a blank line between bookings.
        result += block + kCrLf;
    }
    return result;
}
