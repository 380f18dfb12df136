#pragma once

#include <QDate>
#include <QString>
#include <vector>

class Database;
class ReportText;
class Sheet;
class XLReport;

// Bookings with a source arriving in the period, with their accommodation,
// agent commission and nett value.
namespace MarketingReport {

struct Row {
    QString source;
    qint32 bbbookingid = 0;
    QDate bookingdate;
    QDate fromdate;
    QDate lastnight;
    QString name;
    QString company;
    double total = 0;  // every night of every booked room, each counted once
    double agentcomm = 0;
    double commission = 0;
    double nett = 0;
};

std::vector<Row> gather(Database& db, const QDate& from, const QDate& to);
void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const std::vector<Row>& rows);
void writeText(ReportText& text, const QDate& from, const QDate& to, const std::vector<Row>& rows);
// Writes the report for the period the runner took.
void run(XLReport& report);

} // namespace MarketingReport
