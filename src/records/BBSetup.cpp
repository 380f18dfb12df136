#include "records/BBSetup.h"

#include "records/FieldRange.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/Transaction.h"

BBSetup::BBSetup() : LastUpdated(DbDate::zero()) {}

void BBSetup::deleteAll(Database& db)
{
    db.execute(QStringLiteral("delete from bbsetup"));
}

void BBSetup::update(Database& db) const
{
    const QVariantList values = {
        BBID, BBName, Password, Contacts, Address, Directions, PhoneNo, Faxno, Cellno, Email, WebSite,
        Conditions, BookingEmail, SMSCellno, DepositPolicy, DepositPct, PaymentOptions, BankingDetails,
        ChildLowerLimit, ChildAge1, ChildFlag1, ChildRate1, ChildAge2, ChildFlag2, ChildRate2, AllowSameDay,
        FullDeposit, ChargeSSRate, CurrencyCode, DepositDays, SynchCounter, ZRPassword, VatNo, LastUpdated,
    };
    static const QString columns = QStringLiteral(
        "bbid, bbname, password, contacts, address, directions, phoneno, faxno, cellno, email, website, "
        "conditions, bookingemail, smscellno, depositpolicy, depositpct, paymentoptions, bankingdetails, "
        "childlowerlimit, childage1, childflag1, childrate1, childage2, childflag2, childrate2, allowsameday, "
        "fulldeposit, chargessrate, currencycode, depositdays, synchcounter, zrpassword, vatno, lastupdated");
    Transaction t(db);
    const QVariant rowid = db.scalar(QStringLiteral("select rowid from bbsetup order by rowid limit 1"));
    if (rowid.isNull()) {
        QString marks = QStringLiteral("?");
        marks += QStringLiteral(", ?").repeated(values.size() - 1);
        db.execute(QStringLiteral("insert into bbsetup (%1) values (%2)").arg(columns, marks), values);
    } else {
        QString sets;
        for (const QString& c : columns.split(QStringLiteral(", ")))
            sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral(" = ?");
        QVariantList params = values;
        params << rowid;
        db.execute(QStringLiteral("update bbsetup set %1 where rowid = ?").arg(sets), params);
    }
    t.commit();
}

bool BBSetup::fetch(Database& db)
{
    Recordset rs = db.query(QStringLiteral("select * from bbsetup order by rowid limit 1"));
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void BBSetup::fillFields(const Recordset& rs)
{
    BBID = toInt16(rs, QStringLiteral("BBID"));
    BBName = rs.getText(QStringLiteral("BBName"));
    Password = rs.getText(QStringLiteral("Password"));
    Contacts = rs.getText(QStringLiteral("Contacts"));
    Address = rs.getText(QStringLiteral("Address"));
    Directions = rs.getText(QStringLiteral("Directions"));
    PhoneNo = rs.getText(QStringLiteral("PhoneNo"));
    Faxno = rs.getText(QStringLiteral("Faxno"));
    Cellno = rs.getText(QStringLiteral("Cellno"));
    Email = rs.getText(QStringLiteral("Email"));
    WebSite = rs.getText(QStringLiteral("WebSite"));
    Conditions = rs.getText(QStringLiteral("Conditions"));
    BookingEmail = rs.getText(QStringLiteral("BookingEmail"));
    SMSCellno = rs.getText(QStringLiteral("SMSCellno"));
    DepositPolicy = rs.getText(QStringLiteral("DepositPolicy"));
    DepositPct = rs.getDouble(QStringLiteral("DepositPct"));
    PaymentOptions = toInt16(rs, QStringLiteral("PaymentOptions"));
    BankingDetails = rs.getText(QStringLiteral("BankingDetails"));
    ChildLowerLimit = toInt16(rs, QStringLiteral("ChildLowerLimit"));
    ChildAge1 = toInt16(rs, QStringLiteral("ChildAge1"));
    ChildFlag1 = rs.getText(QStringLiteral("ChildFlag1"));
    ChildRate1 = rs.getDouble(QStringLiteral("ChildRate1"));
    ChildAge2 = toInt16(rs, QStringLiteral("ChildAge2"));
    ChildFlag2 = rs.getText(QStringLiteral("ChildFlag2"));
    ChildRate2 = rs.getDouble(QStringLiteral("ChildRate2"));
    AllowSameDay = rs.getText(QStringLiteral("AllowSameDay"));
    FullDeposit = rs.getText(QStringLiteral("FullDeposit"));
    ChargeSSRate = rs.getText(QStringLiteral("ChargeSSRate"));
    CurrencyCode = rs.getText(QStringLiteral("CurrencyCode"));
    DepositDays = toInt16(rs, QStringLiteral("DepositDays"));
    SynchCounter = toInt32(rs, QStringLiteral("SynchCounter"));
    ZRPassword = rs.getText(QStringLiteral("zrpassword"));
    VatNo = rs.getText(QStringLiteral("VatNo"));
    LastUpdated = rs.isNull(QStringLiteral("LastUpdated"))
                      ? QDateTime(QDate(2004, 9, 1), QTime(0, 1))
                      : rs.getDate(QStringLiteral("LastUpdated"));
}
