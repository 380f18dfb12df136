/*
 * Decides which tables take part in synchronisation, reads each table's columns from the SQLite
 * schema into Column descriptions, and turns JSON values from the service into QVariants fit for
 * storing in a column. columnsOf gives every column a kind and a fallback, and convert uses both.
 * convert falls back on Null or missing values and returns false, leaving out as it was, when a
 * value cannot be read as the column's kind.
 */
#include "synch/SynchTables.h"

#include "platform/Database.h"
#include "platform/DbDate.h"
#include "synch/JsonValue.h"
#include "synch/SynchMergeDetail.h"

#include <QLocale>
#include <charconv>
#include <cmath>

namespace SynchTables {

// The tables checkedName accepts, in lower case.
const QStringList& journaled()
{
    static const QStringList tables = {
        QStringLiteral("booking"), QStringLiteral("guest"),      QStringLiteral("client"),
        QStringLiteral("clientextra"), QStringLiteral("extra"),  QStringLiteral("account"),
        QStringLiteral("payment"), QStringLiteral("invoice"),    QStringLiteral("invoiceitem"),
        QStringLiteral("clienttran"), QStringLiteral("event"),   QStringLiteral("creditnote")};
    return tables;
}

// The journaled tables except creditnote.
const QStringList& fullResend()
{
    static const QStringList tables = {
        QStringLiteral("client"),  QStringLiteral("clientextra"), QStringLiteral("clienttran"),
        QStringLiteral("account"), QStringLiteral("event"),       QStringLiteral("payment"),
        QStringLiteral("invoice"), QStringLiteral("invoiceitem"), QStringLiteral("booking"),
        QStringLiteral("guest"),   QStringLiteral("extra")};
    return tables;
}

QString checkedName(const QString& name)
{
    // Mostly the name as it stands.
    if (const qsizetype i = journaled().indexOf(name); i >= 0)
        return journaled().at(i);
    // Otherwise trimmed and lowered, so " Booking " gives "booking"; a name not in the list gives
    // an empty QString, which callers must test.
    const QString lower = name.trimmed().toLower();
    return journaled().contains(lower) ? lower : QString();
}

namespace {

// Integer columns that hold yes/no: sent as true/false, stored 0/1.
const QStringList& yesNoColumns()
{
    static const QStringList names = {QStringLiteral("matched"), QStringLiteral("cancelbooking"),
                                      QStringLiteral("cancelroom"), QStringLiteral("runreports"),
                                      QStringLiteral("extrasdelete"), QStringLiteral("paymentsdelete")};
    return names;
}

} // namespace

QList<Column> columnsOf(Database& db, const QString& table)
{
    QList<Column> columns;
    // The name is one of the journaled tables, never text from outside.
    Recordset rs = db.query(QStringLiteral("pragma table_info(%1)").arg(table));
    for (; !rs.eof(); rs.moveNext()) {
        Column c;
        c.name = rs.value(QStringLiteral("name")).toString();
        c.lower = c.name.toLower();
        const QString type = rs.value(QStringLiteral("type")).toString().toUpper();
        const QVariant dflt = rs.value(QStringLiteral("dflt_value"));
        const bool notNull = rs.value(QStringLiteral("notnull")).toInt() != 0;
        QString text = dflt.toString();
        // Drops the quotes SQLite keeps around a text default; the size test keeps a lone quote
        // character as it is.
        if (text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')) && text.size() >= 2)
            text = text.mid(1, text.size() - 2);
        if (type.contains(QLatin1String("INT"))) {
            c.kind = yesNoColumns().contains(c.lower) ? Column::YesNo : Column::Integer;
            // toLongLong gives 0 when there is no default or it is not a whole number.
            c.fallback = text.toLongLong();
        } else if (type.contains(QLatin1String("REAL"))) {
            c.kind = Column::Real;
            c.fallback = text.toDouble();
        } else if (text == DbDate::toText(DbDate::zero()) || c.lower == QLatin1String("lastupdated")) {
            // The setup's LastUpdated may be Null in the table; from the service a
            // missing value stores the zero date.
            c.kind = Column::Date;
            c.fallback = DbDate::toText(DbDate::zero());
        } else {
            c.kind = Column::Text;
            // A Null default stores an empty string in a NOT NULL column and Null elsewhere.
            if (dflt.isNull() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                c.fallback = notNull ? QVariant(QString()) : QVariant();
            else
                c.fallback = text;
        }
        columns << c;
    }
    return columns;
}

namespace {

// A plain decimal ("0.00", "-12.5"), as amounts come, read straight to the
// double the C locale reads from it; false for any other text.
bool plainDecimal(QStringView t, double& d)
{
    char digits[40];
    if (t.isEmpty() || t.size() > qsizetype(sizeof digits))
        return false;
    // before and after count the digits on each side of the point; i indexes both the text and the
    // buffer, so each character lands at its own position.
    qsizetype i = 0, before = 0, after = 0;
    bool point = false;
    if (t[0] == u'-')
        digits[i++] = '-';
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9')
            ++(point ? after : before);
        else if (c == u'.' && !point && before > 0)
            point = true;
        else
            return false;
        digits[i] = char(c);
    }
    // "12." and "-" are refused here, and ".5" was refused in the loop.
    if (before == 0 || (point && after == 0))
        return false;
    // The buffer holds exactly t.size() characters with no terminator, since from_chars takes an
    // end pointer.
    std::from_chars(digits, digits + t.size(), d);
    return true;
}

bool wholeNumber(const JsonValue& v, qint64& n)
{
    if (v.isInt() || v.isBool()) {
        n = v.toInt();
        return true;
    }
    if (v.isDouble()) {
        n = qint64(std::llround(v.toDouble()));
        return std::isfinite(v.toDouble());
    }
    const QString t = v.toString().trimmed();
    // An empty string and "false" read as 0, and "true" reads as -1, in any letter case.
    if (t.isEmpty() || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        n = 0;
        return true;
    }
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        n = -1;
        return true;
    }
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d))
        return false;
    // llround rounds halves away from zero: "2.5" gives 3 and "-2.5" gives -3.
    n = qint64(std::llround(d));
    return true;
}

} // namespace

