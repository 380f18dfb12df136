#pragma once

#include <QDateTime>
#include <QString>

class Sheet;

// Writes a sheet as the only worksheet of a new .xlsx workbook. Texts go in
// as text cells (never read as formulas), dates as date serials with a date
// format, formulas with their computed result so that a reader that does not
// recalculate still shows it.
namespace XlsxWriter {

// False with a reason in error when the file could not be written. A sheet
// that overflowed its row limit is refused.
bool write(const Sheet& sheet, const QString& path, QString* error = nullptr);

// The date serial of the spreadsheet: days since 30 December 1899, the time
// of day as the fraction.
double dateSerial(const QDateTime& value);

} // namespace XlsxWriter
