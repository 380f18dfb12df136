#include "synch/JSON.h"
#include "synch/cStringBuilder.h"
#include "support/TestFolder.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QString q(const char* s)
{
    return QString::fromUtf8(s);
}

// What the reader gives, written back without blanks (an empty element
// writes nothing), and the lines it reported.
struct ReadCase {
    const char* text;
    const char* tree;       // toJSON of the result; "" for nothing
    const char* errorPart;  // "" for a clean read
};

TEST(JsonReader, LenientRulesAndEdgeCases)
{
    const ReadCase cases[] = {
        {"  [1, 2.5, 'x', true, null]", "[1,2.5,\"x\",true,null]", ""},
        {"{a:1}", "{\"a\":1}", ""},
        {"[1 2]", "[1,2]", ""},
        {"{'a':1,'a':2}", "{\"a\":1}", "already associated with an element of this collection: a\r\n"},
        // Whole numbers are 64-bit: a value past 32 bits does not cut the list.
        {"[1,2147483648,3]", "[1,2147483648,3]", ""},
        {"[1,99999999999999999999,3]", "[1]", "Overflow: ,3]"},
        {"[1.5e2]", "[150]", ""},
        {"['\\u00e9', '\\x', \"it\\'s\", 'a\\/b\\\\c']", "[\"\\u00E9\",\"x\",\"it's\",\"a\\/b\\\\c\"]", ""},
        {"{'first name':'Ann'}", "{\"firstname\":\"Ann\"}", ""},
        {"/* note */ {a:1}", "{\"a\":1}", ""},
        {"[1, /* two */ 2, // rest\n 3]", "[1,2,3]", ""},
        {"[1, 2,", "[1,2]", ""},
        {"[1, 2", "[1,]", ""},
        {"{a:1,", "{\"a\":1,\"\":}", "collection: \r\n"},
        {"[tru]", "[]", "Invalid Boolean at position 2 : tru]\r\n"},
        {"[nul]", "[]", "Invalid null value at position 2 : nul]\r\n"},
        {"abc", "", "Invalid JSON"},
        {"", "", "Invalid JSON"},
        {"[+5, -7, 1.2.3, .]", "[5,-7,1.2,0]", ""},
        {"{'a' 1}", "{\"a\":1}", "Invalid Key at position 6 : a\r\n"},
        // A failure ends only the object in which it happened.
        {"[{'a':1,'a':2},3]", "[{\"a\":1}]", "collection: a\r\n"},
        {"{\"a\":[1,{\"b\":\"c\"}],\"d\":{}}", "{\"a\":[1,{\"b\":\"c\"}],\"d\":{}}", ""},
        {"['unclosed", "[\"unclosed\"]", ""},
        {"[-9223372036854775808, 9223372036854775807]", "[-9223372036854775808,9223372036854775807]", ""},
        // Beyond the doubles: a conversion that does not fit; too small to tell from 0: 0.
        {"[1,1e400,3]", "[1]", "Overflow: ,3]\r\n"},
        {"[1,-1E400,3]", "[1]", "Overflow: ,3]\r\n"},
        {"{'a':1,'b':1.5e99999999999999999999,'c':3}", "{\"a\":1}", "Overflow: b\r\n"},
        {"[1e-400, -1e-400, 0.0e-999, 1e308, 4.9e-324]", "[0,0,0,1e+308,5e-324]", ""},
    };
    for (const ReadCase& c : cases) {
        const JsonValue v = parseJSON(q(c.text));
        EXPECT_EQ(toJSON(v), q(c.tree)) << c.text;
        if (*c.errorPart)
            EXPECT_TRUE(jsonErrorText().contains(q(c.errorPart))) << c.text << " -> " << jsonErrorText().toStdString();
        else
            EXPECT_TRUE(jsonErrorText().isEmpty()) << c.text << " -> " << jsonErrorText().toStdString();
    }
}

