#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <utility>
#include <variant>

class JsonObject;
class JsonArray;
using JsonObjectPtr = std::shared_ptr<JsonObject>;
using JsonArrayPtr = std::shared_ptr<JsonArray>;

// One value of the tree the JSON reader builds and the writer walks. Objects
// and lists are held by reference, so a copied value still names the same
// object. Empty is "nothing readable" (the end of the text), distinct from null.
class JsonValue {
public:
    // Encoded: a value already written as JSON text, sent as it stands.
    enum class Type { Empty, Null, Bool, Int, Double, String, DateTime, Object, Array, Encoded };

    JsonValue() = default;
    JsonValue(bool b) : m_v(b) {}
    JsonValue(int i) : m_v(qint64(i)) {}
    JsonValue(qint64 i) : m_v(i) {}
    JsonValue(double d) : m_v(d) {}
    JsonValue(const QString& s) : m_v(s) {}
    JsonValue(QString&& s) : m_v(std::move(s)) {}
    JsonValue(const char* s) : m_v(QString::fromUtf8(s)) {}
    JsonValue(const QDateTime& dt) : m_v(dt) {}
    JsonValue(JsonObjectPtr o) : m_v(std::move(o)) {}
    JsonValue(JsonArrayPtr a) : m_v(std::move(a)) {}
    static JsonValue null()
    {
        JsonValue v;
        v.m_v = Null{};
        return v;
    }
    // A value the writer copies as it is: length characters of text from
    // from (all of it by default), which must be valid JSON. Many values can
    // share one text.
    static JsonValue encoded(QString text, qsizetype from = 0, qsizetype length = -1)
    {
        JsonValue v;
        if (length < 0)
            length = text.size() - from;
        v.m_v = Encoded{std::move(text), from, length};
        return v;
    }
    // The same of length bytes of UTF-8 text, as a reply's items are left.
    static JsonValue encoded(QByteArray utf8, qsizetype from, qsizetype length)
    {
        JsonValue v;
        v.m_v = EncodedUtf8{std::move(utf8), from, length};
        return v;
    }

    Type type() const
    {
        const std::size_t i = m_v.index();
        return i > std::size_t(Type::Encoded) ? Type::Encoded : static_cast<Type>(i);
    }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isObject() const { return type() == Type::Object; }
    bool isArray() const { return type() == Type::Array; }
    bool isEncoded() const { return type() == Type::Encoded; }
    // The JSON text of an encoded value: as UTF-16 for one made from a
    // QString, as UTF-8 for one made from bytes; empty otherwise.
    QStringView encodedText() const;
    QByteArrayView encodedUtf8() const;
    bool isEncodedUtf8() const { return std::holds_alternative<EncodedUtf8>(m_v); }

    bool toBool() const;
    // Numbers, booleans (true is -1, as the service's own peers count) and
    // texts holding a whole number; anything else gives 0.
    qint64 toInt() const;
    double toDouble() const;
    // The value as text: texts as they are, numbers with "." as the decimal
    // point, booleans "True"/"False", null and empty as empty text.
    QString toString() const;
    QDateTime toDateTime() const;
    // nullptr unless the value is an object (a list).
    JsonObject* object() const;
    JsonArray* array() const;

    // Objects and lists by content.
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    struct Null {
        friend bool operator==(Null, Null) { return true; }
    };
    static QStringView slice(const QString& text, qsizetype from, qsizetype length)
    {
        return QStringView(text).mid(from, length);
    }
    static QByteArrayView slice(const QByteArray& text, qsizetype from, qsizetype length)
    {
        return QByteArrayView(text).sliced(from, length);
    }
    // A slice of a text many values share.
    template <typename Text, typename View> struct Slice {
        Text text;
        qsizetype from = 0;
        qsizetype length = 0;
        View view() const { return slice(text, from, length); }
        friend bool operator==(const Slice& a, const Slice& b) { return a.view() == b.view(); }
    };
    using Encoded = Slice<QString, QStringView>;
    using EncodedUtf8 = Slice<QByteArray, QByteArrayView>;
    std::variant<std::monostate, Null, bool, qint64, double, QString, QDateTime, JsonObjectPtr, JsonArrayPtr, Encoded,
                 EncodedUtf8>
        m_v;
};

// Every alternative moves by copying its bytes (Qt's shared types, shared
// pointers), so lists of values and members grow without moving each one.
Q_DECLARE_TYPEINFO(JsonValue, Q_RELOCATABLE_TYPE);

// A keyed dictionary: keys compared exactly, insertion order kept.
class JsonObject {
public:
    using Member = std::pair<QString, JsonValue>;

    static JsonObjectPtr create() { return std::make_shared<JsonObject>(); }

    qsizetype count() const { return m_members.size(); }
    bool isEmpty() const { return m_members.isEmpty(); }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    // nullptr when absent.
    const JsonValue* find(const QString& key) const;
    // The empty value when absent.
    JsonValue value(const QString& key) const;
    // False, nothing changed, when the key is present already.
    bool add(const QString& key, JsonValue value);
    // add() for a key the caller knows is not there (the reader, which has
    // checked its names already).
    void addNew(const QString& key, JsonValue&& value);
    // Adds, or replaces the value of a present key in its place.
    void set(const QString& key, JsonValue value);
    // Replaces the value of the member at i (0-based, one there).
    void setAt(qsizetype i, JsonValue value);
    void reserve(qsizetype n) { m_members.reserve(n); }

    const QList<Member>& members() const { return m_members; }
    QList<Member>::const_iterator begin() const { return m_members.cbegin(); }
    QList<Member>::const_iterator end() const { return m_members.cend(); }

private:
    qsizetype indexOf(const QString& key) const;

    QList<Member> m_members;
    // Built once an object grows past a few members; small rows scan faster.
    std::unique_ptr<QHash<QString, qsizetype>> m_index;
};

// An ordered list.
class JsonArray {
public:
    static JsonArrayPtr create() { return std::make_shared<JsonArray>(); }

    qsizetype count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    // 0-based.
    const JsonValue& at(qsizetype i) const { return m_items.at(i); }
    void append(JsonValue v) { m_items.append(std::move(v)); }
    void reserve(qsizetype n) { m_items.reserve(n); }

    const QList<JsonValue>& items() const { return m_items; }
    QList<JsonValue>::const_iterator begin() const { return m_items.cbegin(); }
    QList<JsonValue>::const_iterator end() const { return m_items.cend(); }

private:
    QList<JsonValue> m_items;
};
