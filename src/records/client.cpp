/*
 * Reads and saves clients through RecordStore, using one static column list for table client.
 * fillFields reads the service key, the creation date and the rate sheet through ListCells into
 * optionals, so a damaged value is carried as empty instead of stopping the read. update refuses
 * to write while DateCreated or BBRateSheetID is empty, then passes BBClientID and m_keyHandBack
 * to RecordStore::save with the column values.
 */
#include "records/client.h"

#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/RecordStore.h"

namespace {

const RecordTable& table()
{
    // Built once, on first use. The key column bbclientid is held apart from the sixteen saved
    // columns, and their order must match the value list that update passes, one for one.
    static const RecordTable t{
        QStringLiteral("client"),
        QStringLiteral("bbclientid"),
        {QStringLiteral("clientid"), QStringLiteral("datecreated"), QStringLiteral("createdon"),
         QStringLiteral("clienttype"), QStringLiteral("title"), QStringLiteral("firstname"), QStringLiteral("surname"),
         QStringLiteral("company"), QStringLiteral("phoneno"), QStringLiteral("email"), QStringLiteral("notes"),
         QStringLiteral("bbratesheetid"), QStringLiteral("add1"), QStringLiteral("add2"), QStringLiteral("vatno"),
         QStringLiteral("active")},
    };
    return t;
}

} // namespace

client::client() : DateCreated(DbDate::zero()) {}

void client::update(Database& db)
{
    // DateCreated is tested first, so the message names the creation date whenever that is empty,
    // even when the rate sheet is empty too. Example: a stored rate sheet key of 40000 does not
    // fit in 16 bits, reads as empty, and blocks every save until a rate sheet is set.
    if (!DateCreated || !BBRateSheetID)
        throw DbError::unreadable(
            QStringLiteral("The %1 of client %2 cannot be read")
                .arg(DateCreated ? QStringLiteral("rate sheet") : QStringLiteral("creation date"))
                .arg(BBClientID));
    RecordStore::save(db, table(),
                      {ClientID, *DateCreated, CreatedOn, ClientType, Title, FirstName, Surname, Company, PhoneNo,
                       Email, Notes, *BBRateSheetID, Add1, Add2, VatNo, Active},
                      BBClientID, m_keyHandBack);
}

bool client::fetch(Database& db, qint32 key)
{
    Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

QString client::emailOf(Database& db, qint32 key)
{
    // The address comes back empty both when no row matches and when the stored email is Null.
    const QVariant email = db.scalar(QStringLiteral("select email from client where bbclientid = ?"), {key});
    return email.isNull() ? QString() : email.toString();
}

void client::fillFields(const Recordset& rs)
{
    // Read into a copy first, so a failing column leaves the record as it was.
    client c;
    c.BBClientID = toInt32(rs, QStringLiteral("BBClientID"));
    ListCells cells(rs);
    const std::optional<qint32> key = cells.whole(QStringLiteral("ClientID"));
    c.ClientID = key.value_or(0);
    // Kept as a separate flag because 0 is also the proper value for a client the service has not
    // keyed, so the two cases could not be told apart from ClientID alone.
    c.ClientIDUnread = !key;
    c.DateCreated = cells.dateTime(QStringLiteral("DateCreated"));
    c.CreatedOn = rs.getText(QStringLiteral("CreatedOn"));
    c.ClientType = rs.getText(QStringLiteral("ClientType"));
    c.Title = rs.getText(QStringLiteral("Title"));
    c.FirstName = rs.getText(QStringLiteral("FirstName"));
    c.Surname = rs.getText(QStringLiteral("Surname"));
    c.Company = rs.getText(QStringLiteral("Company"));
    c.PhoneNo = rs.getText(QStringLiteral("PhoneNo"));
    c.Email = rs.getText(QStringLiteral("Email"));
    c.Notes = rs.getText(QStringLiteral("Notes"));
    // Read as a 16-bit value; a key outside that range leaves the optional empty.
    c.BBRateSheetID = cells.whole<qint16>(QStringLiteral("BBRateSheetID"));
    c.Add1 = rs.getText(QStringLiteral("Add1"));
    c.Add2 = rs.getText(QStringLiteral("Add2"));
    c.VatNo = rs.getText(QStringLiteral("VatNo"));
    c.Active = rs.getText(QStringLiteral("Active"));
    *this = c;
}

QString client::FullName() const
{
    return formatClientName(Title, FirstName, Surname, Company);
}
