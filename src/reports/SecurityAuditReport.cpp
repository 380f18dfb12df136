/*
 * Lists the audit entries of a period. They are read once into rows, and deliver then writes them
 * either as a workbook sheet or as clipboard text. run takes the period the criteria window stored
 * and turns the hourglass on before reading.
 */
#include "reports/SecurityAuditReport.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "reports/ReportFormat.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSheet.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"

namespace SecurityAuditReport {

std::vector<Row> gather(Database& db, const QDate& from, const QDate& to)
{
    // The query's upper bound is the day after to and is exclusive, so entries at any time on the
    // day to are included; a period from the 1st to the 3rd reads up to, but not including, the
    // 4th.
    std::vector<Row> rows;
    // rowid keeps entries of one second in the order they were written.
    Recordset rs = db.query(QStringLiteral("select auditdate, username, notes from audit"
                                           " where auditdate >= ? and auditdate < ? order by auditdate, rowid"),
                            {sqlDate(from), sqlDate(to.addDays(1))});
    for (; !rs.eof(); rs.moveNext()) {
        Row r;
        r.auditdate = ReportFormat::storedDate(rs.value(0));
        r.username = fieldText(rs.value(1));
        r.notes = fieldText(rs.value(2));
        rows.push_back(std::move(r));
    }
    return rows;
}

void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, const std::vector<Row>& rows)
{
    using namespace ReportSheet;
    title(sheet, getString(2206, QStringLiteral("Security Audit for ")) + ReportFormat::shortDate(from)
                     + getString(1688, QStringLiteral(" to ")) + ReportFormat::shortDate(to));
    // Only columns 1 and 2 get fixed widths; column 3, the notes, is fitted to its content once
    // the rows are written.
    sheet.setColumnWidth(1, 20);
    sheet.setColumnWidth(2, 15);
    headings(sheet, {getString(2207, QStringLiteral("Audit Date")), getString(1714, QStringLiteral("User")),
                     getString(2208, QStringLiteral("Audit Note"))});
    qint32 row = firstDataRow;
    const CellStyle left = leftAligned();
    for (const Row& r : rows) {
        sheet.setDate(row, 1, r.auditdate);
        sheet.applyStyle(row, 1, left);
        sheet.setText(row, 2, r.username);
        sheet.setText(row, 3, r.notes);
        ++row;
    }
    sheet.autoFit(3, 3);
    setPageSetup(sheet);
    // The selection starts on the first data row, just below the headings.
    sheet.select(firstDataRow, 1);
}

void writeText(ReportText& text, const QDate& from, const QDate& to, const std::vector<Row>& rows)
{
    QString line = getString(2209, QStringLiteral("Security Audit between ")) + ReportFormat::shortDate(from)
        + getString(2200, QStringLiteral(" and ")) + ReportFormat::shortDate(to);
    text.appendReportLine(line);
    text.appendFields({getString(2207, QStringLiteral("Audit Date")), QStringLiteral("User"),
                       getString(2208, QStringLiteral("Audit Note"))});
    // Each entry's date and time go in as text with seconds, day first, whatever the sheet's date
    // format.
    for (const Row& r : rows)
        text.appendFields({r.auditdate.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), r.username, r.notes});
}

void run(XLReport& report)
{
    const QDate from = report.from();
    const QDate to = report.to();
    Ui::setHourglass(true);
    // The rows are gathered once and captured by reference, so the sheet writer and the text
    // writer show the same entries.
    const auto rows = gather(report.owner().DB(), from, to);
    ReportOutput::deliver(
        QStringLiteral("Security Audit"),
        [&](Sheet& sheet) { writeSheet(sheet, from, to, rows); },
        [&](ReportText& text) { writeText(text, from, to, rows); });
}

} // namespace SecurityAuditReport
