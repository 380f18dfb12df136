/*
 * Reads, writes and totals client accounts. fillFields fills a copy through ListCells, so a number
 * that cannot be read becomes empty instead of failing the read. The getters and requireReadInFull
 * then refuse such a value with an unreadable DbError placed on the account's column, and update
 * calls requireReadInFull before it dereferences the optional fields. The balance adds
 * accommodation, extras and payments into an ExactMoney::StoredSum, each part tagged with the
 * table and column it comes from. Counts are range-checked into qint32, and the list helpers read
 * their row through ListCells and carry its readInFull flag.
 */
#include "records/Account.h"

#include "fields/ExactMoney.h"
#include "fields/RowsSum.h"
#include "platform/Database.h"
#include "records/AccommodationTotal.h"
#include "records/ExtrasFromAccount.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"

namespace {

const RecordTable& table()
{
    // The column order here must match the order of the values update passes to RecordStore::save;
    // the key column is named apart from them.
    static const RecordTable t{QStringLiteral("account"), QStringLiteral("bbaccountid"),
                               {QStringLiteral("invoiceto"), QStringLiteral("proformano"), QStringLiteral("invoiceno"),
                                QStringLiteral("accountid"), QStringLiteral("status"), QStringLiteral("reference"),
                                QStringLiteral("vatcode")}};
    return t;
}

// A sum that has no rows is Null and counts 0.
double sumOf(Database& db, const QString& sql, qint32 key)
{
    return db.scalar(sql, {key}).toDouble();
}

qint32 countOf(Database& db, const QString& sql, const QVariantList& params)
{
    // count(*) comes back as a 64-bit value, so it is checked into qint32 before use.
    return checkedRange<qint32>(db.scalar(sql, params).toLongLong(), QStringLiteral("count"));
}

// The refusal of a use of the account that needs a value it could not read.
DbError unreadableColumn(qint32 key, const QString& column)
{
    // Message and place name the same column and key, for example "The InvoiceNo of account 12
    // cannot be read" on account.InvoiceNo at BBAccountID 12.
    return DbError::unreadable(QStringLiteral("The %1 of account %2 cannot be read").arg(column).arg(key),
                               {QStringLiteral("account"), column, QStringLiteral("BBAccountID"), key});
}

qint32 known(const std::optional<qint32>& value, qint32 key, const char* column)
{
    // An empty optional means the stored value could not be read, so it is refused here rather
    // than taken as 0.
    if (!value)
        throw unreadableColumn(key, QLatin1String(column));
    return *value;
}

} // namespace

QStringList Account::unread() const
{
    QStringList columns;
    // Each unread column is appended as it is checked, so the list keeps the order of the calls
    // below; Status and Reference are plain text and never appear.
    const auto note = [&](bool read, const char* column) {
        if (!read)
            columns << QLatin1String(column);
    };
    note(InvoiceTo.has_value(), "InvoiceTo");
    note(ProformaNo.has_value(), "ProformaNo");
    note(InvoiceNo.has_value(), "InvoiceNo");
    note(AccountID.has_value(), "AccountID");
    note(VatCode.has_value(), "VatCode");
    return columns;
}

qint32 Account::invoiceTo() const
{
    return known(InvoiceTo, BBAccountID, "InvoiceTo");
}

qint32 Account::proformaNo() const
{
    return known(ProformaNo, BBAccountID, "ProformaNo");
}

qint32 Account::invoiceNo() const
{
    return known(InvoiceNo, BBAccountID, "InvoiceNo");
}

void Account::requireReadInFull() const
{
    const QStringList columns = unread();
    if (!columns.isEmpty())
        throw unreadableColumn(BBAccountID, columns.first());
}

void Account::update(Database& db)
{
    requireReadInFull();
    // The dereferences hold only because requireReadInFull has already thrown for any empty
    // optional; the values must follow table()'s column order.
    RecordStore::save(db, table(), {*InvoiceTo, *ProformaNo, *InvoiceNo, *AccountID, Status, Reference, *VatCode},
                      BBAccountID, m_keyHandBack);
}

