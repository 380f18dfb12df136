#pragma once

#include "platform/DbError.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class Database;
class Recordset;
namespace ExactMoney {
class StoredSum;
}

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
// number, bytes or a number that is not finite refuse the report (a DbError
// of the Unreadable cause, naming the row when the query read its key beside
// it), as rs.getDouble(col) does.
QString storedText(const Recordset& rs, int col);
qint64 storedInt(const Recordset& rs, int col);
double storedNumber(const Recordset& rs, int col);
// The amount of a line, its quantity times its price, both read by
// storedNumber: where no number holds it, the larger of the two is named as
// a value that cannot be read, as an infinity is.
double storedProduct(const Recordset& rs, int qtyCol, int priceCol);
// The lines of one query whose amounts (storedProduct) a report adds up,
// each added with where it is stored: the larger of the quantity and the
// price, in the row of the key the query reads beside them, so that a sum
// no number holds names the lines that make it.
class StoredLines {
public:
    StoredLines(int qtyCol, int priceCol) : m_qty(qtyCol), m_price(priceCol) {}
    // The amount of the current row's line, also added to sum.
    double add(ExactMoney::StoredSum& sum, const Recordset& rs);

private:
    int m_qty;
    int m_price;
    // Read once, from the statement: each column's place and the key's column.
    bool m_placed = false;
    std::optional<DbError::Place> m_qtyPlace;
    std::optional<DbError::Place> m_pricePlace;
    int m_keyCol = -1;
};

// Amounts a report's query adds up (exact_sum), which fails the statement
// over a value it cannot work out without telling its row: the table and
// column, the key column the row is named by, and a query of the rows added
// up, giving each row's key and value in that order.
struct AddedUp {
    QString table;
    QString column;
    QString keyColumn;
    QString rows;
    QVariantList params;
};
// Runs read. Failed by a value that cannot be read which it cannot place (a
// text that is no number, bytes, or a number that is not finite: "Amount
// out of range"), it fails instead with the damaged-value error placed on
// the first row of added holding one; the rows are looked through only then,
// so a report that reads every value pays nothing for it.
void placeAddedUp(Database& db, const AddedUp& added, const std::function<void()>& read);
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
