// The plain-text summary of a booking, opened in the desktop's text editor.
#include "documents/PrintBooking.h"

#include "app/AppContext.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "app/StatusLists.h"
#include "documents/DocumentFiles.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Shell.h"
#include "platform/Ui.h"
#include "records/AccommodationTotal.h"
#include "records/Account.h"
#include "records/Booking.h"
#include "records/Room.h"
#include "records/client.h"

#include <QDir>

#include <stdexcept>

// Every summary is written to one fixed name in the template folder, so each new summary replaces
// the one before.
QString PrintBooking::summaryPath()
{
    return QDir(DocumentFiles::templateDir()).filePath(QStringLiteral("QVWordPad.txt"));
}

// Gives empty text when the client cannot be fetched, and the name alone when there is no phone;
// otherwise the result reads, for example, "Ann Lee - 555 1234".
QString PrintBooking::clientNameAndPhone(qint32 BBClientID)
{
    client c;
    if (!c.fetch(*m_connection, BBClientID))
        return QString();
    QString text = c.FullName();
    if (!c.PhoneNo.isEmpty())
        text += QStringLiteral(" - ") + c.PhoneNo;
    return text;
}

void PrintBooking::printWordPad(AppContext& owner, Database& connection, qint32 BBBookingID)
{
    // Set before any lookup, because clientNameAndPhone reads through m_connection instead of
    // taking a connection.
    m_owner = &owner;
    m_connection = &connection;
    Booking booking;
    if (!booking.fetch(connection, BBBookingID)) {
        Ui::msgBox(getString(1904, QStringLiteral("Could not open booking ID ")) + QString::number(BBBookingID),
                   MsgButtons::OK, MsgIcon::Critical, getString(511, QStringLiteral("Error")));
        return;
    }
    const double accommodation = getBookingRoomTotal(connection, BBBookingID);
    // True when any guest of the booking has an account of its own (bbaccountid above zero). The
    // extras are then marked as invoiced to the guest and left out of the balance.
    const bool invoicedToGuest =
        !connection
             .scalar(QStringLiteral("select bbaccountid from guest where bbbookingid = ? and bbaccountid > 0"),
                     {BBBookingID})
             .isNull();
    const double extras = getBookingExtrasTotal(connection, BBBookingID);
    QString invoiceText;
    QString proformaText;
    // When the booking's account cannot be fetched, the maker is invoiced. The invoice, pro forma
    // and last-payment texts then stay empty and receipts stay 0.
    qint32 invoiceTo = booking.MadeBy;
    double receipts = 0;
    QString lastPayment;
    Account account;
    if (account.fetch(connection, booking.BBAccountID)) {
        // A number of 0 means none was issued and gives empty text. The invoice line is still
        // printed with nothing after its label, but the pro forma line is left out entirely.
        invoiceText = account.invoiceNo() != 0 ? QString::number(account.invoiceNo()) : QString();
        proformaText = account.proformaNo() != 0 ? QString::number(account.proformaNo()) : QString();
        invoiceTo = account.invoiceTo();
        // Every payment against the booking's account, summed, together with the latest payment
        // date.
        Recordset rs = connection.query(QStringLiteral("select exact_sum(amount) as receipts,"
                                                       " max(paymentdate) as paymentdate"
                                                       " from payment where bbaccountid = ?"),
                                        {booking.BBAccountID});
        receipts = rs.value(QStringLiteral("receipts")).toDouble();
        // With no payment rows the latest date is null, and the ", last payment" part is left off
        // the receipts line.
        if (!rs.isNull(QStringLiteral("paymentdate")))
            lastPayment = DocumentFiles::formatDate(rs.getDate(QStringLiteral("paymentdate")).date(),
                                                    QStringLiteral("ddd dd MMM yyyy"));
    }

    QString status;
    // getStatus throws std::out_of_range for a status code it does not know; the raw code is then
    // printed in place of a description.
    try {
        status = getStatus(booking.Status).Description;
    } catch (const std::out_of_range&) {
        status = booking.Status;
    }
    // Counts whole days between the arrival and departure dates, ignoring times, so the 10th to
    // the 13th gives 3. Any count of 1 or less takes the singular word below.
    const qint16 nights = static_cast<qint16>(booking.FromDate.date().daysTo(booking.ToDate.date()));
    const QString rule = QString(40, QLatin1Char('-'));

    QStringList lines;
    lines << getString(1905, QStringLiteral("Booking ID: ")) + QString::number(booking.BBBookingID) +
                 getString(1906, QStringLiteral("  QVID: ")) + QString::number(booking.BookingID)
          << QString()
          << getString(1907, QStringLiteral("Source: ")) +
                 (booking.Source.isEmpty() ? getString(1908, QStringLiteral("<Blank>")) : booking.Source)
          << QString() << getString(1909, QStringLiteral("Made By: ")) + clientNameAndPhone(booking.MadeBy)
          << getString(1910, QStringLiteral("Invoice To: ")) + clientNameAndPhone(invoiceTo)
          << getString(1911, QStringLiteral("Status: ")) + status
          << getString(1912, QStringLiteral("Accomm: ")) + formatAmount(accommodation)
          << getString(1913, QStringLiteral("Extras: ")) + formatAmount(extras) +
                 (invoicedToGuest ? QStringLiteral(" (Invoiced to guest)") : QString());
    lines << getString(1914, QStringLiteral("Receipts: ")) + formatAmount(receipts) +
                 (lastPayment.isEmpty() ? QString()
                                        : getString(1915, QStringLiteral(", last payment: ")) + lastPayment);
    // Accommodation less receipts, plus the extras unless the guest was invoiced for them. With
    // 1000 accommodation, 400 received and 150 extras this gives 750, or 600 when the extras went
    // to the guest.
    lines << getString(1301, QStringLiteral("Balance O/S: ")) +
                 formatAmount(ExactMoney::add(ExactMoney::add(accommodation, -receipts),
                                              invoicedToGuest ? 0.0 : extras));
    if (!proformaText.isEmpty())
        lines << getString(1916, QStringLiteral("Pro forma No.: ")) + proformaText;
    lines << getString(1917, QStringLiteral("Invoice No.: ")) + invoiceText << QString()
          << getString(1296, QStringLiteral("Arriving: ")) +
                 DocumentFiles::formatDate(booking.FromDate.date(), QStringLiteral("dd ddd MMM yyyy"))
          << getString(1918, QStringLiteral("Leaving: ")) +
                 DocumentFiles::formatDate(booking.ToDate.date(), QStringLiteral("dd ddd MMM yyyy"))
          << getString(1919, QStringLiteral("Staying: ")) + QString::number(nights) +
                 (nights > 1 ? getString(1856, QStringLiteral(" nights")) : getString(1855, QStringLiteral(" night")))
          << QString() << getString(1920, QStringLiteral("Notes-----------------------------------"));
    QString notes = booking.Notes;
    // Every kind of line break becomes "\n" first, so the split and join below end each note line
    // in "\r\n" like the rest of the file: "a\rb\r\nc" becomes "a\r\nb\r\nc".
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines << (notes.isEmpty() ? getString(1921, QStringLiteral("<No notes>"))
                              : notes.split(QLatin1Char('\n')).join(QStringLiteral("\r\n")));
    lines << rule;
    {
        // Each guest of the booking gives two lines: the party and its room, then the guest's name
        // and phone indented by two spaces. Guests come in the rooms' placed order, then by guest
        // id.
        Recordset rs =
            connection.query(QStringLiteral("select guest.* from guest, room where guest.bbroomid = room.bbroomid"
                                            " and bbbookingid = ? order by %1, guest.bbguestid")
                                 .arg(Room::placedOrderSql(QStringLiteral("orderby"))),
                             {BBBookingID});
        for (; !rs.eof(); rs.moveNext()) {
            const qint64 adults = rs.getInt(QStringLiteral("noadults"));
            // Both child columns count as children. Two adults with child1 1 and child2 0 print "2
            // Adults, 1 Child in" followed by the room name.
            const qint64 children = rs.getInt(QStringLiteral("child1")) + rs.getInt(QStringLiteral("child2"));
            lines << QString::number(adults) +
                         (adults == 1 ? getString(1922, QStringLiteral(" Adult, "))
                                      : getString(1923, QStringLiteral(" Adults, "))) +
                         QString::number(children) +
                         (children == 1 ? getString(1924, QStringLiteral(" Child"))
                                        : getString(1925, QStringLiteral(" Children"))) +
                         getString(1926, QStringLiteral(" in ")) +
                         owner.RoomName(static_cast<qint32>(rs.getInt(QStringLiteral("bbroomid"))))
                  << QStringLiteral("  ") +
                         clientNameAndPhone(static_cast<qint32>(rs.getInt(QStringLiteral("bbclientid"))));
        }
    }
    lines << rule;

    // The summary holds guests' details, as the diary does: the desk group's,
    // closed to every other account.
    const QString path = summaryPath();
    // Each line gets "\r\n" after it, and the whole text is encoded as UTF-8.
    QByteArray text;
    for (const QString& line : lines)
        text += (line + QStringLiteral("\r\n")).toUtf8();
    // On a failed write the reason is shown and the file is not opened.
    if (const std::optional<WriteFailure> failed = FileWrite::replace(path, text)) {
        Ui::msgBox(writeFailureText(*failed), MsgButtons::OK, MsgIcon::Critical,
                   getString(511, QStringLiteral("Error")));
        return;
    }
    // The callback holds the message shown when no program opens the file.
    Shell::openLocalPath(path, [] {
        Ui::msgBox(getString(1279, QStringLiteral("Error: Could not find Wordpad.")), MsgButtons::OK, MsgIcon::Critical,
                   getString(1280, QStringLiteral("Could not find Wordpad.")));
    });
}
