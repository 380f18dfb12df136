#pragma once

#include <QString>

class XLReport;

// What the shared criteria window asks before a report runs.
enum class ReportCriteria {
    Month,        // From and To, the current month to start with
    Today,        // From and To, today to start with
    Orientation,  // From, To and the page orientation last chosen
    OneDay,       // one date, " Up to Date"
    Elsewhere,    // no shared window: the report asks for its criteria itself, or needs none
};

// One report of the Reports menu: its title in the criteria window, what is
// asked before it runs, who may run it, and its writer.
struct ReportEntry {
    qint16 number;
    int titleString;  // 0: the title is the same English text in every language
    const char* title;
    ReportCriteria criteria;
    bool forEveryone;  // false: only with the right to run reports
    // Writes the report with what the runner took (XLReport::from, to, orientation).
    void (*run)(XLReport& report);

    QString titleText() const;
    // The criteria have a From and a To, and From may not be later than To.
    bool hasPeriod() const;
};

// The entry of a report number; nullptr outside 1 to 12.
const ReportEntry* reportEntry(int number);
