/*
 * Gathers the content of an account document into three lists of AccountLineItem. initialise
 * fetches the invoice-to client and then builds according to the document type. A pro forma is
 * built from the live account, with bookings and extras as they stand and dated today. An invoice
 * is built from the stored invoice's items and dated at issue. A credit note is the reversed
 * invoice with its charge amounts negated. Each path that builds charges ends in buildPayments,
 * which lists the account's payments as negative amounts.
 */
#include "documents/AccountsDocument.h"

#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "documents/DocumentFiles.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "rates/RateCode.h"
#include "records/AccommodationTotal.h"
#include "records/Booking.h"
#include "records/CreditNote.h"
#include "records/Extra.h"
#include "records/ExtrasFromAccount.h"
#include "records/Guest.h"
#include "records/Invoice.h"
#include "records/InvoiceItem.h"
#include "records/Room.h"
#include "records/Stock.h"

#include <cmath>
#include <optional>

namespace
{

QString bookingTag(qint32 bookingID)
{
    // With the default text, booking 42 gives " (Bk ID 42)".
    return getString(65704, QStringLiteral(" (Bk ID ")) + QString::number(bookingID) + QLatin1Char(')');
}

std::optional<Booking> readBooking(Database& db, qint32 key)
{
    Recordset rs = db.query(QStringLiteral("select * from booking where bbbookingid = ?"), {key});
    // No row gives nullopt, and buildFromIssuedItems then keeps the issued line as stored.
    if (rs.eof())
        return std::nullopt;
    Booking b;
    b.fillFields(rs);
    return b;
}

} // namespace

void AccountsDocument::initialise(AppContext& owner, const QString& docType, Account& account)
{
    m_owner = &owner;
    m_account = &account;
    m_db = &owner.DB();
    const qint32 invoiceTo = account.invoiceTo();
    if (!fetchClient(*m_db, invoiceTo))
        throw AccountsDocumentError(100, QStringLiteral("Error fetching client ID - ") + QString::number(invoiceTo));
    if (docType == QLatin1String("P")) {
        m_documentNo = account.proformaNo();
        buildFromAccount();
    } else if (docType == QLatin1String("I")) {
        m_documentNo = account.invoiceNo();
        buildFromInvoice();
    } else if (docType == QLatin1String("C")) {
        // The account's invoiceNo is taken as the credit note number, and buildCreditNote fetches
        // the credit note by that number.
        m_documentNo = account.invoiceNo();
        buildCreditNote();
    }
}

const client& AccountsDocument::getClient() const
{
    // A function-local static gives callers a reference to a default client when none was fetched.
    static const client empty;
    return m_client ? *m_client : empty;
}

bool AccountsDocument::fetchClient(Database& db, qint32 BBClientID)
{
    // Once a client object exists the answer is true, whatever ID is passed and even if the first
    // fetch failed.
    if (m_client)
        return true;
    m_client = std::make_unique<client>();
    return m_client->fetch(db, BBClientID);
}

QString AccountsDocument::getAccountReference() const
{
    return m_account ? m_account->Reference : QString();
}

void AccountsDocument::appendAccommodation(const Booking& booking)
{
    placeUnreadRates(booking.BBBookingID, [&] { appendRooms(booking); });
}

