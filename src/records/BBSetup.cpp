/*
 * Keeps the single establishment setup row. update writes every member into the lowest-rowid row,
 * or inserts one when the table is empty, with the lookup and the write in one transaction. fetch
 * reads that same first row, and fillFields turns it into members, counting a number that cannot
 * be read as 0 and recording that in readInFull. The administrator password is hashed on the way
 * in, and remove clears the table.
 */
#include "records/BBSetup.h"

#include "records/ListCells.h"
#include "records/RecordStore.h"
#include "platform/Database.h"
#include "platform/PasswordHash.h"
#include "platform/DbDate.h"
#include "platform/Transaction.h"

// LastUpdated starts at DbDate::zero() rather than at a null date-time.
BBSetup::BBSetup() : LastUpdated(DbDate::zero()) {}

void BBSetup::remove(Database& db)
{
    // Deletes every row, so a later fetch returns false until update inserts one again.
    db.execute(QStringLiteral("delete from bbsetup"));
}

void BBSetup::update(Database& db) const
{
    // The administrator password only has to be checked, never sent: keep it hashed.
    const QString storedAdminPassword = ZRPassword.isEmpty() ? QString() : PasswordHash::hashForStorage(ZRPassword);
    const QVariantList values = {
        BBID, BBName, Password, Contacts, Address, Directions, PhoneNo, Faxno, Cellno, Email, WebSite,
        Conditions, BookingEmail, SMSCellno, DepositPolicy, DepositPct, PaymentOptions, BankingDetails,
        ChildLowerLimit, ChildAge1, ChildFlag1, ChildRate1, ChildAge2, ChildFlag2, ChildRate2, AllowSameDay,
        FullDeposit, ChargeSSRate, CurrencyCode, DepositDays, SynchCounter, storedAdminPassword, VatNo, LastUpdated,
    };
    // Built once; the names must stay in the same order as values above, or columns receive each
    // other's data.
    static const QStringList columns = QStringLiteral(
        "bbid bbname password contacts address directions phoneno faxno cellno email website "
        "conditions bookingemail smscellno depositpolicy depositpct paymentoptions bankingdetails "
        "childlowerlimit childage1 childflag1 childrate1 childage2 childflag2 childrate2 allowsameday "
        "fulldeposit chargessrate currencycode depositdays synchcounter zrpassword vatno lastupdated")
                                           .split(QLatin1Char(' '));
    const QString table = QStringLiteral("bbsetup");
    // The first-row lookup and the insert or update happen inside one transaction, and the write
    // is kept only once t.commit() is reached.
    ImmediateTransaction t(db);
    // Lowest rowid, the same row fetch reads, so any further rows are left alone rather than
    // merged.
    const QVariant rowid = db.scalar(QStringLiteral("select rowid from bbsetup order by rowid limit 1"));
    if (rowid.isNull()) {
        db.execute(RecordStore::insertSql(table, columns), values);
    } else {
        QVariantList params = values;
        // The rowid goes after the column values, as the bound value for the rowid condition.
        params << rowid;
        db.execute(RecordStore::updateSql(table, columns, QStringLiteral("rowid")), params);
    }
    t.commit();
}

bool BBSetup::fetch(Database& db)
{
    // Same first-row choice as update, so reading and writing always meet on one row.
    Recordset rs = db.query(QStringLiteral("select * from bbsetup order by rowid limit 1"));
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void BBSetup::fillFields(const Recordset& rs)
{
    // Read into a copy first, so a failing column leaves the record as it was.
    // The program cannot start without this row: a number in it that cannot
    // be read counts 0, as SQLite reads such a text, and the row is marked.
    BBSetup s;
    ListCells cells(rs);
    // value_or(0) gives an unreadable number the 0 SQLite would read from such a text, while
    // ListCells still notes the cell for readInFull.
    s.BBID = cells.whole<qint16>(QStringLiteral("BBID")).value_or(0);
    s.BBName = rs.getText(QStringLiteral("BBName"));
    s.Password = rs.getText(QStringLiteral("Password"));
    s.Contacts = rs.getText(QStringLiteral("Contacts"));
    s.Address = rs.getText(QStringLiteral("Address"));
    s.Directions = rs.getText(QStringLiteral("Directions"));
    s.PhoneNo = rs.getText(QStringLiteral("PhoneNo"));
    s.Faxno = rs.getText(QStringLiteral("Faxno"));
    s.Cellno = rs.getText(QStringLiteral("Cellno"));
    s.Email = rs.getText(QStringLiteral("Email"));
    s.WebSite = rs.getText(QStringLiteral("WebSite"));
    s.Conditions = rs.getText(QStringLiteral("Conditions"));
    s.BookingEmail = rs.getText(QStringLiteral("BookingEmail"));
    s.SMSCellno = rs.getText(QStringLiteral("SMSCellno"));
    s.DepositPolicy = rs.getText(QStringLiteral("DepositPolicy"));
    s.DepositPct = cells.number(QStringLiteral("DepositPct")).value_or(0);
    s.PaymentOptions = cells.whole<qint16>(QStringLiteral("PaymentOptions")).value_or(0);
    s.BankingDetails = rs.getText(QStringLiteral("BankingDetails"));
    s.ChildLowerLimit = cells.whole<qint16>(QStringLiteral("ChildLowerLimit")).value_or(0);
    s.ChildAge1 = cells.whole<qint16>(QStringLiteral("ChildAge1")).value_or(0);
    s.ChildFlag1 = rs.getText(QStringLiteral("ChildFlag1"));
    s.ChildRate1 = cells.number(QStringLiteral("ChildRate1")).value_or(0);
    s.ChildAge2 = cells.whole<qint16>(QStringLiteral("ChildAge2")).value_or(0);
    s.ChildFlag2 = rs.getText(QStringLiteral("ChildFlag2"));
    s.ChildRate2 = cells.number(QStringLiteral("ChildRate2")).value_or(0);
    s.AllowSameDay = rs.getText(QStringLiteral("AllowSameDay"));
    s.FullDeposit = rs.getText(QStringLiteral("FullDeposit"));
    s.ChargeSSRate = rs.getText(QStringLiteral("ChargeSSRate"));
    s.CurrencyCode = rs.getText(QStringLiteral("CurrencyCode"));
    s.DepositDays = cells.whole<qint16>(QStringLiteral("DepositDays")).value_or(0);
    // SynchCounter is read as a 32-bit whole number, the other whole numbers as 16-bit.
    s.SynchCounter = cells.whole(QStringLiteral("SynchCounter")).value_or(0);
    s.ZRPassword = rs.getText(QStringLiteral("zrpassword"));
    s.VatNo = rs.getText(QStringLiteral("VatNo"));
    // Null until the first setup download; a date that is no date is taken
    // the same way, so the next download sends the whole setup again.
    const QDateTime neverUpdated = DbDate::at(QDate(2004, 9, 1), QTime(0, 1));
    s.LastUpdated = rs.isNull(QStringLiteral("LastUpdated"))
                        ? neverUpdated
                        : cells.dateTime(QStringLiteral("LastUpdated")).value_or(neverUpdated);
    // A Null LastUpdated is caught by isNull before ListCells sees it, so it does not clear
    // readInFull; only a stored value that is no date does.
    s.readInFull = cells.readInFull();
    *this = s;
}
