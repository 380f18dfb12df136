#include "synch/JSON.h"

#include "platform/DbDate.h"
#include "platform/Recordset.h"
#include "synch/cStringBuilder.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Every JSON text of the program is written by the pieces below, into the
// builder of toJSON or straight into a QString (records and log updates of an
// upload), so a value comes out the same whichever way it goes.
// A message can run to megabytes: once the builder holds more than a chunk,
// the room it gains each time is as large as what it holds, so the text is
// copied over a few times in all rather than once for every chunk.
void makeRoom(cStringBuilder& out, qsizetype more)
{
    if (out.Length() + more > out.Capacity() && out.Capacity() > out.ChunkSize())
        out.setChunkSize(out.Capacity());
}
void put(cStringBuilder& out, QStringView text)
{
    makeRoom(out, text.size());
    out.Append(text);
}
void put(QString& out, QStringView text)
{
    out.append(text);
}
void put(cStringBuilder& out, QChar c)
{
    makeRoom(out, 1);
    out.Append(c);
}
void put(QString& out, QChar c)
{
    out.append(c);
}

// Written as itself inside a string; anything else is escaped.
bool plainInString(char16_t c)
{
    return c >= 32 && c <= 126 && c != u'"' && c != u'\\' && c != u'/';
}

template <typename Out> void putEscaped(Out& out, QStringView text)
{
    static const char hex[] = "0123456789ABCDEF";
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (plainInString(c))
            continue;
        if (i > plainFrom)
            put(out, text.sliced(plainFrom, i - plainFrom));
        plainFrom = i + 1;
        switch (c) {
        case u'"':
            put(out, u"\\\"");
            break;
        case u'\\':
            put(out, u"\\\\");
            break;
        case u'/':
            put(out, u"\\/");
            break;
        case 8:
            put(out, u"\\b");
            break;
        case 12:
            put(out, u"\\f");
            break;
        case 10:
            put(out, u"\\n");
            break;
        case 13:
            put(out, u"\\r");
            break;
        case 9:
            put(out, u"\\t");
            break;
        default: {
            const char16_t u[] = {u'\\', u'u', char16_t(hex[(c >> 12) & 15]), char16_t(hex[(c >> 8) & 15]),
                                  char16_t(hex[(c >> 4) & 15]), char16_t(hex[c & 15])};
            put(out, QStringView(u, 6));
        }
        }
    }
    if (plainFrom < text.size())
        put(out, text.sliced(plainFrom));
}

template <typename Out> void putString(Out& out, QStringView text)
{
    // A short text with nothing to escape, most of them, goes in at once.
    char16_t quoted[66];
    const auto plain = [](QChar c) { return plainInString(c.unicode()); };
    if (text.size() <= 64 && std::all_of(text.begin(), text.end(), plain)) {
        quoted[0] = u'"';
        std::copy(text.utf16(), text.utf16() + text.size(), quoted + 1);
        quoted[text.size() + 1] = u'"';
        put(out, QStringView(quoted, text.size() + 2));
        return;
    }
    put(out, QLatin1Char('"'));
    putEscaped(out, text);
    put(out, QLatin1Char('"'));
}

