/*
 * Reads an account's booking lines and turns them, with the account's extras, into an invoice that
 * is not yet stored. accountBookingLines runs one query that left-joins each booking to its
 * booker, so a booking with no client row still yields a line. invoiceFromAccount adds one
 * InvoiceItem per booking line and then one per extra, in that order.
 */
#include "accounts/AccountLines.h"

#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "records/AccommodationTotal.h"
#include "records/ExtrasFromAccount.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/Stock.h"

QList<AccountBookingLine> accountBookingLines(Database& db, qint32 accountKey)
{
    QList<AccountBookingLine> lines;
    // listedBookingRoomTotalSql supplies the accommodation column as an expression on
    // booking.bbbookingid, placed into the select by arg.
    Recordset rs = db.query(
        QStringLiteral("select booking.bbbookingid, booking.fromdate, %1 as roomtotal, client.bbclientid as bookerid,"
                       " client.firstname, client.surname, client.company"
                       " from booking left join client on booking.madeby = client.bbclientid"
                       " where booking.bbaccountid = ? order by booking.fromdate, booking.todate, booking.bbbookingid")
            .arg(listedBookingRoomTotalSql(QStringLiteral("booking.bbbookingid"))),
        {accountKey});
    for (; !rs.eof(); rs.moveNext()) {
        // dateTime and number give nothing for a cell that cannot be read; readInFull is asked
        // after both reads, so it covers them.
        ListCells cells(rs);
        AccountBookingLine line;
        line.BBBookingID = toInt32(rs, QStringLiteral("bbbookingid"));
        line.FromDate = cells.dateTime(QStringLiteral("fromdate"));
        line.RoomTotal = cells.number(QStringLiteral("roomtotal"));
        line.readInFull = cells.readInFull();
        line.bookerFound = !rs.isNull(QStringLiteral("bookerid"));
        line.FirstName = rs.value(QStringLiteral("firstname")).toString();
        line.Surname = rs.value(QStringLiteral("surname")).toString();
        line.Company = rs.value(QStringLiteral("company")).toString();
        lines << line;
    }
    return lines;
}

QString bookerDisplayName(const AccountBookingLine& line)
{
    if (!line.bookerFound)
        return QStringLiteral("???");
    return clientDisplayName(line.FirstName, line.Surname, line.Company);
}

Invoice invoiceFromAccount(Database& db, qint32 accountKey, qint32 invoiceTo, qint32 invoiceNo,
                           const QDateTime& created, const QString& user, qint16 defaultVatCode)
{
    Invoice invoice;
    invoice.InvoiceNo = invoiceNo;
    invoice.BBClientID = invoiceTo;
    invoice.CreateDate = created;
    invoice.CreateUser = user;
    invoice.BBAccountID = accountKey;
    for (const AccountBookingLine& b : accountBookingLines(db, accountKey)) {
        // What is invoiced must be read in full.
        if (!b.FromDate)
            throw DbError(getString(65793, QStringLiteral("The arrival of booking %1 cannot be read, so no invoice was made."))
                              .arg(b.BBBookingID));
        InvoiceItem item;
        item.itemType = QStringLiteral("B");
        item.ItemID = b.BBBookingID;
        // Only the date part of the arrival is kept as the item date.
        item.ItemDate = DbDate::at(b.FromDate->date());
        item.Description =
            QStringLiteral("(Bk ID %1) ").arg(b.BBBookingID) + (b.bookerFound ? b.Surname : bookerDisplayName(b));
        item.Qty = 1;
        // The price is read again through getBookingRoomTotal rather than taken from RoomTotal,
        // and the whole stay is one unit at quantity 1.
        item.Price = getBookingRoomTotal(db, b.BBBookingID);
        item.VatCode = defaultVatCode;
        invoice.addItem(item);
    }
    for (const Extra& e : ExtrasFromAccount::getExtras(db, accountKey)) {
        Stock stock;
        // Each extra fetches its stock row for the name and VAT code, one read per extra.
        stock.fetch(db, e.BBStockID);
        InvoiceItem item;
        item.itemType = QStringLiteral("X");
        item.ItemID = e.BBExtraID;
        item.ItemDate = DbDate::at(e.ExtraDate.date());
        item.Description = stock.StockName;
        item.Qty = e.Qty;
        item.Price = e.Price;
        // Extras take the stock item's VAT code, while bookings take the default passed in.
        item.VatCode = stock.VatCode;
        invoice.addItem(item);
    }
    return invoice;
}

QString quantityText(double qty)
{
    // The 'g' format with 15 significant digits drops trailing zeros and hides binary noise, so
    // 0.1 shows as 0.1.
    return QString::number(qty, 'g', 15);
}
