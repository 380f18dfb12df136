#include "reports/XLReport.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/Password.h"
#include "app/Preferences.h"
#include "platform/Clock.h"
#include "platform/DbError.h"
#include "platform/Ui.h"
#include "reports/ArrivalsDeparturesReport.h"
#include "reports/ClientReport.h"
#include "reports/DebtorsReport.h"
#include "reports/ExtrasReport.h"
#include "reports/InHouseReport.h"
#include "reports/MarketingReport.h"
#include "reports/PaymentsReport.h"
#include "reports/TransactionsReport.h"
#include "reports/dlgXLQuery.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

QHash<qint16, XLReport::Writer>& writers()
{
    static QHash<qint16, XLReport::Writer> w{
        {XLReport::CalendarPrintout,
         [](XLReport& r, const QDate& from, const QDate& to) { r.xlCalendarPrintout(from, to); }},
        {XLReport::BookingSummary,
         [](XLReport& r, const QDate& from, const QDate& to) { r.xlBookingSummary(from, to); }},
        {XLReport::OutstandingAccounts,
         [](XLReport& r, const QDate& from, const QDate& to) { r.xlOutstandingAccounts(from, to); }},
        {XLReport::SecurityAudit,
         [](XLReport& r, const QDate& from, const QDate& to) { r.xlSecurityAudit(from, to); }},
        {XLReport::ExtrasReport, ExtrasReport::run},
        {XLReport::ArrivalsDepartures, ArrivalsDeparturesReport::run},
        {XLReport::InHouse, InHouseReport::run},
        {XLReport::Marketing, MarketingReport::run},
        {XLReport::Payments, PaymentsReport::run},
    };
    return w;
}

QHash<qint16, XLReport::Starter>& starters()
{
    static QHash<qint16, XLReport::Starter> s{
        {XLReport::ClientReport, ClientReport::start},
        {XLReport::Debtors, DebtorsReport::start},
        {XLReport::Transactions, TransactionsReport::start},
    };
    return s;
}

bool hasPeriod(qint16 reportNo)
{
    // Every report with a From/To period; 4, 6 and 8 have none.
    return reportNo != XLReport::ClientReport && reportNo != XLReport::InHouse && reportNo != XLReport::Debtors;
}

// A database failure while a report reads (or while the orientation is kept)
// is told to the person; nothing of the report is shown half-done.
void showDataError(const DbError& e)
{
    Ui::setHourglass(false);
    Ui::msgBox(getString(65231, QStringLiteral("The report could not be read from the database: ")) + e.message(),
               MsgButtons::OK, MsgIcon::Critical, getString(2085, QStringLiteral("Data Error")));
}

QDate firstOfMonth()
{
    const QDate today = Clock::today();
    return QDate(today.year(), today.month(), 1);
}

} // namespace

void XLReport::setWriter(qint16 reportNo, Writer writer)
{
    writers().insert(reportNo, std::move(writer));
}

void XLReport::setStarter(qint16 reportNo, Starter starter)
{
    starters().insert(reportNo, std::move(starter));
}

XLReport::XLReport(AppContext& owner)
    : m_owner(owner), ml_RuntimeSupport([](int id, const QString& name) { changeLanguage(id, name); })
{
}

XLReport::~XLReport() = default;

QString XLReport::reportTitle() const
{
    switch (m_reportNo) {
    case CalendarPrintout:
        return getString(1344, QStringLiteral("Calendar Printout"));
    case BookingSummary:
        return getString(1345, QStringLiteral("Booking Summary"));
    case ExtrasReport:
        return getString(1346, QStringLiteral("Extras Report"));
    case ClientReport:
        return getString(1347, QStringLiteral("Client Report"));
    case ArrivalsDepartures:
        return getString(1348, QStringLiteral("Arrivals/Departures"));
    case InHouse:
        return getString(1349, QStringLiteral("In-House Report"));
    case OutstandingAccounts:
        return QStringLiteral("Outstanding Accounts");
    case Debtors:
        return QStringLiteral("Debtors");
    case Transactions:
        return QStringLiteral("Transactions");
    case Marketing:
        return getString(1351, QStringLiteral("Marketing Report"));
    case Payments:
        return getString(1352, QStringLiteral("Payments Report"));
    case SecurityAudit:
        return getString(1353, QStringLiteral("Security Audit"));
    default:
        return {};
    }
}

