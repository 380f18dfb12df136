#pragma once

#include "platform/DbError.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <vector>

class AppContext;
class ReportText;
class Sheet;
class XLReport;

// One line per booked room of every booking with a night in the period, in
// order of arrival, with its rates, nights, money and account numbers.
namespace BookingSummaryReport {

struct Row {
    qint32 bbbookingid = 0;
    qint32 bbaccountid = 0;  // 0: no account (shown empty)
    qint32 invoiceno = 0;    // 0: shown empty
    qint32 proformano = 0;   // 0: shown empty
    QDateTime bookingdate;
    QString status;
    QString ratecode;
    bool hasCurrency = false;
    QString currencycode;
    double exchangerate = 0;
    QString guestname;
    double avgroomrate = 0;
    double extras = 0;
    double payments = 0;
    QDate fromdate;
    QDate lastnight;
    qint32 nights = 0;
    double revenue = 0;
    double agentcomm = 0;
    double nett = 0;
    QString name;
    QString company;
    qint64 noadults = 0;
    qint64 nochildren = 0;
    QString roomname;
    QString bookingtype;
    qint32 qvid = 0;
    QString source;
};

struct Data {
    std::vector<Row> rows;
    // Some booking carries a currency: the report gets Currency and Ex.Rate.
    bool currency = false;
    // Guest clients that no longer exist, to be reported once.
    QList<qint32> missingClients;
    // Meal plans that could not be read (their rates shown without them), to be named once.
    QList<DbError> unreadPlans;
};

Data gather(AppContext& main, const QDate& from, const QDate& to);
void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const Data& data);
void writeText(ReportText& text, const QDate& from, const QDate& to, const Data& data);
// Writes the report for the period the runner took.
void run(XLReport& report);

} // namespace BookingSummaryReport
