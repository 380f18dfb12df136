#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

class Recordset;

// Field reads, date values for queries, typed text to numbers and dates, and
// the display forms of amounts and client names. Stateless.

// Trimming of blanks only: tabs and line breaks at either end stay.
QString trimBlanks(const QString& text);
QString trimLeadingBlanks(const QString& text);

// The number at the start of a text, as typed boxes are read: blanks are
// skipped wherever they stand, then an optional sign, digits and at most one
// "." (never the locale's separator). "3abc" gives 3, "1,5" gives 1, a text
// without a leading number gives 0.
double leadingNumber(const QString& text);

// Rounding of the decimal value a double shows (its shortest form), an exact
// half going to the even digit: 0.125 gives 0.12, 0.375 gives 0.38.
double roundAmount(double x);
// Conversions to whole numbers, a half going to the even number (12.5 gives
// 12, 13.5 gives 14). A result out of range throws std::range_error.
qint16 toInteger16(double x);
qint32 toInteger32(double x);

// A date from year, month and day where a month or day out of range rolls
// over into the neighbouring months and years (month 13 is January of the
// next year, day 0 the last day of the previous month).
QDate dateSerial(int year, int month, int day);

// A field's value as trimmed text; Null gives "". Numbers use the locale's
// decimal separator; dates come back in their stored form.
QString fieldText(const QVariant& value);
QString fieldText(const Recordset& rs, const QString& column);

// The calendar day of d as a value to bind where a query compares a date
// column by day: the stored form of its midnight ("2009-12-25 00:00:00"), the
// time of day dropped. Stored dates are text in the same form, so < and >=
// against it compare whole days.
QString sqlDate(const QDateTime& d);
QString sqlDate(const QDate& d);

// The number a typed text denotes in the locale's notation; 0 when the text
// is empty or no number.
double toDouble(const QString& text);
// A typed figure, a plain decimal in locale's notation (its group separators
// accepted between whole groups of three digits) or else with "." as decimal
// point; nothing when the text is no such number (an exponent, "inf", a group
// after a leading 0 read by neither rule) or is 10^15 or more. The program
// reads typed text through its own language's locale (readTypedNumber of
// app/MlStringModule).
std::optional<double> readTypedNumber(const QString& text, const QLocale& locale);

// "dd/mm/yy", "dd/mm/yy hh:mm:ss" or "dd/mm/yyyy", taken by position without
// validation; days and months out of range roll over, two-digit years are
// 2000 to 2099. Throws std::invalid_argument when the four-digit year or the
// time cannot be read.
QDateTime parseShortDate(const QString& text);

// Key codes a count or amount box accepts: digits, backspace, "," and ".";
// any other code gives 0, which swallows the key.
qint16 numericKeyFilter(qint16 keyCode);

// "##0.00": at least one digit, two decimals rounded half to even, the
// locale's decimal separator (the system's unless one is given), no thousands
// separator.
QString formatAmount(double x);
QString formatAmount(double x, const QLocale& locale);
// The locale's currency symbol (with its blank, if any) in front of formatAmount.
QString formatCurrencyAmount(double x);

// "Mr John Smith", "Anna Berg @ Acme", "Acme", or "<Blank>" when all are empty.
QString formatClientName(const QString& title, const QString& firstName, const QString& surname,
                         const QString& company);

// Spreadsheet column letters of column 1 to 702: "A" .. "Z", "AA" .. "ZZ".
QString excelColumnName(qint16 column);
