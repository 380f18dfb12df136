#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

class Database;
class ReportText;
class Sheet;
class XLReport;

// The payments received in the period by type and date, with the invoice
// number and the bookings of the account each was booked to.
namespace PaymentsReport {

struct Row {
    QString paymenttype;
    QDateTime paymentdate;
    QString reference;
    double amount = 0;
    qint32 bbaccountid = 0;
    qint32 invoiceno = 0;  // 0 (or no account row): shown empty
    QString bookingids;
};

std::vector<Row> gather(Database& db, const QDate& from, const QDate& to);
void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const std::vector<Row>& rows);
void writeText(ReportText& text, const QDate& from, const QDate& to, const std::vector<Row>& rows);
// Writes the report for the period the runner took.
void run(XLReport& report);

} // namespace PaymentsReport
