#include "platform/Recordset.h"

#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/ExactAggregates.h"

#include <cmath>
#include <new>

#include <sqlcipher/sqlite3.h>

Recordset::Recordset(std::shared_ptr<sqlite3_stmt> stmt, QString sql)
    : m_stmt(std::move(stmt)), m_sql(std::move(sql))
{
    m_eof = false;
    moveNext();
    // Counted after the first step, which prepares the statement again if the schema has changed.
    m_fieldCount = m_stmt ? sqlite3_column_count(m_stmt.get()) : 0;
}

const QHash<QString, int>& Recordset::columns() const
{
    // Made on the first look-up by name: readers by position never pay for it.
    if (m_columns.isEmpty()) {
        // A join can return two columns of one name; the first one answers to
        // it. Its name as the statement gives it is kept too, so that readers
        // naming columns as the schema does are answered without a lower-case copy.
        for (int i = 0; i < m_fieldCount; ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(m_stmt.get(), i));
            const QString lower = name.toLower();
            if (m_columns.contains(lower))
                continue;
            m_columns.insert(lower, i);
            if (name != lower)
                m_columns.insert(name, i);
        }
    }
    return m_columns;
}

void Recordset::moveNext()
{
    if (!m_stmt || m_eof)
        return;
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW)
        return;
    m_eof = true;
    if (rc != SQLITE_DONE) {
        sqlite3* db = sqlite3_db_handle(m_stmt.get());
        ExactAggregates::rethrowOwnFailure(db, m_sql);
        throw DbError::fromConnection(db, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(db)), m_sql));
    }
}

int Recordset::fieldCount() const
{
    return m_fieldCount;
}

QString Recordset::fieldName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt.get(), index));
}

bool Recordset::hasField(const QString& name) const
{
    const QHash<QString, int>& names = columns();
    return names.contains(name) || names.contains(name.toLower());
}

int Recordset::column(const QString& name) const
{
    const QHash<QString, int>& names = columns();
    auto it = names.constFind(name);
    if (it == names.constEnd())
        it = names.constFind(name.toLower());
    if (it == names.constEnd())
        throw DbError(QStringLiteral("No column %1 in (%2)").arg(name, m_sql));
    if (m_eof)
        throw DbError(QStringLiteral("No current row in (%1)").arg(m_sql));
    return *it;
}

void Recordset::requireValue(int col) const
{
    if (field(col).kind == Field::Kind::Null)
        throw unreadable(col, QStringLiteral("Null value in column %1 of (%2)").arg(fieldName(col), m_sql));
}

void Recordset::refuse(int col, const char* kind) const
{
    throw unreadable(
        col, QStringLiteral("Column %1 does not hold %2 in (%3)").arg(fieldName(col), QLatin1String(kind), m_sql));
}

DbError Recordset::unreadable(int col, const QString& detail) const
{
    sqlite3_stmt* stmt = m_stmt.get();
    const char* table = stmt ? sqlite3_column_table_name(stmt, col) : nullptr;
    const char* origin = stmt ? sqlite3_column_origin_name(stmt, col) : nullptr;
    // A value worked out by the query, not read from a column.
    if (!table || !origin)
        return DbError::unreadable(detail);
    DbError::Place place{QString::fromUtf8(table), QString::fromUtf8(origin), {}, {}};
    const char* schema = sqlite3_column_database_name(stmt, col);
    for (int i = 0; i < fieldCount(); ++i) {
        const char* other = sqlite3_column_table_name(stmt, i);
        const char* name = sqlite3_column_origin_name(stmt, i);
        int primaryKey = 0;
        if (other && name && qstrcmp(other, table) == 0 &&
            sqlite3_table_column_metadata(sqlite3_db_handle(stmt), schema, other, name, nullptr, nullptr, nullptr,
                                          &primaryKey, nullptr) == SQLITE_OK &&
            primaryKey) {
            place.keyColumn = QString::fromUtf8(name);
            place.key = value(i);
            break;
        }
    }
    return DbError::unreadable(detail, place);
}

QVariant Recordset::value(int col) const
{
    const Field f = field(col);
    switch (f.kind) {
    case Field::Kind::Integer:
        return QVariant(static_cast<qlonglong>(f.integer));
    case Field::Kind::Float:
        return QVariant(f.real);
    case Field::Kind::Null:
        return {};
    case Field::Kind::Blob:
        return QVariant(f.bytes.toByteArray());
    case Field::Kind::Text:
        break;
    }
    return QVariant(QString::fromUtf8(f.bytes));
}