void AccountsDocument::appendRooms(const Booking& booking)
{
    // Returns one row per guest leg. The dailyrate rows of that room in the booking are grouped,
    // so avgroomrate is the room's average nightly rate. Rows come in the rooms' placed order and
    // then by guest key.
    Recordset rs = m_db->query(
        QStringLiteral("select guest.bbbookingid, guest.bbguestid, guest.bbrateid, guest.reference, dailyrate.bbroomid,"
                       " roomname, orderby, title, firstname, surname, noadults, child1, child2,"
                       " exact_avg(roomrate) as avgroomrate"
                       " from guest, room, client, dailyrate"
                       " where guest.bbroomid = room.bbroomid"
                       " and guest.bbclientid = client.bbclientid"
                       " and guest.bbbookingid = dailyrate.bbbookingid"
                       " and guest.bbroomid = dailyrate.bbroomid"
                       " and guest.bbbookingid = ?"
                       " group by guest.bbbookingid, guest.bbguestid, guest.bbrateid, guest.reference,"
                       " dailyrate.bbroomid, roomname, orderby, title, firstname, surname, noadults, child1, child2"
                       " order by %1, guest.bbguestid")
            .arg(Room::placedOrderSql(QStringLiteral("orderby"))),
        {booking.BBBookingID});
    // The night count is the number of days between the dates. For example, 3 Mar to 6 Mar gives
    // 3. It is used both in the text and as the multiplier.
    const qint16 nights = static_cast<qint16>(booking.FromDate.date().daysTo(booking.ToDate.date()));
    const QString period = DocumentFiles::formatDate(booking.FromDate.date(), QStringLiteral("dd MMM yy")) +
                           QStringLiteral(" - ") +
                           DocumentFiles::formatDate(booking.ToDate.date(), QStringLiteral("dd MMM yy"));
    for (; !rs.eof(); rs.moveNext()) {
        const double avgRate = rs.value(QStringLiteral("avgroomrate")).toDouble();
        // Title, first name and surname are joined with single spaces, and leading blanks are
        // trimmed after each join. For example, an empty title with John and Smith gives "John
        // Smith", not " John Smith".
        QString name = trimLeadingBlanks(trimBlanks(fieldText(rs, QStringLiteral("title"))) + QLatin1Char(' ') +
                                         trimBlanks(fieldText(rs, QStringLiteral("firstname"))));
        name = trimLeadingBlanks(name + QLatin1Char(' ') + trimBlanks(fieldText(rs, QStringLiteral("surname"))));
        AccountLineItem line;
        line.BB_ID = static_cast<qint32>(rs.getInt(QStringLiteral("bbguestid")));
        line.Line1 = name + QStringLiteral(" / ") + period + bookingTag(booking.BBBookingID);
        line.Line2 =
            QStringLiteral("  ") +
            DocumentFiles::partyOf(rs) +
            QStringLiteral(" x ") + QString::number(nights) +
            (nights == 1 ? getString(1855, QStringLiteral(" night")) : getString(1856, QStringLiteral(" nights"))) +
            QStringLiteral(" @ ") + formatCurrencyAmount(avgRate) + getString(1983, QStringLiteral(" per night")) +
            QLatin1Char('.');
        line.Line3 = rateDescription(*m_db, static_cast<qint32>(rs.getInt(QStringLiteral("bbrateid")))) +
                     QStringLiteral(": ") + rs.value(QStringLiteral("roomname")).toString();
        const QString reference = fieldText(rs, QStringLiteral("reference"));
        // Line4 stays empty when the guest has no reference.
        if (!reference.isEmpty())
            line.Line4 = getString(1857, QStringLiteral("  Ref: ")) + rs.value(QStringLiteral("reference")).toString();
        // The amount is the average rate times the nights. For example, an average of 80.00 over 3
        // nights gives 240.00.
        line.Amount = ExactMoney::times(avgRate, nights);
        m_accommodation.append(line);
    }
}

AccountLineItem AccountsDocument::extraLine(qint32 extraID, const QString& roomName, qint32 bookingID,
                                            const QDate& date, double qty, double price, const QString& stockName) const
{
    AccountLineItem line;
    line.BB_ID = extraID;
    line.Line1 = roomName + bookingTag(bookingID);
    line.Line2 = QStringLiteral("  ") + DocumentFiles::formatDate(date, QStringLiteral("dd MMM")) +
                 QStringLiteral(" - ") + DocumentFiles::plainNumber(qty) + QStringLiteral(" x ") +
                 formatCurrencyAmount(price) + QLatin1Char(' ') + stockName;
    // The amount is qty times price through ExactMoney. For example, 2 x 12.50 gives 25.00.
    line.Amount = ExactMoney::times(qty, price);
    return line;
}

