#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class Recordset;

// How the report texts write dates and numbers: in the reader's own forms
// (the default locale), the way the clipboard text is pasted into a sheet.
namespace ReportFormat {

// The locale's short date.
QString shortDate(const QDate& date);
QString shortDate(const QDateTime& date);
// The short date, and the time of day after a blank when it is not midnight.
QString generalDate(const QDateTime& value);
// A stored date ("yyyy-MM-dd HH:mm:ss") as its wall-clock day and time, in a
// value no time zone applies to; read without the general date parser, as
// reports read many thousands of them.
QDateTime storedDate(const QVariant& value);

// The readers of a report's row loop over thousands of rows: the column's
// value read in place, with what fieldText(rs.value(col)),
// rs.value(col).toLongLong() and storedDate(rs.value(col)).date() give. An
// amount is read by storedNumber alone: Null is 0, and a text that is no
// number, or bytes, refuse the report (a DbError of the Unreadable cause),
// as rs.getDouble(col) does.
QString storedText(const Recordset& rs, int col);
qint64 storedInt(const Recordset& rs, int col);
double storedNumber(const Recordset& rs, int col);
QDate storedDay(const Recordset& rs, int col);
// What rs.value(col).toString() and storedDate(rs.value(col)) give, a stored
// text read in place.
QString storedString(const Recordset& rs, int col);
QDateTime storedDate(const Recordset& rs, int col);

// A key or document number; empty for 0, which stands for none.
QString idText(qint32 id);

// A number without thousands separators or a fixed count of decimals (at most
// 15 significant digits), with the locale's decimal separator.
QString plainNumber(double value);

} // namespace ReportFormat