TEST(JsonReader, KindsOfValues)
{
    const JsonValue v = parseJSON(u"  [1, 2.5, 'x', true, null, 1.5e2]");
    ASSERT_TRUE(v.isArray());
    const JsonArray& a = *v.array();
    ASSERT_EQ(a.count(), 6);
    EXPECT_TRUE(a.at(0).isInt());
    EXPECT_TRUE(a.at(1).isDouble());
    EXPECT_EQ(a.at(2), JsonValue("x"));
    EXPECT_EQ(a.at(3), JsonValue(true));
    EXPECT_TRUE(a.at(4).isNull());
    EXPECT_TRUE(a.at(5).isDouble());
    EXPECT_DOUBLE_EQ(a.at(5).toDouble(), 150.0);

    // An unfinished number at the very end is the empty value, not null.
    const JsonValue tail = parseJSON(u"[1, 2");
    EXPECT_TRUE(tail.array()->at(1).isEmpty());
}

TEST(JsonReader, ObjectsKeepInsertionOrderAndCaseOfKeys)
{
    const JsonValue v = parseJSON(u"{\"z\":1,\"a\":2,\"A\":3,\"m\":4,\"k1\":1,\"k2\":2,\"k3\":3,\"k4\":4,\"k5\":5,"
                                  u"\"k6\":6,\"k7\":7,\"k8\":8,\"k9\":9,\"z\":0}");
    ASSERT_TRUE(v.isObject());
    QStringList keys;
    for (const auto& m : *v.object())
        keys << m.first;
    EXPECT_EQ(keys.mid(0, 4), QStringList({"z", "a", "A", "m"}));
    EXPECT_EQ(v.object()->value("A").toInt(), 3);
    EXPECT_EQ(v.object()->value("k9").toInt(), 9);
    // The duplicate found through the index of a large object too.
    EXPECT_TRUE(jsonErrorText().contains(QStringLiteral(": z")));
}

TEST(JsonReader, HostileNestingEndsTheReadWithALine)
{
    const QString deep = QString(100000, QLatin1Char('['));
    const JsonValue v = parseJSON(deep);
    EXPECT_TRUE(v.isArray());
    EXPECT_TRUE(jsonErrorText().contains(QStringLiteral("Nesting too deep")));
}

// A reply whose updates are left as text fails as reading it whole fails,
// however it is cut; read cleanly, its updates read one by one give what
// reading the whole gives (a reply with a failure is refused before any).
TEST(JsonReader, DeferredItemsReadAsTheWholeTextReadsThem)
{
    const QStringList path{QStringLiteral("data"), QStringLiteral("logupdates")};
    int clean = 0;
    auto compare = [&](const QString& text) {
        const JsonValue whole = parseJSON(text);
        const QString wholeErrors = jsonErrorText();
        const JsonValue deferred = parseJSON(text.toUtf8(), path);
        EXPECT_EQ(jsonErrorText(), wholeErrors) << text.toStdString();
        if (!wholeErrors.isEmpty())
            return;
        ++clean;
        auto list = [&](const JsonValue& v) -> const JsonArray* {
            const JsonObject* o = v.object();
            const JsonObject* data = o ? o->value(QStringLiteral("data")).object() : nullptr;
            return data ? data->value(QStringLiteral("logupdates")).array() : nullptr;
        };
        const JsonArray* expected = list(whole);
        const JsonArray* got = list(deferred);
        ASSERT_EQ(expected == nullptr, got == nullptr) << text.toStdString();
        if (!expected)
            return;
        ASSERT_EQ(got->count(), expected->count()) << text.toStdString();
        JsonItemReader reader;
        for (qsizetype i = 0; i < got->count(); ++i)
            EXPECT_EQ(reader.read(got->at(i)), expected->at(i)) << text.toStdString() << " item " << i;
    };
    const char* items[] = {
        R"({"tablename":"guest","values":{"bbbookingid":{"table":"booking","tableid":9},"noadults":2}},{"tablename":"client"})",
        R"({"a":"\u00e9\n\"q\\","b":'it\'s',"c":"\/\x","e":"\ud83d\ude00 é😀"})",
        R"({"d":"\u12"},{"e":"\u00"})",
        R"({"a":1,"a":2},{"b":3})",
        R"({"v":{"x":1,"x":2}})",
        R"({"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k17":17,"k3":0})",
        R"({"n":99999999999999999999})",
        R"({"t":tru})",
        R"(1, "x", [1,{"a":1}], null, {/* note */ 'a' : 1 // rest
})",
        R"({a b:1, "c d":2})",
        R"({"amount":1e400},{"b":1})",
        R"({"v":{"amount":-1e400}})",
        R"({"amount":1e-400,"b":-1e-400})",
    };
    for (const char* list : items)
        compare(QStringLiteral(R"({"success":true,"data":{"requests":[{"x":1}],"logupdates":[)") + q(list) +
                QStringLiteral("]}}"));
    EXPECT_EQ(clean, 5);  // the first two, "a b" and "c d", and the numbers too small to tell from 0
    compare(QStringLiteral(R"({"data":{"logupdates":[{"a":)") + QString(300, QLatin1Char('[')));
    // Cut anywhere.
    const QString reply = QStringLiteral(R"({"success":true,"data":{"logupdates":[{"tablename":"booking","values":)"
                                         R"({"notes":"a\"b","n":12,"r":{"table":"client","tableid":3}}},{"x":[1,2]}],"acknowledgements":[]}})");
    for (qsizetype length = 0; length <= reply.size(); ++length)
        compare(reply.left(length));
}

