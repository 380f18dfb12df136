#include "synch/JSON.h"

#include "platform/DbDate.h"
#include "platform/Recordset.h"
#include "synch/cStringBuilder.h"

#include <QHash>
#include <QLocale>
#include <exception>

namespace {

void writeValue(cStringBuilder& out, const JsonValue& value);

void writeNumber(cStringBuilder& out, const JsonValue& value)
{
    // Always "." as the decimal point and no grouping, whatever the locale.
    if (value.isInt())
        out.Append(QString::number(value.toInt()));
    else
        out.Append(jsonNumber(value.toDouble()));
}

void writeValue(cStringBuilder& out, const JsonValue& value)
{
    switch (value.type()) {
    case JsonValue::Type::Empty:
        break;
    case JsonValue::Type::Null:
        out.Append(u"null");
        break;
    case JsonValue::Type::Bool:
        out.Append(value.toBool() ? u"true" : u"false");
        break;
    case JsonValue::Type::Int:
    case JsonValue::Type::Double:
        writeNumber(out, value);
        break;
    case JsonValue::Type::DateTime: {
        const QDateTime dt = value.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        if (!d.isValid() || d.year() < 0 || d.year() > 9999) {
            out.Append(u"\"\"");
            break;
        }
        // The fields as they stand, in whatever time zone the value was made.
        char16_t text[21];
        auto put = [&text](int at, int number, int digits) {
            for (int i = digits - 1; i >= 0; --i, number /= 10)
                text[at + i] = char16_t(u'0' + number % 10);
        };
        text[0] = u'"';
        put(1, d.year(), 4);
        text[5] = u'-';
        put(6, d.month(), 2);
        text[8] = u'-';
        put(9, d.day(), 2);
        qsizetype length = 11;
        if (t != QTime(0, 0)) {
            text[11] = u' ';
            put(12, t.hour(), 2);
            text[14] = u':';
            put(15, t.minute(), 2);
            text[17] = u':';
            put(18, t.second(), 2);
            length = 20;
        }
        text[length++] = u'"';
        out.Append(QStringView(text, length));
        break;
    }
    case JsonValue::Type::String:
        out.Append(QLatin1Char('"'));
        out.Append(encodeJSONString(value.toString()));
        out.Append(QLatin1Char('"'));
        break;
    case JsonValue::Type::Encoded:
        out.Append(value.encodedText());
        break;
    case JsonValue::Type::Object: {
        out.Append(QLatin1Char('{'));
        bool first = true;
        for (const auto& [key, member] : *value.object()) {
            if (!first)
                out.Append(QLatin1Char(','));
            first = false;
            out.Append(QLatin1Char('"'));
            out.Append(key);
            out.Append(u"\":");
            writeValue(out, member);
        }
        out.Append(QLatin1Char('}'));
        break;
    }
    case JsonValue::Type::Array: {
        out.Append(QLatin1Char('['));
        bool first = true;
        for (const JsonValue& element : *value.array()) {
            if (!first)
                out.Append(QLatin1Char(','));
            first = false;
            writeValue(out, element);
        }
        out.Append(QLatin1Char(']'));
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
            writeValue(out, a.elements.value(offset + i));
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
    writeValue(out, value);
    return out.takeString();
}

QString jsonNumber(double value)
{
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

QString encodeJSONString(QStringView text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"':
        case u'\\':
        case u'/':
            out.append(QLatin1Char('\\'));
            out.append(ch);
            break;
        case 8:
            out.append(u"\\b");
            break;
        case 12:
            out.append(u"\\f");
            break;
        case 10:
            out.append(u"\\n");
            break;
        case 13:
            out.append(u"\\r");
            break;
        case 9:
            out.append(u"\\t");
            break;
        default:
            if (c >= 32 && c <= 126) {
                out.append(ch);
            } else {
                const char16_t u[] = {u'\\', u'u', char16_t(hex[(c >> 12) & 15]), char16_t(hex[(c >> 8) & 15]),
                                      char16_t(hex[(c >> 4) & 15]), char16_t(hex[c & 15])};
                out.append(QStringView(u, 6));
            }
        }
    }
    return out;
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
void appendText(QString& out, QByteArrayView bytes)
{
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126 || c == '"' || c == '\\' || c == '/') {
            out.append(QLatin1Char('"'));
            out.append(encodeJSONString(QString::fromUtf8(bytes)));
            out.append(QLatin1Char('"'));
            return;
        }
    }
    out.append(QLatin1Char('"'));
    out.append(QLatin1StringView(bytes.data(), bytes.size()));
    out.append(QLatin1Char('"'));
}

// Written as fromField and writeValue would write the value.
void appendField(QString& out, const Recordset::Field& f)
{
    switch (f.kind) {
    case Recordset::Field::Kind::Null:
        out.append(QLatin1StringView("null"));
        return;
    case Recordset::Field::Kind::Integer:
        out.append(QString::number(f.integer));
        return;
    case Recordset::Field::Kind::Float:
        out.append(jsonNumber(f.real));
        return;
    case Recordset::Field::Kind::Blob:
        out.append(QLatin1Char('"'));
        out.append(encodeJSONString(QString::fromUtf8(f.bytes)));
        out.append(QLatin1Char('"'));
        return;
    case Recordset::Field::Kind::Text:
        break;
    }
    QDate date;
    QTime time;
    if (DbDate::readFields(f.bytes, date, time)) {
        // The text is the value's own fields; at midnight the day alone goes out.
        out.append(QLatin1Char('"'));
        out.append(QLatin1StringView(f.bytes.data(), time == QTime(0, 0) ? 10 : 19));
        out.append(QLatin1Char('"'));
        return;
    }
    appendText(out, f.bytes);
}

} // namespace

void appendRecordJSON(QString& out, const Recordset& rs, const QStringList& names,
                      const QList<std::pair<QString, JsonValue>>& extra)
{
    // Extra values are a figure or two: written here, not through a message-sized buffer.
    auto value = [&out](const JsonValue& v) {
        if (v.isInt())
            out.append(QString::number(v.toInt()));
        else if (v.isDouble())
            out.append(jsonNumber(v.toDouble()));
        else
            out.append(toJSON(v));
    };
    bool first = true;
    auto name = [&](const QString& n) {
        out.append(first ? QLatin1StringView("{\"") : QLatin1StringView(",\""));
        first = false;
        out.append(n);
        out.append(QLatin1StringView("\":"));
    };
    QList<bool> placed(extra.size(), false);
    for (int i = 0; i < names.size(); ++i) {
        name(names[i]);
        qsizetype e = 0;
        while (e < extra.size() && extra[e].first != names[i])
            ++e;
        if (e < extra.size()) {
            value(extra[e].second);
            placed[e] = true;
        } else {
            appendField(out, rs.field(i));
        }
    }
    for (qsizetype e = 0; e < extra.size(); ++e) {
        if (!placed[e]) {
            name(extra[e].first);
            value(extra[e].second);
        }
    }
    out.append(first ? QLatin1StringView("{}") : QLatin1StringView("}"));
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