void AccountsDocument::buildFromAccount()
{
    // A live account has no issue date, so the document is dated today.
    m_accommodation.clear();
    m_documentDate = Clock::today();
    std::vector<Booking> bookings;
    {
        Recordset rs =
            m_db->query(QStringLiteral("select * from booking where bbaccountid = ? order by fromdate, bbbookingid"),
                        {m_account->BBAccountID});
        for (; !rs.eof(); rs.moveNext()) {
            Booking b;
            b.fillFields(rs);
            bookings.push_back(b);
        }
    }
    for (const Booking& b : bookings)
        appendAccommodation(b);

    m_extras.clear();
    for (const Extra& extra : ExtrasFromAccount::getExtras(*m_db, m_account->BBAccountID)) {
        Guest guest;
        // Each extra's guest and stock are fetched one by one to get the room name, the booking
        // key and the stock name.
        guest.fetch(*m_db, extra.BBGuestID);
        Stock stock;
        stock.fetch(*m_db, extra.BBStockID);
        m_extras.append(extraLine(extra.BBExtraID, m_owner->RoomName(guest.BBRoomID), guest.BBBookingID,
                                  extra.ExtraDate.date(), extra.Qty, extra.Price, stock.StockName));
    }
    buildPayments();
}

void AccountsDocument::buildFromInvoice()
{
    Invoice invoice;
    // When no invoice is stored under the number, the document falls back to the live account.
    // buildFromAccount already lists the payments, hence the early return.
    if (!invoice.fetch(*m_db, m_account->invoiceNo())) {
        buildFromAccount();
        return;
    }
    if (!buildFromIssuedItems(invoice)) {
        // An invoice stored without items prints no charges.
        m_accommodation.clear();
        m_extras.clear();
        m_documentDate = Clock::today();
    }
    buildPayments();
}

// An issued invoice is printed as it was issued: its items choose the lines
// and fix their amounts, and its issue date is the document date. Where the
// booking's current nightly rates still give the issued amount, its rooms are
// shown one by one; otherwise the issued line stands as stored.
bool AccountsDocument::buildFromIssuedItems(const Invoice& invoice)
{
    std::vector<InvoiceItem> items;
    {
        Recordset rs =
            m_db->query(QStringLiteral("select * from invoiceitem where bbinvoiceid = ? order by bbinvoiceitemid"),
                        {invoice.BBInvoiceID});
        for (; !rs.eof(); rs.moveNext()) {
            InvoiceItem item;
            item.fillFields(rs);
            items.push_back(item);
        }
    }
    // With no items the method returns false, and the caller then empties the charges and dates
    // the document today.
    if (items.empty())
        return false;
    m_documentDate = invoice.CreateDate.date();
    m_accommodation.clear();
    for (const InvoiceItem& item : items) {
        // The first pass handles only booking items ("B"), whose ItemID is a booking key.
        if (item.itemType != QLatin1String("B"))
            continue;
        const double issued = ExactMoney::times(item.Qty, item.Price);
        const std::optional<Booking> booking = readBooking(*m_db, item.ItemID);
        // The lines appended for this booking start at index before. They stay if their rounded
        // sum equals the issued amount. Otherwise they are removed, and one line with the stored
        // description and the issued amount takes their place. For example, issued 240.00 against
        // live lines of 120.00 + 120.00 keeps both lines, while rates now giving 250.00 drop them.
        const qsizetype before = m_accommodation.size();
        if (booking) {
            appendAccommodation(*booking);
            ExactMoney::Sum live;
            for (qsizetype i = before; i < m_accommodation.size(); ++i)
                live += m_accommodation.at(i).Amount;
            if (roundAmount(live.value()) == roundAmount(issued))
                continue;
            m_accommodation.remove(before, m_accommodation.size() - before);
        }
        AccountLineItem line;
        line.BB_ID = item.ItemID;
        line.Line1 = item.Description;
        line.Line2 = QStringLiteral("  ") + shortDateText(item.ItemDate.date());
        line.Amount = issued;
        m_accommodation.append(line);
    }
    m_extras.clear();
    // The second pass handles extras ("X"). An extra still in the database shows its room, booking
    // and date, but with the issued qty, price and description. One no longer found falls back to
    // the stored text.
    for (const InvoiceItem& item : items) {
        if (item.itemType != QLatin1String("X"))
            continue;
        Recordset rs = m_db->query(
            QStringLiteral("select guest.bbbookingid, guest.bbroomid, roomname, extra.* from extra, guest, room"
                           " where extra.bbguestid = guest.bbguestid and guest.bbroomid = room.bbroomid"
                           " and bbextraid = ?"),
            {item.ItemID});
        if (!rs.eof()) {
            m_extras.append(extraLine(item.ItemID, rs.value(QStringLiteral("roomname")).toString(),
                                      static_cast<qint32>(rs.getInt(QStringLiteral("bbbookingid"))),
                                      rs.getDate(QStringLiteral("extradate")).date(), item.Qty, item.Price,
                                      item.Description));
        } else {
            AccountLineItem line;
            line.BB_ID = item.ItemID;
            line.Line1 = item.Description;
            line.Line2 = QStringLiteral("  ") + shortDateText(item.ItemDate.date()) + QStringLiteral(" - ") +
                         DocumentFiles::plainNumber(item.Qty) + QStringLiteral(" x ") +
                         formatCurrencyAmount(item.Price);
            line.Amount = ExactMoney::times(item.Qty, item.Price);
            m_extras.append(line);
        }
    }
    return true;
}