// A reply is read in its UTF-8 bytes, decoding only the texts kept: what it
// reads, fails on and says must be what reading its decoded text gives, bytes
// that are no UTF-8 (read as U+FFFD) and characters of two units included.
TEST(JsonReader, BytesReadAsTheirDecodedText)
{
    const QStringList path{QStringLiteral("data"), QStringLiteral("logupdates")};
    const char* const texts[] = {
        // Texts and names with bad bytes, cut characters and pairs.
        "[\"\xc3\xa9\xff\xc3\",'\xe2\x82\"',\"\xed\xa0\x80\xc0\xaf\xf4\x90\x80\x80\xf0\x9f\x98\x80\"]",
        "{\"a\xff\":1,\"a\xfe\":2}",
        "{\"\xc3\":1,\"\xc3\xa9 x\":2,'\xe2\x82':3,\"\xe2 \x82\":4}",
        // An escape takes four units after \\u, whatever bytes they are.
        "[\"\\u1\xc3\xa9x\", \"\\u12\xf0\x9f\x98\x80z\", \"\\u123\xf0\x9f\x98\x80z\", \"\\u\xff\xfe\", \"\\u1\"]",
        "{\"data\":{\"logupdates\":[{\"n\":\"\\u123\xf0\x9f\x98\x80\",\"m\":'\\u\xc3'},{\"k\xc3\xa9\":\"\xff\\n\"}]}}",
        // Failures: positions in units, the text after them as it decodes.
        "[\"\xc3\xa9\xf0\x9f\x98\x80\xff\", tru\xc3\xa9]",
        "[\"\xf0\x9f\x98\x80\", 99999999999999999999\xc3\xa9\xc3\xa9"
        "\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80]",
        "{'\xc3\xa9' \xf0\x9f\x98\x80 1}",
        "/* \xff */ {\"a\":\"\\u00e9\"} // \xc3",
    };
    for (const char* raw : texts) {
        const QByteArray bytes(raw);
        const QString decoded = QString::fromUtf8(bytes);
        const JsonValue fromText = parseJSON(decoded);
        const QString textErrors = jsonErrorText();
        const JsonValue fromBytes = parseJSON(bytes);
        EXPECT_EQ(jsonErrorText(), textErrors) << raw;
        EXPECT_EQ(fromBytes, fromText) << raw;
        EXPECT_EQ(toJSON(fromBytes), toJSON(fromText)) << raw;
        const JsonValue deferred = parseJSON(bytes, path);
        EXPECT_EQ(jsonErrorText(), textErrors) << raw;
        auto updates = [](const JsonValue& reply) -> const JsonArray* {
            const JsonObject* data = reply.object() ? reply.object()->value(QStringLiteral("data")).object() : nullptr;
            return data ? data->value(QStringLiteral("logupdates")).array() : nullptr;
        };
        if (const JsonArray* items = updates(deferred)) {
            const JsonArray* expected = updates(fromText);
            ASSERT_NE(expected, nullptr);
            ASSERT_EQ(items->count(), expected->count());
            JsonItemReader reader;
            for (qsizetype i = 0; i < items->count(); ++i)
                EXPECT_EQ(reader.read(items->at(i)), expected->at(i)) << raw;
        }
    }
    // The same, spelt out for a few.
    const JsonValue pair = parseJSON(QByteArray("[\"\\u123\xf0\x9f\x98\x80z\"]"));
    EXPECT_EQ(pair.array()->at(0).toString(), QString(QChar(0x123)) + QChar(0xDE00) + QLatin1Char('z'));
    parseJSON(QByteArray("[\"\xc3\xa9\xf0\x9f\x98\x80\xff\", tru\xc3\xa9]"));
    EXPECT_EQ(jsonErrorText(), QString::fromUtf8("Invalid Boolean at position 10 : tru\xc3\xa9]\r\n"));
    const JsonValue bad = parseJSON(QByteArray("{\"a\xff\":1,\"a\xfe\":2}"));
    EXPECT_EQ(bad.object()->count(), 1);
    EXPECT_TRUE(jsonErrorText().contains(QStringLiteral("collection: a") + QChar(QChar::ReplacementCharacter)));
}

