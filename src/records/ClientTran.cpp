/*
 * Maps a client ledger row to its "clienttran" row through RecordStore, and adds queries over the
 * ledger. fetchByTranNo and setReferenceByTranNo find the lowest-key row with a given type and
 * number. getClientLedger reads list lines through ListCells, and balanceThrough sums amounts
 * exactly with ExactMoney before rounding. matchTransactions clears and then resets every matched
 * flag of a client inside one transaction.
 */
#include "records/ClientTran.h"

#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"

namespace {

const RecordTable& table()
{
    static const RecordTable t{QStringLiteral("clienttran"), QStringLiteral("bbclienttranid"),
                               {QStringLiteral("clienttranid"), QStringLiteral("bbclientid"),
                                QStringLiteral("trandate"), QStringLiteral("trantype"), QStringLiteral("tranno"),
                                QStringLiteral("reference"), QStringLiteral("amount"), QStringLiteral("vat"),
                                QStringLiteral("matched")}};
    return t;
}

} // namespace

void ClientTran::update(Database& db)
{
    RecordStore::save(db, table(),
                      {ClientTranID, BBClientID, TranDate, TranType, TranNo, Reference, Amount, VAT, Matched},
                      BBClientTranID, m_keyHandBack);
}

bool ClientTran::fetch(Database& db, qint32 key)
{
    const Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void ClientTran::fillFields(const Recordset& rs)
{
    // Reads into a copy first, so a failing column leaves the record as it was.
    ClientTran c;
    c.BBClientTranID = toInt32(rs, QStringLiteral("BBClientTranID"));
    c.ClientTranID = toInt32(rs, QStringLiteral("ClientTranID"));
    c.BBClientID = toInt32(rs, QStringLiteral("BBClientID"));
    c.TranDate = rs.getDate(QStringLiteral("TranDate"));
    c.TranType = rs.getText(QStringLiteral("TranType"));
    c.TranNo = toInt32(rs, QStringLiteral("TranNo"));
    c.Reference = rs.getText(QStringLiteral("Reference"));
    c.Amount = rs.getDouble(QStringLiteral("Amount"));
    c.VAT = rs.getDouble(QStringLiteral("VAT"));
    c.Matched = rs.getBool(QStringLiteral("Matched"));
    *this = c;
}

bool ClientTran::fetchByTranNo(Database& db, const QString& tranType, qint32 tranNo)
{
    // When several rows share the type and number, limit 1 with key order picks the lowest key.
    const Recordset rs = db.query(QStringLiteral("select * from clienttran where trantype = ? and tranno = ?"
                                                 " order by bbclienttranid limit 1"),
                                  {tranType, tranNo});
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

bool ClientTran::setReferenceByTranNo(Database& db, const QString& tranType, qint32 tranNo, const QString& reference)
{
    const QVariant key = db.scalar(QStringLiteral("select bbclienttranid from clienttran where trantype = ? and tranno = ?"
                                                  " order by bbclienttranid limit 1"),
                                   {tranType, tranNo});
    // A result that is invalid or null means no row matched, and nothing is written.
    if (!key.isValid() || key.isNull())
        return false;
    // Only the reference column is written; the rest of the row is left untouched.
    RecordStore::setColumns(db, table(), qint32(key.toLongLong()), {QStringLiteral("reference")}, {reference});
    return true;
}

QList<ClientTran::LedgerLine> ClientTran::getClientLedger(Database& db, qint32 clientKey)
{
    return readListed<LedgerLine>(db.query(QStringLiteral("select bbclienttranid, trandate, trantype, tranno, amount,"
                                                          " reference from clienttran where bbclientid = ?"
                                                          " order by trandate desc, bbclienttranid desc"),
                                           {clientKey}),
                                  [](const Recordset& rs, ListCells& cells, LedgerLine& line) {
                                      // The key is read directly, while the other columns go
                                      // through cells.
                                      line.BBClientTranID = qint32(rs.getInt(QStringLiteral("BBClientTranID")));
                                      line.TranDate = cells.day(QStringLiteral("TranDate"));
                                      line.TranType = cells.text(QStringLiteral("TranType"));
                                      line.TranNo = cells.whole(QStringLiteral("TranNo"));
                                      line.Amount = cells.number(QStringLiteral("Amount"));
                                      line.Reference = cells.text(QStringLiteral("Reference"));
                                  });
}

double ClientTran::balanceThrough(Database& db) const
{
    // The statement's order: by date, then by key among rows of one date.
    ExactMoney::Sum total;
    // A row counts when it is dated earlier, or on the same date with a key no higher than this
    // one. For this row with key 40, a row dated the day before with key 90 counts, and a row of
    // the same day with key 41 does not.
    for (Recordset rs = db.query(QStringLiteral("select amount from clienttran where bbclientid = ? and"
                                                " (trandate < ? or (trandate = ? and bbclienttranid <= ?))"
                                                " order by trandate, bbclienttranid"),
                                 {BBClientID, TranDate, TranDate, BBClientTranID});
         !rs.eof(); rs.moveNext())
        total += rs.getDouble(QStringLiteral("amount"));
    // The exact sum is rounded only once, at the end.
    return roundAmount(total.value());
}

void ClientTran::matchTransactions(Database& db, qint32 clientKey)
{
    Transaction t(db);
    // Clearing every flag first means a row matched earlier that no longer nets to zero ends up
    // unmatched.
    db.execute(QStringLiteral("update clienttran set matched = 0 where bbclientid = ?"), {clientKey});

    QList<qint64> matched;
    QList<qint64> run;
    ExactMoney::Sum total;
    // The newest row stays out: the one just written is never matched before
    // the next row of the client arrives.
    for (Recordset rs = db.query(QStringLiteral("select bbclienttranid, amount from clienttran"
                                                " where bbclientid = ? and bbclienttranid <"
                                                " (select max(bbclienttranid) from clienttran where bbclientid = ?)"
                                                " order by bbclienttranid"),
                                 {clientKey, clientKey});
         !rs.eof(); rs.moveNext()) {
        // Amounts of +100, -60 and -40 round to zero at the third row, so all three keys are
        // matched. A following +25 starts a new run, and a run still open at the end is never
        // matched.
        run << rs.getInt(QStringLiteral("bbclienttranid"));
        total += rs.getDouble(QStringLiteral("amount"));
        if (roundAmount(total.value()) == 0) {
            matched << run;
            run.clear();
            // The total is reset so the next run is summed from zero.
            total = {};
        }
    }

    // Every key is bound; chunks stay below SQLite's limit on parameters.
    constexpr qsizetype chunk = 500;
    // For example, 1200 matched keys give updates of 500, 500 and 200 keys.
    for (qsizetype from = 0; from < matched.size(); from += chunk) {
        const QList<qint64> part = matched.mid(from, chunk);
        QVariantList params;
        for (qint64 key : part)
            params << key;
        db.execute(QStringLiteral("update clienttran set matched = 1 where bbclienttranid in (%1)")
                       .arg(RecordStore::parameterMarks(params.size())),
                   params);
    }
    // Committing here makes the clearing and the new flags land together.
    t.commit();
}