Recordset::Field Recordset::field(int col) const
{
    if (m_eof || col < 0 || col >= fieldCount())
        throw DbError(QStringLiteral("No value %1 in the current row of (%2)").arg(col).arg(m_sql));
    // The column is looked up once and read through its value: a connection
    // is used by one thread at a time, so the value needs none of the
    // statement's locking around each read.
    sqlite3_value* v = sqlite3_column_value(m_stmt.get(), col);
    Field f;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        f.kind = Field::Kind::Integer;
        f.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        f.kind = Field::Kind::Float;
        f.real = sqlite3_value_double(v);
        break;
    case SQLITE_NULL:
        break;
    case SQLITE_BLOB:
        f.kind = Field::Kind::Blob;
        f.bytes = QByteArrayView(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        break;
    default:
        f.kind = Field::Kind::Text;
        f.bytes = QByteArrayView(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
    return f;
}

QVariant Recordset::value(const QString& name) const
{
    return value(column(name));
}

bool Recordset::isNull(const QString& name) const
{
    return sqlite3_column_type(m_stmt.get(), column(name)) == SQLITE_NULL;
}

namespace {

// A value as SQLite reads a number column: an integer or real as stored, a
// text only when the whole of it is a number (a copy is converted, so the
// row's own value stays as stored), anything else nothing.
struct Numeric {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
};

Numeric numericOf(sqlite3_value* stored)
{
    Numeric n;
    n.type = sqlite3_value_type(stored);
    sqlite3_value* v = stored;
    std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)> copy(nullptr, sqlite3_value_free);
    if (n.type == SQLITE_TEXT) {
        copy.reset(sqlite3_value_dup(stored));
        if (!copy)
            throw std::bad_alloc();
        v = copy.get();
        n.type = sqlite3_value_numeric_type(v);
    }
    if (n.type == SQLITE_INTEGER)
        n.integer = sqlite3_value_int64(v);
    else if (n.type == SQLITE_FLOAT)
        n.real = sqlite3_value_double(v);
    return n;
}

// The whole number a stored value reads as (a fraction rounded), or nothing.
std::optional<qint64> storedWhole(sqlite3_value* stored)
{
    const Numeric n = numericOf(stored);
    if (n.type == SQLITE_INTEGER)
        return n.integer;
    // A stored fraction is rounded; one no 64-bit number holds is no number.
    if (n.type == SQLITE_FLOAT && std::isfinite(n.real) && std::fabs(n.real) < 9.2e18)
        return qRound64(n.real);
    return std::nullopt;
}

} // namespace

std::optional<double> Recordset::number(int col) const
{
    field(col);
    const Numeric n = numericOf(sqlite3_column_value(m_stmt.get(), col));
    if (n.type == SQLITE_INTEGER)
        return static_cast<double>(n.integer);
    if (n.type == SQLITE_FLOAT)
        return n.real;
    return std::nullopt;
}

std::optional<qint64> Recordset::whole(int col) const
{
    field(col);
    return storedWhole(sqlite3_column_value(m_stmt.get(), col));
}

void registerListedWhole(sqlite3* db)
{
    const auto listedWhole = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
        const std::optional<qint64> n = storedWhole(argv[0]);
        if (n && *n >= sqlite3_value_int64(argv[1]) && *n <= sqlite3_value_int64(argv[2]))
            sqlite3_result_int64(ctx, *n);
        else
            sqlite3_result_null(ctx);
    };
    sqlite3_create_function(db, "listed_whole", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, listedWhole,
                            nullptr, nullptr);
}

qint64 Recordset::getInt(const QString& name) const
{
    return getInt(column(name));
}

qint64 Recordset::getInt(int col) const
{
    requireValue(col);
    if (const std::optional<qint64> n = whole(col))
        return *n;
    refuse(col, "a whole number");
}

double Recordset::getDouble(const QString& name) const
{
    return getDouble(column(name));
}

double Recordset::getDouble(int col) const
{
    requireValue(col);
    // A number kept as infinity ('1e999') was damaged like text or bytes:
    // refused the same way, naming the value.
    if (const std::optional<double> n = number(col); n && std::isfinite(*n))
        return *n;
    refuse(col, "a number");
}

QString Recordset::getText(const QString& name) const
{
    const int col = column(name);
    requireValue(col);
    return value(col).toString();
}

QDateTime Recordset::getDate(const QString& name) const
{
    const int col = column(name);
    requireValue(col);
    // Stored text is read in place, without a QString made of it first.
    const Field f = field(col);
    const QDateTime dt =
        f.kind == Field::Kind::Text ? DbDate::fromText(f.bytes) : DbDate::fromText(value(col).toString());
    if (!dt.isValid())
        refuse(col, "a date");
    return dt;
}

bool Recordset::getBool(const QString& name) const
{
    return getInt(name) != 0;
}
