#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

class Database;
class ReportText;
class Sheet;
class XLReport;

// Every extra item charged in the period, by date, with its account.
namespace ExtrasReport {

struct Row {
    QDateTime extradate;
    qint32 bbbookingid = 0;  // 0 when the guest row's booking is gone
    QString roomname;
    QString description;
    double qty = 0;
    double price = 0;
    double amount = 0;  // qty times price, worked out in exact decimal
    QString invoiceto;       // "*** Unknown ***" without an account
    qint32 bbaccountid = 0;  // 0: no account (shown empty)
    qint32 invoiceno = 0;    // 0: shown empty
    bool hasCurrency = false;
    QString currencycode;
    double exchangerate = 0;
};

struct Data {
    std::vector<Row> rows;
    bool currency = false;  // some booking carries a currency: two more columns
    double total = 0;       // the amounts added up
};

Data gather(Database& db, const QDate& from, const QDate& to);
void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const Data& data);
void writeText(ReportText& text, const QDate& from, const QDate& to, const Data& data);
// Writes the report for the period the runner took.
void run(XLReport& report);

} // namespace ExtrasReport