TEST(JsonWriter, EdgeCases)
{
    JsonObjectPtr o = JsonObject::create();
    o->add("a", 1);
    o->add("b", "x/y");
    o->add("c", JsonValue::null());
    EXPECT_EQ(toJSON(o), q("{\"a\":1,\"b\":\"x\\/y\",\"c\":null}"));

    struct Case {
        JsonValue value;
        const char* text;
    } cases[] = {
        {JsonValue(q("é")), "\"\\u00E9\""},
        {JsonValue(q("a\tb\"\\\r\n\b\f")), "\"a\\tb\\\"\\\\\\r\\n\\b\\f\""},
        {JsonValue(QString(QChar(0x20AC)) + QChar(1)), "\"\\u20AC\\u0001\""},
        {JsonValue(QDateTime(QDate(2024, 3, 2), QTime(0, 0))), "\"2024-03-02\""},
        {JsonValue(QDateTime(QDate(2024, 3, 2), QTime(14, 5, 9))), "\"2024-03-02 14:05:09\""},
        {JsonValue(2.5), "2.5"},
        {JsonValue(qint64(1) << 40), "1099511627776"},
        {JsonValue(0), "0"},
        {JsonValue(-7), "-7"},
        {JsonValue(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
        {JsonValue(false), "false"},
        {JsonValue(), ""},
    };
    // The decimal point stays a point under a comma locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    for (const Case& c : cases)
        EXPECT_EQ(toJSON(c.value), q(c.text)) << c.text;
    QLocale::setDefault(before);

    JsonArrayPtr list = JsonArray::create();
    list->append(1);
    list->append(JsonObject::create());
    list->append(JsonArray::create());
    EXPECT_EQ(toJSON(list), q("[1,{},[]]"));

    // 2 x 3: rows of the first dimension, each a list over the second.
    JsonMultiArray grid{{2, 3}, {1, 2, 3, 4, 5, 6}};
    EXPECT_EQ(arrayToJSON(grid), q("[[1,2,3],[4,5,6]]"));
    EXPECT_EQ(arrayToJSON(JsonMultiArray{{3}, {"a", true, JsonValue::null()}}), q("[\"a\",true,null]"));
}

TEST(JsonWriter, WhatIsWrittenReadsBack)
{
    JsonObjectPtr o = JsonObject::create();
    o->add("name", q("Ibáñez \"O'Neil\" / €"));
    o->add("n", qint64(-123456789012));
    o->add("rate", 0.1);
    const JsonValue back = parseJSON(toJSON(o));
    ASSERT_TRUE(jsonErrorText().isEmpty());
    EXPECT_EQ(back, JsonValue(o)) << toJSON(back).toStdString();
}

// A message of megabytes (a full re-send, thousands of acknowledgements)
// comes out whole, its pieces in order across every growth of the buffer.
TEST(JsonWriter, AMessageOfManyChunksIsWrittenWhole)
{
    JsonArrayPtr items = JsonArray::create();
    QString expected = QStringLiteral("[");
    for (int i = 0; i < 20000; ++i) {
        const QString item = QStringLiteral(R"({"tablename":"guest","dblogid":%1,"tableid":%2})").arg(i).arg(700000 + i);
        items->append(i % 2 ? JsonValue::encoded(item) : parseJSON(item));
        expected += (i ? QStringLiteral(",") : QString()) + item;
    }
    expected += QLatin1Char(']');
    EXPECT_EQ(toJSON(items), expected);
}

TEST(JsonWriter, DoublesReadBackAsTheSameNumber)
{
    // Whole doubles beyond the 64-bit integers keep an exponent: as plain digits
    // the reader takes them for an integer too large and drops the rest.
    const double cases[] = {9223372036854775808.0, 1e19, -9223372036854777856.0, 1.5e300, 123456789012345678901.0,
                            0.1, 2.5, -0.001, 1e-7, 100.0, 9007199254740993.0, -9223372036854775808.0};
    for (const double d : cases) {
        JsonArrayPtr list = JsonArray::create();
        list->append(d);
        list->append(q("after"));
        const QString text = toJSON(list);
        EXPECT_EQ(jsonNumber(d), text.mid(1, text.indexOf(QLatin1Char(',')) - 1));
        const JsonValue back = parseJSON(text);
        EXPECT_TRUE(jsonErrorText().isEmpty()) << text.toStdString();
        ASSERT_TRUE(back.isArray()) << text.toStdString();
        ASSERT_EQ(back.array()->count(), 2) << text.toStdString();
        const JsonValue n = back.array()->at(0);
        EXPECT_EQ(n.isDouble() ? n.toDouble() : double(n.toInt()), d) << text.toStdString();
        if (std::fabs(d) > 9.3e18) {
            EXPECT_TRUE(n.isDouble()) << text.toStdString();
        }
    }
    EXPECT_EQ(jsonNumber(1e19), QStringLiteral("1e+19"));
    EXPECT_EQ(jsonNumber(2.5), QStringLiteral("2.5"));

    // What no JSON number holds is written as null, never as a word the reader refuses.
    JsonArrayPtr list = JsonArray::create();
    for (const double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()})
        list->append(d);
    EXPECT_EQ(toJSON(list), q("[null,null,null]"));
}

TEST(JsonRecords, RecordsetToCollection)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    db->execute("insert into room (bbroomid, bbrtid, roomname, orderby) values (1, 2, 'Sea', 1), (2, 2, 'Hill', 2), "
                "(3, 1, 'Garden', 3)");
    Recordset one = db->query("select * from room where bbroomid = 1");
    const JsonValue row = recordsetToCollection(one, false);
    ASSERT_TRUE(row.isObject());
    EXPECT_EQ(toJSON(row), q("{\"BBRoomID\":1,\"BBRTID\":2,\"RoomName\":\"Sea\",\"OrderBy\":1}"));
    EXPECT_TRUE(one.eof());

    Recordset none = db->query("select * from room where bbroomid = 9");
    const JsonValue empty = recordsetToCollection(none, false);
    ASSERT_TRUE(empty.isObject());
    EXPECT_TRUE(empty.object()->isEmpty());

    Recordset three = db->query("select * from room order by bbroomid");
    const JsonValue list = recordsetToCollection(three, false);
    ASSERT_TRUE(list.isArray());
    EXPECT_EQ(list.array()->count(), 3);

    Recordset kept = db->query("select * from room where bbroomid = 1");
    EXPECT_TRUE(recordsetToCollection(kept, true).isArray());

    // Dates are stored as text; they travel as dates, nulls as null.
    Recordset dated = db->query("select '2024-03-02 00:00:00' as d, '2024-03-02 14:05:09' as t, null as n");
    EXPECT_EQ(toJSON(recordsetToCollection(dated, false)), q("{\"d\":\"2024-03-02\",\"t\":\"2024-03-02 14:05:09\",\"n\":null}"));
}

