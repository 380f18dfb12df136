/*
 * Maps a credit note to its "creditnote" row. update goes through RecordStore::insertNew rather
 * than save. fetch looks the row up by credit note number, not by key, and reads it into a copy.
 */
#include "records/CreditNote.h"

#include "platform/Database.h"
#include "records/FieldRange.h"
#include "records/RecordStore.h"

namespace {

const RecordTable& table()
{
    static const RecordTable t{QStringLiteral("creditnote"), QStringLiteral("bbcreditnoteid"),
                               {QStringLiteral("creditnoteid"), QStringLiteral("creditnoteno"),
                                QStringLiteral("createdate"), QStringLiteral("createuser"),
                                QStringLiteral("invoiceno")}};
    return t;
}

} // namespace

void CreditNote::update(Database& db)
{
    // The values follow the column order of table().
    RecordStore::insertNew(db, table(), {CreditNoteID, CreditNoteNo, CreateDate, CreateUser, InvoiceNo}, BBCreditNoteID,
                           m_keyHandBack);
}

bool CreditNote::fetch(Database& db, qint32 creditNoteNo)
{
    // The parameter is the credit note number. When several rows share it, the lowest key wins.
    const Recordset rs = db.query(
        QStringLiteral("select * from creditnote where creditnoteno = ? order by bbcreditnoteid limit 1"),
        {creditNoteNo});
    // With no such row, fetch returns false and the members stay unchanged.
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void CreditNote::fillFields(const Recordset& rs)
{
    // Reads into a copy first, so a failing column leaves the record as it was.
    CreditNote c;
    c.BBCreditNoteID = toInt32(rs, QStringLiteral("BBCreditNoteID"));
    c.CreditNoteID = toInt32(rs, QStringLiteral("CreditNoteID"));
    c.CreditNoteNo = toInt32(rs, QStringLiteral("CreditNoteNo"));
    c.CreateDate = rs.getDate(QStringLiteral("CreateDate"));
    c.CreateUser = rs.getText(QStringLiteral("CreateUser"));
    c.InvoiceNo = toInt32(rs, QStringLiteral("InvoiceNo"));
    *this = c;
}
