#pragma once

#include "platform/DbError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

class Database;
class ReportText;
class Sheet;
class XLReport;

// Every booked room whose stay includes one day, in room order.
namespace InHouseReport {

struct Row {
    qint32 bbbookingid = 0;
    QDate fromdate;
    QDate todate;
    QString noguests;  // "2", or "2/1" with children
    QString ratecode;
    QString guestname;
    QString roomname;
    QString notes;
    QString status;  // "A" arrives, "D" departs, "IN" stays over
};

// Gathers in unreadPlans the meal plans that could not be read, their rates
// shown without them.
std::vector<Row> gather(Database& db, const QDate& day, QList<DbError>& unreadPlans);
void writeSheet(Sheet& sheet, const QDate& day, const std::vector<Row>& rows);
void writeText(ReportText& text, const QDate& day, const std::vector<Row>& rows);
// Writes the report for the one day the runner took.
void run(XLReport& report);

} // namespace InHouseReport