bool Account::fetch(Database& db, qint32 key)
{
    const Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void Account::fillFields(const Recordset& rs)
{
    // Filling a local copy and assigning it at the end means a throw from any read leaves this
    // account as it was.
    Account a;
    ListCells cells(rs);
    a.BBAccountID = toInt32(rs, QStringLiteral("BBAccountID"));
    a.InvoiceTo = cells.whole(QStringLiteral("InvoiceTo"));
    a.ProformaNo = cells.whole(QStringLiteral("ProformaNo"));
    a.InvoiceNo = cells.whole(QStringLiteral("InvoiceNo"));
    a.AccountID = cells.whole(QStringLiteral("AccountID"));
    a.Status = rs.getText(QStringLiteral("Status"));
    a.Reference = rs.getText(QStringLiteral("Reference"));
    a.VatCode = cells.whole<qint16>(QStringLiteral("VatCode"));
    *this = a;
}

bool Account::fetchAccounts(Database& db, qint32 accountKey, qint32 invoiceTo)
{
    // Only open accounts (status 'O') of the client count, and accountKey itself is excluded, so
    // an account never finds itself.
    return countOf(db,
                   QStringLiteral("select count(*) from account where invoiceto = ? and status = 'O'"
                                  " and bbaccountid <> ?"),
                   {invoiceTo, accountKey}) > 0;
}

double Account::getBalanceOnAccount(Database& db, qint32 accountKey)
{
    // Each part with where it is stored, so that a balance no number holds names them.
    ExactMoney::StoredSum balance;
    // Accommodation is tagged with dailyrate RoomRate but no key, as the SQL sum comes from many
    // rows.
    balance.add(getAccountRoomTotal(db, accountKey),
                {QStringLiteral("dailyrate"), QStringLiteral("RoomRate"), {}, {}});
    for (const Extra& e : ExtrasFromAccount::getExtras(db, accountKey)) {
        // Factor 0 is the quantity and any other the price, in the order they are passed to
        // timesStored.
        const auto place = [&](int factor) {
            return DbError::Place{QStringLiteral("extra"), factor == 0 ? QStringLiteral("Qty") : QStringLiteral("Price"),
                                  QStringLiteral("BBExtraID"), e.BBExtraID};
        };
        balance.add(ExactMoney::timesStored(e.Qty, e.Price,
                                            [&](int factor, const QString& detail) {
                                                return DbError::unreadable(detail, place(factor));
                                            }),
                    place(ExactMoney::largerFactor(e.Qty, e.Price)));
    }
    // Payments are subtracted; an account without payments gives Null, which sumOf reads as 0.
    balance.add(-sumOf(db, QStringLiteral("select exact_sum(amount) from payment where bbaccountid = ?"), accountKey),
                {QStringLiteral("payment"), QStringLiteral("Amount"), {}, {}});
    return balance.value();
}

bool Account::hasPayments(Database& db, qint32 accountKey)
{
    // limit 1 stops at the first payment found; the answer is only whether any value came back.
    return db.scalar(QStringLiteral("select 1 from payment where bbaccountid = ? limit 1"), {accountKey}).isValid();
}

qint32 Account::getItemCount(Database& db, qint32 accountKey)
{
    // Bookings and extras are counted separately and added; payments do not count.
    return countOf(db, QStringLiteral("select count(*) from booking where bbaccountid = ?"), {accountKey}) +
           getExtrasCount(db, accountKey);
}

qint32 Account::getExtrasCount(Database& db, qint32 accountKey)
{
    return countOf(db, QStringLiteral("select count(*) from extra where bbaccountid = ?"), {accountKey});
}

RecordList<Payment> Account::getPayments(Database& db, qint32 accountKey)
{
    return readRecords<Payment>(db.query(
        QStringLiteral("select * from payment where bbaccountid = ? order by paymentdate, bbpaymentid"), {accountKey}));
}

QList<Account::Listed> Account::getClientAccounts(Database& db, qint32 clientKey)
{
    return readListed<Listed>(db.query(QStringLiteral("select bbaccountid, status, reference from account"
                                                      " where invoiceto = ? order by status desc, bbaccountid desc"),
                                       {clientKey}),
                              [](const Recordset& rs, ListCells& cells, Listed& a) {
                                  // The key is read directly, while Status and Reference go
                                  // through ListCells, which notes a cell it could not read.
                                  a.BBAccountID = qint32(rs.getInt(QStringLiteral("BBAccountID")));
                                  a.Status = cells.text(QStringLiteral("Status"));
                                  a.Reference = cells.text(QStringLiteral("Reference"));
                              });
}

std::optional<Account::FirstBooking> Account::getFirstBooking(Database& db, qint32 accountKey)
{
    // Ordering by arrival then key with limit 1 gives the earliest booking, the key breaking ties;
    // the inner joins skip a booking whose account names no client row.
    const Recordset rs = db.query(
        QStringLiteral("select b.bbbookingid, b.fromdate, c.firstname, c.surname, c.company from booking b "
                       "join account a on a.bbaccountid = b.bbaccountid "
                       "join client c on c.bbclientid = a.invoiceto "
                       "where b.bbaccountid = ? order by b.fromdate, b.bbbookingid limit 1"),
        {accountKey});
    if (rs.eof())
        return std::nullopt;
    ListCells cells(rs);
    FirstBooking first{qint32(rs.getInt(QStringLiteral("BBBookingID"))), cells.day(QStringLiteral("FromDate")),
                       cells.text(QStringLiteral("FirstName")), cells.text(QStringLiteral("Surname")),
                       cells.text(QStringLiteral("Company"))};
    // Taken after every cell has been read, so it reflects all five columns.
    first.readInFull = cells.readInFull();
    return first;
}

std::optional<Account::FirstExtra> Account::getFirstExtra(Database& db, qint32 accountKey)
{
    // Besides the client join, the stock join means an extra whose stock row is gone is not found
    // here.
    const Recordset rs = db.query(QStringLiteral("select e.extradate, e.qty, e.price, s.stockname from extra e "
                                                 "join account a on a.bbaccountid = e.bbaccountid "
                                                 "join client c on c.bbclientid = a.invoiceto "
                                                 "join stock s on s.bbstockid = e.bbstockid "
                                                 "where e.bbaccountid = ? order by e.extradate, e.bbextraid limit 1"),
                                  {accountKey});
    if (rs.eof())
        return std::nullopt;
    ListCells cells(rs);
    FirstExtra first{cells.day(QStringLiteral("ExtraDate")), cells.number(QStringLiteral("Qty")),
                     cells.number(QStringLiteral("Price")), cells.text(QStringLiteral("StockName"))};
    first.readInFull = cells.readInFull();
    return first;
}