bool convert(const Column& c, const JsonValue& v, QVariant& out)
{
    // A missing or Null value stores the column's fallback, so it never fails.
    if (v.isEmpty() || v.isNull()) {
        out = c.fallback;
        return true;
    }
    switch (c.kind) {
    case Column::Integer:
    case Column::YesNo: {
        qint64 n = 0;
        if (!wholeNumber(v, n))
            return false;
        // A YesNo column stores 1 for any non-zero value, so "true" (read as -1) stores 1.
        out = c.kind == Column::YesNo ? qint64(n != 0 ? 1 : 0) : n;
        return true;
    }
    case Column::Real: {
        if (v.isNumber() || v.isBool()) {
            out = v.toDouble();
            return true;
        }
        const QString t = v.toString().trimmed();
        // A string of blanks stores 0.0 here, not the column's fallback as a Date column would.
        if (t.isEmpty()) {
            out = 0.0;
            return true;
        }
        double d = 0;
        // The fast path for plain amounts; any other text goes to the C locale, which also reads
        // exponents.
        if (plainDecimal(t, d)) {
            out = d;
            return true;
        }
        bool ok = false;
        d = QLocale::c().toDouble(t, &ok);
        if (!ok || !std::isfinite(d))
            return false;
        out = d;
        return true;
    }
    case Column::Date: {
        if (v.type() == JsonValue::Type::DateTime) {
            out = DbDate::toText(v.toDateTime());
            return true;
        }
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) {
            out = c.fallback;
            return true;
        }
        // Calendar values, not instants: read without the time zone.
        const QDate date = SynchMergeDetail::dayFromText(QStringView(t).left(10));
        if (t.size() <= 10) {
            if (!date.isValid())
                return false;
            out = DbDate::toText(date);
            return true;
        }
        QTime time(0, 0);
        // After a space or 'T', text of 19 or more characters reads HH:mm:ss from positions 11 to
        // 18, and shorter text reads HH:mm; 17 or 18 characters give an invalid time and so false.
        if (t.size() > 10) {
            if (t.size() < 16 || (t[10] != QLatin1Char(' ') && t[10] != QLatin1Char('T')))
                return false;
            time = QTime::fromString(t.mid(11, 8), t.size() >= 19 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
        }
        if (!date.isValid() || !time.isValid())
            return false;
        out = DbDate::toText(date, time);
        return true;
    }
    case Column::Text:
        break;
    }
    // Any other JSON value is stored as its text.
    out = v.toString();
    return true;
}

} // namespace SynchTables