// Always "." as the decimal point and no grouping, whatever the locale.
template <typename Out> void putInteger(Out& out, qint64 value)
{
    char16_t digits[24];
    qsizetype at = std::size(digits);
    // Counted down in negative numbers, which also hold the lowest value.
    qint64 rest = value < 0 ? value : -value;
    do {
        digits[--at] = char16_t(u'0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        digits[--at] = u'-';
    put(out, QStringView(digits + at, qsizetype(std::size(digits)) - at));
}

template <typename Out> void putDouble(Out& out, double value)
{
    put(out, jsonNumber(value));
}

// "yyyy-MM-dd", with " HH:mm:ss" unless the time is midnight; the fields as
// they stand, in whatever time zone the value was made. A date no four digits
// hold is written as the empty text.
template <typename Out> void putDate(Out& out, const QDate& d, const QTime& t)
{
    if (!d.isValid() || d.year() < 0 || d.year() > 9999) {
        put(out, u"\"\"");
        return;
    }
    char16_t text[21];
    auto fill = [&text](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            text[at + i] = char16_t(u'0' + number % 10);
    };
    text[0] = u'"';
    fill(1, d.year(), 4);
    text[5] = u'-';
    fill(6, d.month(), 2);
    text[8] = u'-';
    fill(9, d.day(), 2);
    qsizetype length = 11;
    if (t != QTime(0, 0)) {
        text[11] = u' ';
        fill(12, t.hour(), 2);
        text[14] = u':';
        fill(15, t.minute(), 2);
        text[17] = u':';
        fill(18, t.second(), 2);
        length = 20;
    }
    text[length++] = u'"';
    put(out, QStringView(text, length));
}

// A member's name: the program's own, written as it stands.
template <typename Out> void putName(Out& out, bool& first, QStringView name)
{
    const char16_t opening = first ? u'{' : u',';
    first = false;
    // A column's name, as most are, goes in at once.
    char16_t text[68];
    if (name.size() <= 64) {
        text[0] = opening;
        text[1] = u'"';
        std::copy(name.utf16(), name.utf16() + name.size(), text + 2);
        text[name.size() + 2] = u'"';
        text[name.size() + 3] = u':';
        put(out, QStringView(text, name.size() + 4));
        return;
    }
    put(out, QChar(opening));
    put(out, QLatin1Char('"'));
    put(out, name);
    put(out, u"\":");
}

template <typename Out> void putValue(Out& out, const JsonValue& value)
{
    switch (value.type()) {
    case JsonValue::Type::Empty:
        break;
    case JsonValue::Type::Null:
        put(out, u"null");
        break;
    case JsonValue::Type::Bool:
        put(out, value.toBool() ? u"true" : u"false");
        break;
    case JsonValue::Type::Int:
        putInteger(out, value.toInt());
        break;
    case JsonValue::Type::Double:
        putDouble(out, value.toDouble());
        break;
    case JsonValue::Type::DateTime: {
        const QDateTime dt = value.toDateTime();
        putDate(out, dt.date(), dt.time());
        break;
    }
    case JsonValue::Type::String:
        putString(out, value.toString());
        break;
    case JsonValue::Type::Encoded:
        if (value.isEncodedUtf8())
            put(out, QString::fromUtf8(value.encodedUtf8()));
        else
            put(out, value.encodedText());
        break;
    case JsonValue::Type::Object: {
        bool first = true;
        for (const auto& [key, member] : *value.object()) {
            putName(out, first, key);
            putValue(out, member);
        }
        put(out, first ? u"{}" : u"}");
        break;
    }
    case JsonValue::Type::Array: {
        put(out, QLatin1Char('['));
        bool first = true;
        for (const JsonValue& element : *value.array()) {
            if (!first)
                put(out, QLatin1Char(','));
            first = false;
            putValue(out, element);
        }
        put(out, QLatin1Char(']'));
        break;
    }
    }
}

void writeDimension(cStringBuilder& out, const JsonMultiArray& a, int dim, qsizetype offset, qsizetype stride)
{
    const qsizetype count = a.dimensions.at(dim);
    const qsizetype inner = stride / std::max<qsizetype>(count, 1);
    out.Append(QLatin1Char('['));
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            out.Append(QLatin1Char(','));
        if (dim + 1 < a.dimensions.size())
            writeDimension(out, a, dim + 1, offset + i * inner, inner);
        else
            putValue(out, a.elements.value(offset + i));
    }
    out.Append(QLatin1Char(']'));
}

JsonValue fromField(const QVariant& v)
{
    if (v.isNull())
        return JsonValue::null();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toLongLong();
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default: {
        QString text = v.toString();
        QDate date;
        QTime time;
        if (DbDate::readFields(text, date, time))
            return DbDate::at(date, time);
        return text;
    }
    }
}

} // namespace

QString toJSON(const JsonValue& value)
{
    cStringBuilder out;
    putValue(out, value);
    return out.takeString();
}

