#pragma once

#include "app/LanguageSubscription.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class AppContext;
class dlgXLQuery;

// One report request from the Reports menu: shows the criteria window that
// fits the report, checks the dates, remembers the calendar printout's
// orientation and writes the report. One object per request.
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

    // A report's writer, called with the criteria (report 6: To is not set).
    using Writer = std::function<void(XLReport&, const QDate& from, const QDate& to)>;
    // Reports 4, 8 and 9 take their criteria elsewhere (or none): their starter
    // runs in place of the criteria window.
    using Starter = std::function<void(XLReport&)>;
    // Reports built elsewhere register here; a report without one does nothing.
    static void setWriter(qint16 reportNo, Writer writer);
    static void setStarter(qint16 reportNo, Starter starter);

    explicit XLReport(AppContext& owner);
    ~XLReport();
    XLReport(const XLReport&) = delete;
    XLReport& operator=(const XLReport&) = delete;

    // Returns when the criteria window has closed and the report (if run) is written.
    void initialise(int reportNo);

    AppContext& owner() const { return m_owner; }
    qint16 reportNo() const { return m_reportNo; }
    // "P" portrait or "L" landscape, for the calendar printout.
    QString orientation;

    // The report writers of this runner.
    void xlCalendarPrintout(const QDate& from, const QDate& to);
    void xlBookingSummary(const QDate& from, const QDate& to);
    void xlOutstandingAccounts(const QDate& from, const QDate& to);
    void xlSecurityAudit(const QDate& from, const QDate& to);

private:
    void prepareCriteria();
    void runReport();
    void cancelReport();
    // The criteria window's title for the report; empty outside 1 to 12.
    QString reportTitle() const;

    AppContext& m_owner;
    qint16 m_reportNo = 0;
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
