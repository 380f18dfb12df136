/*
 * Maps each number of the Reports menu to its title, its criteria, who may run it and its writer,
 * through one fixed table searched by number. XLReport uses an entry to set up the criteria
 * window, check the period and call the writer.
 */
#include "reports/ReportTable.h"

#include "app/MlStringModule.h"
#include "reports/ArrivalsDeparturesReport.h"
#include "reports/BookingSummaryReport.h"
#include "reports/CalendarPrintoutReport.h"
#include "reports/ClientReport.h"
#include "reports/DebtorsReport.h"
#include "reports/ExtrasReport.h"
#include "reports/InHouseReport.h"
#include "reports/MarketingReport.h"
#include "reports/OutstandingAccountsReport.h"
#include "reports/PaymentsReport.h"
#include "reports/SecurityAuditReport.h"
#include "reports/TransactionsReport.h"
#include "reports/XLReport.h"

namespace {

using C = ReportCriteria;

// Outstanding Accounts, Debtors and Transactions have titleString 0 and keep their English title
// in every language; only Calendar Printout and Client Report are open to everyone.
const ReportEntry reports[] = {
    {XLReport::CalendarPrintout, 1344, "Calendar Printout", C::Orientation, true, CalendarPrintoutReport::run},
    {XLReport::BookingSummary, 1345, "Booking Summary", C::Month, false, BookingSummaryReport::run},
    {XLReport::ExtrasReport, 1346, "Extras Report", C::Month, false, ExtrasReport::run},
    {XLReport::ClientReport, 1347, "Client Report", C::Elsewhere, true, ClientReport::run},
    {XLReport::ArrivalsDepartures, 1348, "Arrivals/Departures", C::Today, false, ArrivalsDeparturesReport::run},
    {XLReport::InHouse, 1349, "In-House Report", C::OneDay, false, InHouseReport::run},
    {XLReport::OutstandingAccounts, 0, "Outstanding Accounts", C::Month, false, OutstandingAccountsReport::run},
    {XLReport::Debtors, 0, "Debtors", C::Elsewhere, false, DebtorsReport::run},
    {XLReport::Transactions, 0, "Transactions", C::Elsewhere, false, TransactionsReport::run},
    {XLReport::Marketing, 1351, "Marketing Report", C::Month, false, MarketingReport::run},
    {XLReport::Payments, 1352, "Payments Report", C::Month, false, PaymentsReport::run},
    {XLReport::SecurityAudit, 1353, "Security Audit", C::Month, false, SecurityAuditReport::run},
};

} // namespace

QString ReportEntry::titleText() const
{
    const QString english = QString::fromLatin1(title);
    // The English title doubles as the fallback text of the getString lookup.
    return titleString ? getString(titleString, english) : english;
}

bool ReportEntry::hasPeriod() const
{
    // OneDay and Elsewhere have no To date, so their From is never checked against one.
    return criteria == C::Month || criteria == C::Today || criteria == C::Orientation;
}

const ReportEntry* reportEntry(int number)
{
    // A linear search; a number missing from the table gives nullptr.
    for (const ReportEntry& r : reports)
        if (r.number == number)
            return &r;
    return nullptr;
}
