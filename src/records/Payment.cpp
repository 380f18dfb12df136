/*
 * Reads and writes payment rows. A single RecordTable definition drives the journaled save, the
 * reference-only edit and the keyed fetch, while the two list readers query the table directly and
 * read each row through ListCells into Listed values. update must have run on a new payment before
 * addClientTran, because the ledger row takes its number from the BBPaymentID that the save fills
 * in.
 */
#include "records/Payment.h"

#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/Transaction.h"
#include "records/ClientTran.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"

namespace {

// A function-local static, so the definition is built on first use and shared by every call; the
// column order here fixes the order of the values that update passes.
const RecordTable& table()
{
    static const RecordTable t{QStringLiteral("payment"), QStringLiteral("bbpaymentid"),
                               {QStringLiteral("paymentid"), QStringLiteral("bbaccountid"),
                                QStringLiteral("createdate"), QStringLiteral("createuser"),
                                QStringLiteral("paymentdate"), QStringLiteral("paymenttype"),
                                QStringLiteral("reference"), QStringLiteral("amount")}};
    return t;
}

} // namespace

void Payment::update(Database& db)
{
    // RecordStore::save inserts when BBPaymentID is below 1 and writes the new key back into it;
    // otherwise it updates that row or throws RecordGone.
    RecordStore::save(db, table(),
                      {PaymentID, BBAccountID, CreateDate, CreateUser, PaymentDate, PaymentType, Reference, Amount},
                      BBPaymentID, m_keyHandBack);
}

void Payment::addClientTran(Database& db, qint32 clientKey) const
{
    ClientTran tran;
    tran.BBClientID = clientKey;
    // The ledger row takes the day the payment was recorded (CreateDate), not PaymentDate, with
    // the time of day dropped.
    tran.TranDate = DbDate::at(CreateDate.date());
    tran.TranType = QStringLiteral("PMT");
    tran.TranNo = BBPaymentID;
    tran.Reference = Reference;
    // A payment reduces what the client owes, so 150.00 received becomes a ledger amount of
    // -150.00.
    tran.Amount = -Amount;
    tran.VAT = 0;
    tran.Matched = false;
    // The ledger write and the rematch below share one transaction, and only the commit at the end
    // makes them land together.
    Transaction t(db);
    tran.update(db);
    ClientTran::matchTransactions(db, clientKey);
    t.commit();
}

bool Payment::fetch(Database& db, qint32 key)
{
    const Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void Payment::fillFields(const Recordset& rs)
{
    // The row is read into a temporary and assigned at the end, so a read that throws partway
    // leaves this object as it was.
    Payment p;
    p.BBPaymentID = toInt32(rs, QStringLiteral("BBPaymentID"));
    p.PaymentID = toInt32(rs, QStringLiteral("PaymentID"));
    p.BBAccountID = toInt32(rs, QStringLiteral("BBAccountID"));
    p.CreateDate = rs.getDate(QStringLiteral("CreateDate"));
    p.CreateUser = rs.getText(QStringLiteral("CreateUser"));
    p.PaymentDate = rs.getDate(QStringLiteral("PaymentDate"));
    p.PaymentType = rs.getText(QStringLiteral("PaymentType"));
    p.Reference = rs.getText(QStringLiteral("Reference"));
    p.Amount = rs.getDouble(QStringLiteral("Amount"));
    *this = p;
}

namespace {

// The where fragment must hold exactly one "?", which is bound to key. Ordering by key after the
// date keeps payments made on the same day in a stable order.
QList<Payment::Listed> readListedPayments(Database& db, const QString& where, qint32 key)
{
    return readListed<Payment::Listed>(
        db.query(QStringLiteral("select bbpaymentid, bbaccountid, paymentdate, paymenttype, reference, amount "
                                "from payment where ")
                     + where + QStringLiteral(" order by paymentdate, bbpaymentid"),
                 {key}),
        [](const Recordset& rs, ListCells& cells, Payment::Listed& p) {
            // The key is read straight from the row, while the other columns go through ListCells,
            // which yields optional values for the list.
            p.BBPaymentID = qint32(rs.getInt(QStringLiteral("BBPaymentID")));
            p.BBAccountID = cells.whole(QStringLiteral("BBAccountID"));
            p.PaymentDate = cells.day(QStringLiteral("PaymentDate"));
            p.PaymentType = cells.text(QStringLiteral("PaymentType"));
            p.Reference = cells.text(QStringLiteral("Reference"));
            p.Amount = cells.number(QStringLiteral("Amount"));
        });
}

} // namespace

QList<Payment::Listed> Payment::listOnAccount(Database& db, qint32 accountKey)
{
    return readListedPayments(db, QStringLiteral("bbaccountid = ?"), accountKey);
}

void Payment::setReference(Database& db, qint32 key, const QString& reference)
{
    RecordStore::setColumns(db, table(), key, {QStringLiteral("reference")}, {reference});
}

std::optional<Payment::Listed> Payment::listed(Database& db, qint32 key)
{
    const QList<Listed> found = readListedPayments(db, QStringLiteral("bbpaymentid = ?"), key);
    // The filter is on the key column, so the first row found is the payment.
    return found.isEmpty() ? std::nullopt : std::optional<Listed>(found.first());
}
