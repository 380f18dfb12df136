#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <vector>

class Database;
class ReportText;
class Sheet;
class XLReport;

// Every client whose ledger balance rounds to a non-zero whole amount, largest
// first, with the unmatched part of the ledger aged into four buckets.
namespace DebtorsReport {

struct Row {
    qint32 bbclientid = 0;  // 0 when the ledger names a client row that is gone
    QString company;
    QString name;           // title, first name and surname
    std::array<double, 4> buckets{};  // Current, 30, 60, 90 days
    QString phoneno;
    QString email;
    double total() const;
};

// Today and one, two and three calendar months before it (a day the earlier
// month lacks becomes its last day).
std::array<QDate, 4> boundaries(const QDate& today);
// The bucket of a transaction dated on day, or -1 after today.
int bucketOf(const std::array<QDate, 4>& bounds, const QDate& day);
// The whole-amount balance that decides whether a client is listed: half to even.
double wholeBalance(double sum);

std::vector<Row> gather(Database& db, const QDate& today);
void writeSheet(Sheet& sheet, const std::vector<Row>& rows);
void writeText(ReportText& text, const std::vector<Row>& rows);
// Report 8: no criteria, written at once.
void run(XLReport& report);

} // namespace DebtorsReport
