/*
 * Runs a report of the Reports menu. runReportFromMenu checks the right to run it; initialise
 * looks up its entry, shows the shared criteria window unless the entry asks elsewhere, and calls
 * the entry's writer. runReport checks the dates, stores From, To and the orientation for the
 * writer, and closes the window; cancel only closes it, so m_run stays false. Database failures
 * while a report reads are caught and told as the report not being made.
 */
#include "reports/XLReport.h"

#include "app/AppContext.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "app/Password.h"
#include "app/Preferences.h"
#include "platform/Clock.h"
#include "platform/DbError.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "reports/ReportTable.h"
#include "reports/dlgXLQuery.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A database failure while a report reads (or while the orientation is kept)
// is told by its cause and what was not done; nothing of the report is shown
// half-done.
void showDataError(const DbError& e, const QString& whatWasNotDone)
{
    Ui::setHourglass(false);
    Ui::msgBox(dbFailureText(e, whatWasNotDone), MsgButtons::OK, MsgIcon::Critical,
               getString(2085, QStringLiteral("Data Error")));
}

QString reportNotMade()
{
    return getString(65891, QStringLiteral("The report was not made."));
}

QDate firstOfMonth()
{
    const QDate today = Clock::today();
    return QDate(today.year(), today.month(), 1);
}

} // namespace

XLReport::XLReport(AppContext& owner)
    : m_owner(owner), ml_RuntimeSupport([](int id, const QString& name) { changeLanguage(id, name); })
{
}

XLReport::~XLReport() = default;

void XLReport::initialise(int reportNo)
{
    m_reportNo = static_cast<qint16>(reportNo);
    // The window is made and its buttons connected before the lookup, so a number with no entry
    // returns here with nothing shown.
    criteriaForm = std::make_unique<dlgXLQuery>();
    connectGuarded(criteriaForm->cmdRun, &QPushButton::clicked, criteriaForm.get(), [this] { runReport(); });
    connectGuarded(criteriaForm->cmdCancel, &QPushButton::clicked, criteriaForm.get(), [this] { cancelReport(); });
    m_entry = reportEntry(m_reportNo);
    if (!m_entry)
        return;
    criteriaForm->frmXL->setTitle(m_entry->titleText());

    if (m_entry->criteria != ReportCriteria::Elsewhere) {
        prepareCriteria();
        // m_run is cleared before the modal loop and set only by runReport, so closing the window
        // any other way skips the writer.
        m_run = false;
        Ui::runModal(*criteriaForm);
        if (!m_run)
            return;
    }
    try {
        m_entry->run(*this);
    } catch (const DbError& e) {
        showDataError(e, reportNotMade());
    }
}

void XLReport::prepareCriteria()
{
    dlgXLQuery& f = *criteriaForm;
    const QDate first = firstOfMonth();
    const QDate today = Clock::today();
    switch (m_entry->criteria) {
    case ReportCriteria::Today:
        f.dpFrom->setDate(today);
        f.dpTo->setDate(today);
        break;
    case ReportCriteria::OneDay:
        f.lblSelectDatesNeededNarr->setVisible(false);
        f.lblFrom->setText(QStringLiteral(" Up to Date"));
        f.dpFrom->setDate(today);
        f.lblTo->setVisible(false);
        f.dpTo->setVisible(false);
        break;
    case ReportCriteria::Orientation:
        f.opPortrait->setVisible(true);
        f.opLandscape->setVisible(true);
        orientation = readPreference(m_owner.DB(), PrefCode::CalendarOrientation);
        // An empty stored preference counts as portrait.
        if (orientation.isEmpty())
            orientation = QStringLiteral("P");
        f.dpFrom->setDate(today);
        // Portrait offers the whole current month; landscape offers 14 days, today to today plus
        // 13.
        if (orientation == QLatin1String("P")) {
            f.opPortrait->setChecked(true);
            f.dpFrom->setDate(first);
            f.dpTo->setDate(first.addMonths(1).addDays(-1));
        } else {
            f.opLandscape->setChecked(true);
            f.dpTo->setDate(today.addDays(13));
        }
        break;
    case ReportCriteria::Month:
        f.dpFrom->setDate(first);
        f.dpTo->setDate(first.addMonths(1).addDays(-1));
        break;
    case ReportCriteria::Elsewhere:
        break;
    }
}

void XLReport::runReport()
{
    dlgXLQuery& f = *criteriaForm;
    // A bad period keeps the window open with From and To as typed.
    if (m_entry->hasPeriod() && f.dpFrom->date() > f.dpTo->date()) {
        Ui::msgBox(getString(2145, QStringLiteral("From date cannot be later than To date.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(1705, QStringLiteral("Incorrect dates")));
        return;
    }
    m_from = f.dpFrom->date();
    // A report without a period gets a null To, so its writer sees only From.
    m_to = m_entry->hasPeriod() ? f.dpTo->date() : QDate();
    if (m_entry->criteria == ReportCriteria::Orientation) {
        orientation = f.opPortrait->isChecked() ? QStringLiteral("P") : QStringLiteral("L");
        try {
            // A failure to store the orientation is told but does not stop the report: m_run is
            // still set and the window closed.
            writePreference(m_owner.DB(), PrefCode::CalendarOrientation, orientation);
        } catch (const DbError& e) {
            // The report still runs with the choice made.
            showDataError(e, getString(65892, QStringLiteral("The orientation chosen was not stored; the report "
                                                             "is made with it all the same.")));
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
    const ReportEntry* entry = reportEntry(reportNo);
    // An unknown number, or an entry not open to everyone, needs permission 3; a denied check ends
    // here.
    if ((!entry || !entry->forEveryone) && permissionDenied(main, 3))
        return;
    try {
        // The temporary XLReport lives only for this call, and initialise does all the work.
        XLReport(main).initialise(reportNo);
    } catch (const DbError& e) {
        showDataError(e, reportNotMade());
    }
}

void showCalendarPrintout(AppContext& main)
{
    // Each menu shortcut passes its report number to runReportFromMenu.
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
