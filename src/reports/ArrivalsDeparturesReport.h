#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <vector>

class Database;
class ReportText;
class Sheet;
class XLReport;

// Day by day, the booked rooms that arrive and those that leave.
namespace ArrivalsDeparturesReport {

struct Row {
    QString roomname;
    QString guestname;
    QString guest2;
    QString noguests;       // "2", or "2+1" with children
    bool noguestsIsNumber = true;
    qint32 bbbookingid = 0;
    QString notes;
    qint32 nights = 0;      // arrivals only
    QString extras;
    QString phoneno;
    QString email;
    QString phoneno2;
    QString email2;
};

struct Data {
    QMap<QDate, std::vector<Row>> arrivals;
    QMap<QDate, std::vector<Row>> departures;
};

Data gather(Database& db, const QDate& from, const QDate& to);
void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const Data& data);
void writeText(ReportText& text, const QDate& from, const QDate& to, const Data& data);
// Writes the report for the period the runner took.
void run(XLReport& report);

} // namespace ArrivalsDeparturesReport