void XLReport::initialise(int reportNo)
{
    m_reportNo = static_cast<qint16>(reportNo);
    criteriaForm = std::make_unique<dlgXLQuery>();
    QObject::connect(criteriaForm->cmdRun, &QPushButton::clicked, criteriaForm.get(), [this] { runReport(); });
    QObject::connect(criteriaForm->cmdCancel, &QPushButton::clicked, criteriaForm.get(), [this] { cancelReport(); });
    if (m_reportNo < CalendarPrintout || m_reportNo > SecurityAudit)
        return;
    criteriaForm->frmXL->setTitle(reportTitle());

    if (m_reportNo == ClientReport || m_reportNo == Debtors || m_reportNo == Transactions) {
        if (const Starter starter = starters().value(m_reportNo))
            starter(*this);
        return;
    }
    prepareCriteria();
    m_run = false;
    Ui::runModal(*criteriaForm);
    if (!m_run)
        return;
    const Writer writer = writers().value(m_reportNo);
    if (!writer)
        return;
    try {
        writer(*this, m_from, m_to);
    } catch (const DbError& e) {
        showDataError(e);
    }
}

void XLReport::prepareCriteria()
{
    dlgXLQuery& f = *criteriaForm;
    const QDate first = firstOfMonth();
    const QDate today = Clock::today();
    switch (m_reportNo) {
    case ArrivalsDepartures:
        f.dpFrom->setDate(today);
        f.dpTo->setDate(today);
        break;
    case InHouse:
        f.lblSelectDatesNeededNarr->setVisible(false);
        f.lblFrom->setText(QStringLiteral(" Up to Date"));
        f.dpFrom->setDate(today);
        f.lblTo->setVisible(false);
        f.dpTo->setVisible(false);
        break;
    case CalendarPrintout:
        f.opPortrait->setVisible(true);
        f.opLandscape->setVisible(true);
        orientation = readPreference(m_owner.DB(), PrefCode::CalendarOrientation);
        if (orientation.isEmpty())
            orientation = QStringLiteral("P");
        f.dpFrom->setDate(today);
        if (orientation == QLatin1String("P")) {
            f.opPortrait->setChecked(true);
            f.dpFrom->setDate(first);
            f.dpTo->setDate(first.addMonths(1).addDays(-1));
        } else {
            f.opLandscape->setChecked(true);
            f.dpTo->setDate(today.addDays(13));
        }
        break;
    default:  // the whole current month
        f.dpFrom->setDate(first);
        f.dpTo->setDate(first.addMonths(1).addDays(-1));
        break;
    }
}

void XLReport::runReport()
{
    dlgXLQuery& f = *criteriaForm;
    if (hasPeriod(m_reportNo) && f.dpFrom->date() > f.dpTo->date()) {
        Ui::msgBox(getString(2145, QStringLiteral("From date cannot be later than To date.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(1705, QStringLiteral("Incorrect dates")));
        return;
    }
    m_from = f.dpFrom->date();
    m_to = hasPeriod(m_reportNo) ? f.dpTo->date() : QDate();
    if (m_reportNo == CalendarPrintout) {
        orientation = f.opPortrait->isChecked() ? QStringLiteral("P") : QStringLiteral("L");
        try {
            writePreference(m_owner.DB(), PrefCode::CalendarOrientation, orientation);
        } catch (const DbError& e) {
            showDataError(e);  // the report still runs with the choice made
        }
    }
    m_run = true;
    f.accept();
}

void XLReport::cancelReport()
{
    criteriaForm->reject();
}

void runReportFromMenu(AppContext& main, int reportNo)
{
    if (reportNo != XLReport::CalendarPrintout && reportNo != XLReport::ClientReport && permissionDenied(main, 3))
        return;
    try {
        XLReport(main).initialise(reportNo);
    } catch (const DbError& e) {
        showDataError(e);
    }
}

void showCalendarPrintout(AppContext& main)
{
    runReportFromMenu(main, XLReport::CalendarPrintout);
}

void showBookingSummary(AppContext& main)
{
    runReportFromMenu(main, XLReport::BookingSummary);
}

void showOutstandingAccounts(AppContext& main)
{
    runReportFromMenu(main, XLReport::OutstandingAccounts);
}

void showSecurityAudit(AppContext& main)
{
    runReportFromMenu(main, XLReport::SecurityAudit);
}
