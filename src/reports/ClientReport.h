#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class AppContext;
class Database;
class ReportText;
class Sheet;
class XLReport;
class dlgClientRSearch;

// The active clients with their contact details, extra fields, newest
// booking and rate sheet; narrowed by client type and one extra field.
namespace ClientReport {

struct Criteria {
    QString clientType;  // "I", "C", "T", "O"; empty: all types
    QString fieldType;   // "N", "O", "T", "S"; empty: no extra-field condition
    QString value;       // the extra field's value (with fieldType only)
};

struct Row {
    QString clienttype;
    qint32 bbclientid = 0;
    QString company;
    QString title;
    QString firstname;
    QString surname;
    QString phoneno;
    QString email;
    QString add1;
    QString add2;
    QString vatno;
    QString faxno;
    QString cellno;
    QString nationality;
    QDate fromdate;  // the newest arrival the client is part of; null without one
    QString bbratesheet;
};

std::vector<Row> gather(Database& db, const Criteria& criteria);
void writeSheet(Sheet& sheet, const std::vector<Row>& rows);
void writeText(ReportText& text, const std::vector<Row>& rows);
// Writes the report for criteria.
void xlClientReport(XLReport& report, const Criteria& criteria);

// Report 4: its own criteria window, then the report when OK is pressed.
void run(XLReport& report);

} // namespace ClientReport

// The criteria window of the client report: its lists, and what OK makes of them.
class ClientReportCriteria {
public:
    // Shows the window; the criteria chosen, or nothing after Cancel.
    static std::optional<ClientReport::Criteria> ask(Database& db);

private:
    static void fillLists(dlgClientRSearch& form);
    static void fillValues(Database& db, dlgClientRSearch& form);
    static ClientReport::Criteria criteriaOf(const dlgClientRSearch& form);
};

// The Clients menu's client report (and Reports menu entry 4): no rights check.
void showClientReport(AppContext& main);
