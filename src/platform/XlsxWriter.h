#pragma once

#include "platform/FileWrite.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class Sheet;

// Writes a sheet as the only worksheet of a new .xlsx workbook. Texts go in
// as text cells (never read as formulas), dates as date serials with a date
// format, formulas with their computed result so that a reader that does not
// recalculate still shows it.
namespace XlsxWriter {

// The workbook's bytes; empty, with the reason in error, when it could not be
// made. A sheet that overflowed its row limit is refused.
QByteArray workbook(const Sheet& sheet, QString* error = nullptr);

// The workbook written as the file path (FileWrite: whole or not at all).
// False, with what failed in failure, when it could not be made or written.
bool write(const Sheet& sheet, const QString& path, WriteFailure* failure = nullptr);
// The same as the file name in folder.
bool write(const Sheet& sheet, const FileWrite::Folder& folder, const QString& name, WriteFailure* failure = nullptr);

// The date serial of the spreadsheet: days since 30 December 1899, the time
// of day as the fraction.
double dateSerial(const QDateTime& value);

} // namespace XlsxWriter
