#include "records/client.h"

#include "app/qvLib.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "records/FieldRange.h"
#include "records/RecordStore.h"

namespace {

const RecordTable& table()
{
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
    RecordStore::save(db, table(),
                      {ClientID, DateCreated, CreatedOn, ClientType, Title, FirstName, Surname, Company, PhoneNo, Email,
                       Notes, BBRateSheetID, Add1, Add2, VatNo, Active},
                      BBClientID);
}

bool client::fetch(Database& db, qint32 key)
{
    Recordset rs = RecordStore::fetch(db, table(), key);
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void client::fillFields(const Recordset& rs)
{
    BBClientID = toInt32(rs, QStringLiteral("BBClientID"));
    ClientID = toInt32(rs, QStringLiteral("ClientID"));
    DateCreated = rs.getDate(QStringLiteral("DateCreated"));
    CreatedOn = rs.getText(QStringLiteral("CreatedOn"));
    ClientType = rs.getText(QStringLiteral("ClientType"));
    Title = rs.getText(QStringLiteral("Title"));
    FirstName = rs.getText(QStringLiteral("FirstName"));
    Surname = rs.getText(QStringLiteral("Surname"));
    Company = rs.getText(QStringLiteral("Company"));
    PhoneNo = rs.getText(QStringLiteral("PhoneNo"));
    Email = rs.getText(QStringLiteral("Email"));
    Notes = rs.getText(QStringLiteral("Notes"));
    BBRateSheetID = toInt16(rs, QStringLiteral("BBRateSheetID"));
    Add1 = rs.getText(QStringLiteral("Add1"));
    Add2 = rs.getText(QStringLiteral("Add2"));
    VatNo = rs.getText(QStringLiteral("VatNo"));
    Active = rs.getText(QStringLiteral("Active"));
}

QString client::FullName() const
{
    return formatClientName(Title, FirstName, Surname, Company);
}