// The upload writes each record straight from the row; it must read exactly as
// the dictionary would be written, value kind by value kind.
TEST(JsonRecords, RowWrittenStraightMatchesTheDictionary)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    const char* values[] = {
        "1", "-9007199254740993", "2.5", "0.1", "null", "'plain text'", "''", "'say \"hi\" / \\ back'",
        "'Ibáñez €'", "'tab' || char(9) || 'bed'", "'2024-03-02 00:00:00'", "'2024-03-02 14:05:09'",
        "'2024-02-30 00:00:00'", "'0000-01-01 00:00:00'", "'2024-03-02 24:00:00'", "'2024-03-02'", "x'41e2'",
    };
    QStringList columns;
    for (int i = 0; i < int(std::size(values)); ++i)
        columns << QString::fromUtf8(values[i]) + QStringLiteral(" as c%1").arg(i);
    const QString sql = QStringLiteral("select ") + columns.join(QLatin1Char(','));
    Recordset asDictionary = db->query(sql);
    const JsonValue dictionary = recordsetToCollection(asDictionary, false);
    ASSERT_TRUE(dictionary.isObject());

    Recordset straight = db->query(sql);
    QStringList names;
    for (int i = 0; i < straight.fieldCount(); ++i)
        names << straight.fieldName(i);
    QString text = QStringLiteral("[");
    appendRecordJSON(text, straight, names);
    EXPECT_EQ(text.mid(1), toJSON(dictionary));

    // Extra members replace a column of their name or follow the columns.
    dictionary.object()->set(QStringLiteral("c0"), q("first"));
    dictionary.object()->set(QStringLiteral("avgrate"), 75.5);
    QString withExtra;
    appendRecordJSON(withExtra, straight, names, {{QStringLiteral("c0"), q("first")}, {QStringLiteral("avgrate"), 75.5}});
    EXPECT_EQ(withExtra, toJSON(dictionary));
    QString empty;
    appendRecordJSON(empty, straight, {}, {});
    EXPECT_EQ(empty, q("{}"));
}

