#pragma once

#include "app/Hook.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class AppContext;
class Database;
class ReportText;
class Sheet;
class XLReport;

// Rows of the client ledger that match the search criteria, by type and number.
namespace TransactionsReport {

// What the transaction search collects. A text field left empty sets no
// condition; a blank counts as typed.
struct Criteria {
    QString tranType;   // "INV", "PMT", "CRN", "JNL"; empty: all
    QString tranNo;     // as typed
    QDate start;
    QDate end;          // both days included
    QString reference;  // the reference starts with it ("%" and "_" literal)
    QString amount;     // as typed, sign included
};

struct Row {
    QDateTime trandate;
    QString trantype;
    qint32 tranno = 0;
    QString client;  // "(key) name"
    QString reference;
    double grossamount = 0;  // amount without VAT
    double vat = 0;
    double amount = 0;
};

// The period the search offers: the whole previous calendar month.
Criteria defaultCriteria(const QDate& today);

std::vector<Row> gather(Database& db, const Criteria& criteria);
void writeSheet(Sheet& sheet, const std::vector<Row>& rows);
void writeText(ReportText& text, const std::vector<Row>& rows);
// Writes the report for criteria.
void xlTransactions(XLReport& report, const Criteria& criteria);

// How the report asks for its criteria, starting from the defaults: the
// program's start-up puts the criteria window here. It gives nothing when the
// person leaves the window.
using CriteriaAsker = Hook<std::optional<Criteria>(AppContext&, const Criteria& defaults)>;
CriteriaAsker& criteriaAsker();
// Report 9 from the Reports menu: asks for the criteria and writes the report.
void run(XLReport& report);

} // namespace TransactionsReport