void AccountsDocument::buildCreditNote()
{
    CreditNote note;
    // When the credit note is missing, a message is shown and every list is left as it was, so
    // nothing is negated.
    if (!note.fetch(*m_db, m_documentNo)) {
        Ui::msgBox(QStringLiteral("Error fetching details for credit note - ") + QString::number(m_documentNo));
        return;
    }
    // Pointing the account at the reversed invoice makes buildFromInvoice read that invoice. The
    // Account passed to initialise is changed for the caller as well.
    m_account->InvoiceNo = note.InvoiceNo;
    buildFromInvoice();
    // The credit note's date replaces the invoice's only when it is later than the zero date.
    // Otherwise the invoice issue date, or today, stays.
    if (note.CreateDate.date() > DbDate::zero().date())
        m_documentDate = note.CreateDate.date();
    // Only the charges are negated. Payments keep the sign that buildPayments gave them.
    for (AccountLineItem& line : m_accommodation)
        line.Amount = -line.Amount;
    for (AccountLineItem& line : m_extras)
        line.Amount = -line.Amount;
}

void AccountsDocument::buildPayments()
{
    m_payments.clear();
    // Any non-empty PAYREF preference adds each payment's reference to its line.
    const bool withReference = !m_owner->getPreference(QStringLiteral("PAYREF")).isEmpty();
    Recordset rs = m_db->query(
        QStringLiteral("select payment.* from payment where bbaccountid = ? order by paymentdate, bbpaymentid"),
        {m_account->BBAccountID});
    for (; !rs.eof(); rs.moveNext()) {
        AccountLineItem line;
        line.BB_ID = static_cast<qint32>(rs.getInt(QStringLiteral("bbpaymentid")));
        line.Line1 = QLatin1Char('\'') + DocumentFiles::formatDate(rs.getDate(QStringLiteral("paymentdate")).date(),
                                                                   QStringLiteral("dd MMMM yyyy"));
        if (withReference)
            line.Line1 += QStringLiteral(" - ") + rs.value(QStringLiteral("reference")).toString();
        // The sign is flipped, so a payment of 100.00 becomes -100.00.
        line.Amount = -rs.getDouble(QStringLiteral("amount"));
        m_payments.append(line);
    }
}
