/*
 * Implements the conversions, comparison and lookups of the JSON value tree. Each JsonValue
 * accessor checks the active alternative through type() and falls back to 0, false or an empty
 * result for the others. JsonObject keeps its members in insertion order and finds keys by a
 * linear scan until it reaches kIndexFrom members; from then on it finds them through a hash from
 * key to position, which addNew keeps in step as members are appended.
 */
#include "synch/JsonValue.h"

#include <QLocale>

namespace {

// Member count at which an object builds its key index; below it a scan is used.
constexpr qsizetype kIndexFrom = 40;

} // namespace

bool JsonValue::toBool() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_v);
    case Type::Int:
        return std::get<qint64>(m_v) != 0;
    case Type::Double:
        return std::get<double>(m_v) != 0;
    // "TRUE" and "2" give true; "yes" and "0" give false.
    case Type::String: {
        const QString& s = std::get<QString>(m_v);
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (s.toLongLong() != 0);
    }
    default:
        return false;
    }
}

qint64 JsonValue::toInt() const
{
    switch (type()) {
    case Type::Bool:
        // true converts to -1, not 1.
        return std::get<bool>(m_v) ? -1 : 0;
    case Type::Int:
        return std::get<qint64>(m_v);
    case Type::Double:
        // The cast truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
        return qint64(std::get<double>(m_v));
    case Type::String:
        // Text that is not a whole number after trimming, such as "4.5", gives 0.
        return std::get<QString>(m_v).trimmed().toLongLong();
    default:
        return 0;
    }
}

double JsonValue::toDouble() const
{
    switch (type()) {
    case Type::Int:
        return double(std::get<qint64>(m_v));
    case Type::Double:
        return std::get<double>(m_v);
    case Type::Bool:
        return std::get<bool>(m_v) ? -1 : 0;
    case Type::String:
        // The C locale makes "." the decimal point whatever the user's locale, so "1,5" fails and
        // gives 0.
        return QLocale::c().toDouble(std::get<QString>(m_v).trimmed());
    default:
        return 0;
    }
}

QString JsonValue::toString() const
{
    switch (type()) {
    case Type::String:
        return std::get<QString>(m_v);
    case Type::Int:
        return QString::number(std::get<qint64>(m_v));
    case Type::Double:
        // Shortest form that reads back to the same double, so 0.1 gives "0.1".
        return QString::number(std::get<double>(m_v), 'g', QLocale::FloatingPointShortest);
    case Type::Bool:
        return std::get<bool>(m_v) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::DateTime:
        return std::get<QDateTime>(m_v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Null, empty, objects, lists and encoded values all give empty text.
    default:
        return {};
    }
}

QStringView JsonValue::encodedText() const
{
    const Encoded* e = std::get_if<Encoded>(&m_v);
    return e ? e->view() : QStringView();
}

QByteArrayView JsonValue::encodedUtf8() const
{
    const EncodedUtf8* e = std::get_if<EncodedUtf8>(&m_v);
    return e ? e->view() : QByteArrayView();
}

QDateTime JsonValue::toDateTime() const
{
    if (type() == Type::DateTime)
        return std::get<QDateTime>(m_v);
    return {};
}

JsonObject* JsonValue::object() const
{
    // The shared pointer keeps ownership; the raw pointer lives only as long as some value still
    // holds the object.
    return type() == Type::Object ? std::get<JsonObjectPtr>(m_v).get() : nullptr;
}

JsonArray* JsonValue::array() const
{
    return type() == Type::Array ? std::get<JsonArrayPtr>(m_v).get() : nullptr;
}

bool operator==(const JsonValue& a, const JsonValue& b)
{
    // Objects and lists compare by content, not by which copy they are.
    if (a.isObject() && b.isObject())
        return a.object()->members() == b.object()->members();
    if (a.isArray() && b.isArray())
        return a.array()->items() == b.array()->items();
    // The same text, whichever encoding holds it.
    if (a.isEncoded() && b.isEncoded() && a.isEncodedUtf8() != b.isEncodedUtf8())
        return (a.isEncodedUtf8() ? QString::fromUtf8(a.encodedUtf8()) : a.encodedText().toString()) ==
               (b.isEncodedUtf8() ? QString::fromUtf8(b.encodedUtf8()) : b.encodedText().toString());
    // Values of different kinds hold different alternatives and compare unequal, so Int 1 differs
    // from Double 1.0.
    return a.m_v == b.m_v;
}

qsizetype JsonObject::indexOf(const QString& key) const
{
    // The hash maps each key to its position in m_members, so no scan is needed.
    if (m_index)
        return m_index->value(key, -1);
    for (qsizetype i = 0; i < m_members.size(); ++i)
        if (m_members[i].first == key)
            return i;
    return -1;
}

const JsonValue* JsonObject::find(const QString& key) const
{
    const qsizetype i = indexOf(key);
    // The pointer aims into m_members and can dangle once the list reallocates as members are
    // added.
    return i < 0 ? nullptr : &m_members[i].second;
}

JsonValue JsonObject::value(const QString& key) const
{
    const JsonValue* v = find(key);
    return v ? *v : JsonValue();
}

bool JsonObject::add(const QString& key, JsonValue value)
{
    if (indexOf(key) >= 0)
        return false;
    addNew(key, std::move(value));
    return true;
}

void JsonObject::addNew(const QString& key, JsonValue&& value)
{
    m_members.emplaceBack(key, std::move(value));
    if (m_index) {
        // The new member is last, so its position is size minus one.
        m_index->insert(key, m_members.size() - 1);
    } else if (m_members.size() >= kIndexFrom) {
        m_index = std::make_unique<QHash<QString, qsizetype>>();
        // All members so far, including the new one, are indexed at once when the count first
        // reaches kIndexFrom.
        m_index->reserve(m_members.size() * 2);
        for (qsizetype i = 0; i < m_members.size(); ++i)
            m_index->insert(m_members[i].first, i);
    }
}

void JsonObject::setAt(qsizetype i, JsonValue value)
{
    // i must be a valid position; the key and the index are left unchanged.
    m_members[i].second = std::move(value);
}

void JsonObject::set(const QString& key, JsonValue value)
{
    const qsizetype i = indexOf(key);
    // Replacing in place keeps the member's position, so the index stays correct.
    if (i >= 0)
        m_members[i].second = std::move(value);
    else
        addNew(key, std::move(value));
}
