/*
 * Turns stored values and dates into the forms the reports show. The stored* readers check a
 * Recordset field's kind and read text, integers and floats in place, using rs.value or
 * rs.getDouble only for other kinds. storedNumber alone refuses damaged amounts. StoredLines and
 * placeAddedUp attach a table, a column and a row key to an amount that cannot be read: the first
 * as each line is added, the second only after a summing read has failed.
 */
#include "reports/ReportFormat.h"

#include "app/MlStringModule.h"
#include "fields/ExactMoney.h"
#include "fields/RowsSum.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/ExactDecimal.h"
#include "platform/Recordset.h"

#include <QLocale>
#include <cmath>
#include <exception>
#include <optional>

namespace ReportFormat {

QString shortDate(const QDate& date)
{
    // The system's short date, unless a program in another language than
    // English would take the system's words into its titles ("Llegadas del
    // 14 Dec 2026"): then the short date of the program's language.
    const QLocale program = programLocale();
    const QLocale system;
    // A program in Spanish on an English system takes the Spanish short date; a program in
    // English, or one matching the system's language, takes the system's.
    const bool foreignWords = program.language() != QLocale::English && system.language() != program.language();
    return (foreignWords ? program : system).toString(date, QLocale::ShortFormat);
}

QString shortDate(const QDateTime& date)
{
    return shortDate(date.date());
}

QString generalDate(const QDateTime& value)
{
    // Midnight counts as no time of day, so a value stored as a date alone prints as its short
    // date, while 14:05 adds " 14:05:00".
    if (value.time() == QTime(0, 0))
        return shortDate(value.date());
    return shortDate(value.date()) + QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
}

QDateTime storedDate(const QVariant& value)
{
    return DbDate::fromText(value.toString());
}

QString storedText(const Recordset& rs, int col)
{
    const Recordset::Field f = rs.field(col);
    // Only text read in place is trimmed here; other kinds get whatever fieldText makes of the
    // value.
    return f.kind == Recordset::Field::Kind::Text ? trimBlanks(QString::fromUtf8(f.bytes)) : fieldText(rs.value(col));
}

qint64 storedInt(const Recordset& rs, int col)
{
    const Recordset::Field f = rs.field(col);
    return f.kind == Recordset::Field::Kind::Integer ? f.integer : rs.value(col).toLongLong();
}

double storedNumber(const Recordset& rs, int col)
{
    const Recordset::Field f = rs.field(col);
    switch (f.kind) {
    case Recordset::Field::Kind::Float:
        // Infinity ('1e999') is as damaged as a text that is no number.
        return std::isfinite(f.real) ? f.real : rs.getDouble(col);
    case Recordset::Field::Kind::Integer:
        return static_cast<double>(f.integer);
    case Recordset::Field::Kind::Null:
        return 0;  // none, as from an outer join or a sum over no rows
    default:
        // Text only when it is a number: a damaged amount is never counted as 0.
        return rs.getDouble(col);
    }
}

double storedProduct(const Recordset& rs, int qtyCol, int priceCol)
{
    // The callback names the quantity column when timesStored reports factor 0 and the price
    // column otherwise.
    return ExactMoney::timesStored(storedNumber(rs, qtyCol), storedNumber(rs, priceCol),
                                   [&](int factor, const QString& detail) {
                                       return rs.unreadable(factor == 0 ? qtyCol : priceCol, detail);
                                   });
}

double StoredLines::add(ExactMoney::StoredSum& sum, const Recordset& rs)
{
    // The product is worked out first, so a line that cannot be read throws before the places are
    // looked up, and m_placed stays false for the next call.
    const double amount = storedProduct(rs, m_qty, m_price);
    if (!m_placed) {
        m_placed = true;
        // rs.unreadable is called with no detail only for the place it gives each column, and only
        // on the first row added.
        m_qtyPlace = rs.unreadable(m_qty, {}).place();
        m_pricePlace = rs.unreadable(m_price, {}).place();
        // The key column comes from the quantity column's place; when there is none, m_keyCol
        // stays -1 and places carry no key.
        if (m_qtyPlace && !m_qtyPlace->keyColumn.isEmpty())
            m_keyCol = rs.columnIndex(m_qtyPlace->keyColumn);
    }
    const int larger = ExactMoney::largerFactor(storedNumber(rs, m_qty), storedNumber(rs, m_price));
    // Which factor is larger picks the column named, as in storedProduct. Each row then writes its
    // own key into a copy of that place.
    DbError::Place place = (larger == 0 ? m_qtyPlace : m_pricePlace).value_or(DbError::Place{});
    if (m_keyCol >= 0)
        place.key = rs.value(m_keyCol);
    sum.add(amount, place);
    return amount;
}

void placeAddedUp(Database& db, const AddedUp& added, const std::function<void()>& read)
{
    QString detail;
    std::exception_ptr failure;
    try {
        read();
        // A read that succeeds never runs the query of added.rows.
        return;
    } catch (const DbError& e) {
        // A value read in place names itself.
        if (e.cause() != DbError::Cause::Unreadable || e.place())
            throw;
        // Only an Unreadable error with no place is kept; other causes, and errors that already
        // name a row, propagate unchanged.
        detail = e.message();
        failure = std::current_exception();
    } catch (const ExactDecimal::OutOfRange& e) {
        detail = QString::fromUtf8(e.what());
        failure = std::current_exception();
    }
    // Column 0 is the key and column 1 the value. Nulls and finite numbers are skipped, and the
    // first other row is named with the caught detail.
    for (Recordset rs = db.query(added.rows, added.params); !rs.eof(); rs.moveNext()) {
        if (rs.field(1).kind == Recordset::Field::Kind::Null)
            continue;
        if (const std::optional<double> n = rs.number(1); n && std::isfinite(*n))
            continue;
        throw DbError::unreadable(detail, {added.table, added.column, added.keyColumn, rs.value(0)});
    }
    // Not one of those values: a sum no double holds.
    std::rethrow_exception(failure);
}

QDate storedDay(const Recordset& rs, int col)
{
    const Recordset::Field f = rs.field(col);
    // Text is cut to its day straight from the bytes; other kinds go through storedDate and drop
    // the time.
    return f.kind == Recordset::Field::Kind::Text ? DbDate::dayOf(f.bytes) : storedDate(rs.value(col)).date();
}

QString storedString(const Recordset& rs, int col)
{
    const Recordset::Field f = rs.field(col);
    // Unlike storedText, this does not trim the text.
    return f.kind == Recordset::Field::Kind::Text ? QString::fromUtf8(f.bytes) : rs.value(col).toString();
}

QDateTime storedDate(const Recordset& rs, int col)
{
    const Recordset::Field f = rs.field(col);
    return f.kind == Recordset::Field::Kind::Text ? DbDate::fromText(f.bytes) : storedDate(rs.value(col));
}

QString idText(qint32 id)
{
    return id != 0 ? QString::number(id) : QString();
}

QString plainNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0");  // also for -0
    QString text;
    // Whole numbers under 1e15 in magnitude print through qint64, so 1250.0 gives "1250"; other
    // values use 15 significant digits, so 2.5 gives "2.5".
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        text = QString::number(static_cast<qint64>(value));
    else
        text = QString::number(value, 'g', 15);
    // Where the default locale's decimal point is a comma, "2.5" becomes "2,5".
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

} // namespace ReportFormat