// A log update of the upload is written member by member; it must read
// exactly as the dictionary of the same members would be written.
TEST(JsonRecords, ObjectWrittenMemberByMemberMatchesTheDictionary)
{
    JsonObjectPtr inner = JsonObject::create();
    inner->add("k", 1);
    const std::pair<const char*, JsonValue> members[] = {
        {"text", q("say \"hi\" / \\ Ibáñez €\t")},
        {"number", q("12")},
        {"int", qint64(-9007199254740993)},
        {"double", 0.1},
        {"day", QDateTime(QDate(2024, 3, 2), QTime(0, 0))},
        {"moment", QDateTime(QDate(2024, 3, 2), QTime(14, 5, 9))},
        {"null", JsonValue::null()},
        {"yes", true},
        {"encoded", JsonValue::encoded(q("[{\"a\":1}]"), 1, 7)},
        {"object", inner},
        {"list", JsonArray::create()},
    };
    JsonObjectPtr dictionary = JsonObject::create();
    QString text = q("[");
    JsonObjectWriter writer(text);
    for (const auto& [name, value] : members) {
        dictionary->add(QString::fromLatin1(name), value);
        writer.add(QString::fromLatin1(name), value);
    }
    writer.end();
    EXPECT_EQ(text.mid(1), toJSON(dictionary));
    EXPECT_TRUE(text.contains(q("\"encoded\":{\"a\":1},")));

    QString empty;
    JsonObjectWriter(empty).end();
    EXPECT_EQ(empty, q("{}"));
}

TEST(StringBuilder, GrowthFindAndBounds)
{
    cStringBuilder b;
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.ChunkSize(), 8192);
    b.Append(QString(8193, QLatin1Char('x')));
    EXPECT_EQ(b.Capacity(), 16384);
    EXPECT_EQ(b.Length(), 8193);
    b.Remove(10, 8183);
    EXPECT_EQ(b.Length(), 10);
    EXPECT_EQ(b.Capacity(), 16384);
    b.HeapMinimize();
    EXPECT_EQ(b.Capacity(), 8192);

    b.setTheString(QStringLiteral("hello world"));
    EXPECT_EQ(b.Find(u"d"), b.Length());
    EXPECT_EQ(b.Find(u"o", 6), 8);
    EXPECT_EQ(b.Find(u"WORLD", 0, Qt::CaseInsensitive), 7);
    EXPECT_EQ(b.Find(u"WORLD"), 0);
    EXPECT_THROW(b.Insert(b.Length() + 1, u"x"), std::out_of_range);
    EXPECT_THROW(b.Remove(5, 7), std::out_of_range);
    EXPECT_EQ(b.toString(), QStringLiteral("hello world"));
    b.Insert(b.Length(), u"!");
    b.Insert(0, u">");
    b.AppendNL(u"");
    EXPECT_EQ(b.toString(), QStringLiteral(">hello world!\r\n"));
    b.setTheString(QString());
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.toString(), QString());
}

} // namespace
