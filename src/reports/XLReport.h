#pragma once

#include "app/LanguageSubscription.h"

#include <QDate>
#include <QString>
#include <memory>

class AppContext;
class dlgXLQuery;
struct ReportEntry;

// One report request from the Reports menu: shows the criteria window that
// fits the report, checks the dates, remembers the calendar printout's
// orientation and writes the report through the report table (ReportTable).
// One object per request.
class XLReport {
public:
    // Report numbers of the menu.
    enum Report : qint16 {
        CalendarPrintout = 1,
        BookingSummary = 2,
        ExtrasReport = 3,
        ClientReport = 4,
        ArrivalsDepartures = 5,
        InHouse = 6,
        OutstandingAccounts = 7,
        Debtors = 8,
        Transactions = 9,
        Marketing = 10,
        Payments = 11,
        SecurityAudit = 12,
    };

    explicit XLReport(AppContext& owner);
    ~XLReport();
    XLReport(const XLReport&) = delete;
    XLReport& operator=(const XLReport&) = delete;

    // Returns when the criteria window has closed and the report (if run) is written.
    void initialise(int reportNo);

    AppContext& owner() const { return m_owner; }
    qint16 reportNo() const { return m_reportNo; }
    // The criteria taken from the window at Run: the period, or the one date
    // of report 6 in from() (to() is then not set).
    const QDate& from() const { return m_from; }
    const QDate& to() const { return m_to; }
    // "P" portrait or "L" landscape, for the calendar printout.
    QString orientation;

private:
    void prepareCriteria();
    void runReport();
    void cancelReport();

    AppContext& m_owner;
    qint16 m_reportNo = 0;
    const ReportEntry* m_entry = nullptr;
    std::unique_ptr<dlgXLQuery> criteriaForm;
    bool m_run = false;
    QDate m_from;
    QDate m_to;
    LanguageSubscription ml_RuntimeSupport;
};

// The Reports menu: report 1 and 4 for everybody, the others only with the
// right to run reports (the person is told when it is missing).
void runReportFromMenu(AppContext& main, int reportNo);
void showCalendarPrintout(AppContext& main);
void showBookingSummary(AppContext& main);
void showOutstandingAccounts(AppContext& main);
void showSecurityAudit(AppContext& main);
