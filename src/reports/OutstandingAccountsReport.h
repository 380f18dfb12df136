#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

class Database;
class ReportText;
class Sheet;
class XLReport;

// The accounts with a stay (not unavailable, not paid) or an extra in the
// period whose whole balance is not zero, one line per booking of the account.
namespace OutstandingAccountsReport {

// One booking of an account.
struct BookingLine {
    qint32 bbbookingid = 0;
    std::optional<QDate> fromdate;   // empty when the booking row is gone
    std::optional<QDate> lastnight;
    QString notes;                   // on one line
    double bamount = 0;              // accommodation; 0 for a booking charged elsewhere
    double xamount = 0;              // its extras charged to this account
    QString guestnames;
};

struct AccountLine {
    qint32 bbaccountid = 0;
    qint32 invoiceno = 0;  // 0 shows "-"
    bool hasClient = false;
    qint32 invoiceto = 0;
    QString clientname;
    QString company;
    QString phoneno;
    QString email;
    std::vector<BookingLine> bookings;
    double outstanding = 0;  // the balance, rounded to cents
    double pamount = 0;      // minus the payments
};

struct Data {
    std::vector<AccountLine> rows;
    QList<qint32> missingClients;
};

Data gather(Database& db, const QDate& from, const QDate& to);
void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const Data& data);
void writeText(ReportText& text, const QDate& from, const QDate& to, const Data& data);
// Writes the report for the period the runner took.
void run(XLReport& report);

} // namespace OutstandingAccountsReport