QString jsonNumber(double value)
{
    // No JSON number holds them, and the reader would refuse the text.
    if (!std::isfinite(value))
        return QStringLiteral("null");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Plain digits are read as a 64-bit integer; the shortest digits of a
    // value near the limits can lie beyond it even where the value does not.
    bool fits = true;
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text.toLongLong(&fits);
    if (!fits)
        text = QString::number(value, 'e', QLocale::FloatingPointShortest);
    return text;
}

QString arrayToJSON(const JsonMultiArray& array)
{
    if (array.dimensions.isEmpty())
        return QStringLiteral("[]");
    qsizetype total = 1;
    for (qsizetype d : array.dimensions)
        total *= d;
    cStringBuilder out;
    writeDimension(out, array, 0, 0, total);
    return out.toString();
}

namespace {

// A text value as written, straight from its stored UTF-8 bytes: the common
// case (plain ASCII, nothing to escape) is one copy; the rest goes the long way.
void putText(QString& out, QByteArrayView bytes)
{
    for (char c : bytes) {
        if (!plainInString(static_cast<unsigned char>(c))) {
            putString(out, QString::fromUtf8(bytes));
            return;
        }
    }
    out.append(QLatin1Char('"'));
    out.append(QLatin1StringView(bytes.data(), bytes.size()));
    out.append(QLatin1Char('"'));
}

// Written as fromField and putValue would write the value.
void putField(QString& out, const Recordset::Field& f)
{
    switch (f.kind) {
    case Recordset::Field::Kind::Null:
        put(out, u"null");
        return;
    case Recordset::Field::Kind::Integer:
        putInteger(out, f.integer);
        return;
    case Recordset::Field::Kind::Float:
        putDouble(out, f.real);
        return;
    case Recordset::Field::Kind::Blob:
        putString(out, QString::fromUtf8(f.bytes));
        return;
    case Recordset::Field::Kind::Text:
        break;
    }
    QDate date;
    QTime time;
    if (DbDate::readFields(f.bytes, date, time))
        putDate(out, date, time);
    else
        putText(out, f.bytes);
}

} // namespace

void appendRecordJSON(QString& out, const Recordset& rs, const QStringList& names,
                      const QList<std::pair<QString, JsonValue>>& extra)
{
    bool first = true;
    QList<bool> placed(extra.size(), false);
    for (int i = 0; i < names.size(); ++i) {
        putName(out, first, names[i]);
        qsizetype e = 0;
        while (e < extra.size() && extra[e].first != names[i])
            ++e;
        if (e < extra.size()) {
            putValue(out, extra[e].second);
            placed[e] = true;
        } else {
            putField(out, rs.field(i));
        }
    }
    for (qsizetype e = 0; e < extra.size(); ++e) {
        if (!placed[e]) {
            putName(out, first, extra[e].first);
            putValue(out, extra[e].second);
        }
    }
    put(out, first ? u"{}" : u"}");
}

JsonObjectWriter::JsonObjectWriter(QString& out) : m_out(out)
{
}

JsonObjectWriter& JsonObjectWriter::add(QStringView name, const JsonValue& value)
{
    putName(m_out, m_first, name);
    putValue(m_out, value);
    return *this;
}

void JsonObjectWriter::end()
{
    put(m_out, m_first ? u"{}" : u"}");
}

JsonValue recordsetToCollection(Recordset& rs, bool keepList)
{
    try {
        JsonArrayPtr list = JsonArray::create();
        const int fields = rs.fieldCount();
        QStringList names;
        for (int i = 0; i < fields; ++i)
            names << rs.fieldName(i);
        for (; !rs.eof(); rs.moveNext()) {
            JsonObjectPtr row = JsonObject::create();
            row->reserve(fields);
            for (int i = 0; i < fields; ++i)
                row->add(names[i], fromField(rs.value(i)));
            list->append(row);
        }
        if (!keepList && list->count() == 1)
            return list->at(0);
        if (!keepList && list->isEmpty())
            return JsonObject::create();
        return list;
    } catch (const std::exception&) {
        return {};
    }
}
