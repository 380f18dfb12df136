#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

class Database;
class ReportText;
class Sheet;
class XLReport;

// The audit trail of a period, oldest first.
namespace SecurityAuditReport {

struct Row {
    QDateTime auditdate;
    QString username;
    QString notes;
};

// Entries from the start of from up to the end of to (before the day after).
std::vector<Row> gather(Database& db, const QDate& from, const QDate& to);
void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const std::vector<Row>& rows);
void writeText(ReportText& text, const QDate& from, const QDate& to, const std::vector<Row>& rows);
// Writes the report for the period the runner took.
void run(XLReport& report);

} // namespace SecurityAuditReport
