/*
 * Tests the reference-data record classes (rooms, room types, rate sheets, rates, packages, stock,
 * VAT codes and their link tables) against a fresh database per test. Writes are checked through
 * rows, which prints the raw table, and reads through fetch, fillFields or the list readers. The
 * tests check that each column lands in place, that remove clears only its own table without
 * journaling, and that lists come in their fixed order. They also check that missing keys leave
 * records untouched, and that NULL, out-of-range or damaged stored values are refused, read as 0
 * with the row marked, or held as unknown.
 */
#include "EveryColumn.h"

#include "records/Package.h"
#include "records/PackageRT.h"
#include "records/PackageRate.h"
#include "records/PackageRateSheet.h"
#include "records/RTMealPlan.h"
#include "records/RateSheet.h"
#include "records/RateSheetRTMP.h"
#include "records/Rates.h"
#include "records/RatesLongStay.h"
#include "records/Room.h"
#include "records/RoomType.h"
#include "records/Stock.h"
#include "records/VatCode.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

// A plain QDateTime at midnight in a fixed month. The expected row strings show these values as a
// date, a space and a time.
QDateTime day(int d)
{
    return QDateTime(QDate(2024, 5, d), QTime(0, 0));
}

// Every row of the table, one line each, its columns in table order joined by "|".
QStringList rows(Database& db, const QString& table)
{
    QStringList out;
    // Table names come from the test's own lists, never from data.
    for (Recordset rs = db.query(QStringLiteral("select * from %1 order by rowid").arg(table)); !rs.eof(); rs.moveNext()) {
        QStringList values;
        // Reading by index keeps the table's column order, so a value written to the wrong column
        // changes the line.
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << rs.value(i).toString();
        // An empty value shows as two bars in a row, as the roomtype row does for AppliesTo.
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

template <typename T>
T readFirst(Database& db, const QString& table)
{
    // Fills a default-constructed T from a query over the whole table, for classes read without a
    // key. Callers use it with one row in the table.
    T read;
    read.fillFields(db.query(QStringLiteral("select * from %1").arg(table)));
    return read;
}

// Every room built here has room type 2, so tests vary only the key, the list order and the name.
Room room(qint32 key, qint16 orderBy, const QString& name = QStringLiteral("Room"))
{
    Room r;
    r.BBRoomID = key;
    r.BBRTID = 2;
    r.RoomName = name;
    r.OrderBy = orderBy;
    return r;
}

// Every field gets a distinct value, and RTDesc keeps leading and trailing spaces to show that
// text is stored untrimmed.
RoomType roomType()
{
    RoomType t;
    t.BBRTID = 7;
    t.RTName = QStringLiteral("Double");
    t.RTDesc = QStringLiteral(" Sea view ");
    t.RateScheme = QStringLiteral("1");
    t.MaxAdults = 2;
    t.MaxOccupancy = 4;
    t.AllowChild1 = QStringLiteral("Y");
    t.AllowChild2 = QStringLiteral("N");
    t.AppliesTo = QStringLiteral("-----XX");
    t.DefaultMealPlanID = 9;
    t.ChildFlag1 = QStringLiteral("P");
    t.ChildRate1 = 50.5;
    t.ChildFlag2 = QStringLiteral("A");
    t.ChildRate2 = 25.25;
    t.Override = QStringLiteral("O");
    t.OrderBy = 3;
    return t;
}

// What update writes lands in the right columns, and fillFields (or fetch)
// brings it back. The classes the setup download writes through.
TEST(ReferenceRecords, UpdateWritesEveryColumnAndTheReadBringsItBack)
{
    TestFolder folder;
    auto db = folder.createDatabase();

    RateSheet sheet;
    sheet.BBRateSheetID = 4;
    sheet.RateCode = QStringLiteral("RACK");
    sheet.DepositPolicy = QStringLiteral("50%");
    sheet.CurrencyCode = QStringLiteral("EUR");

    Rates rate;
    rate.BBRTID = 1;
    rate.BBMealPlanID = 2;
    rate.BBRateSheetID = 3;
    rate.RateType = QStringLiteral("1");
    rate.StartDate = day(1);
    rate.EndDate = day(31);
    rate.Pax1 = 10;
    rate.Pax2 = 20;
    rate.Pax3 = 30;
    rate.Pax4 = 40;
    rate.Pax5 = 50;
    rate.WPax1 = 11;
    rate.WPax2 = 21;
    rate.WPax3 = 31;
    rate.WPax4 = 41;
    rate.WPax5 = 51;
    rate.ChildFlag1 = QStringLiteral("P");
    rate.ChildFlag2 = QStringLiteral("F");
    rate.ChildRate1 = 5.5;
    rate.ChildRate2 = 6.5;
    rate.WChildRate1 = 7.5;
    rate.WChildRate2 = 8.5;

    RatesLongStay longStay;
    longStay.BBLSID = 6;
    longStay.BBRateSheetID = 4;
    longStay.StartDate = day(2);
    longStay.EndDate = day(30);
    longStay.BBRTID = 7;
    longStay.Duration1 = 7;
    longStay.Discount1 = 5;
    longStay.Duration2 = 14;
    longStay.Discount2 = 10;
    longStay.Duration3 = 28;
    longStay.Discount3 = 15.5;

    Package package;
    package.BBPackageID = 8;
    package.PackageName = QStringLiteral("Weekend");
    package.PackageDesc = QStringLiteral("Two nights");
    package.PackageCode = QStringLiteral("WKND");
    package.StartDate = day(3);
    package.EndDate = day(29);
    package.Duration = 2;
    package.AllowArrival = QStringLiteral("F");
    package.OwnSiteOnly = QStringLiteral("N");
    package.BlockAll = QStringLiteral("Y");
    package.AllowChild1 = QStringLiteral("Y");
    package.AllowChild2 = QStringLiteral("N");
    package.MinStay = 2;
    package.RateScheme = QStringLiteral("2");

    PackageRate packageRate;
    packageRate.BBPackageID = 8;
    packageRate.SourceID = 31;
    packageRate.BBRateSheetID = 4;
    packageRate.Pax1 = 100;
    packageRate.Pax2 = 200;
    packageRate.Pax3 = 300;
    packageRate.Pax4 = 400;
    packageRate.Pax5 = 500;
    packageRate.ChildRate1 = 50;
    packageRate.ChildRate2 = 25;
    packageRate.ChildFlag1 = QStringLiteral("P");
    packageRate.ChildFlag2 = QStringLiteral("A");

    RateSheetRTMP sheetRoomType;
    sheetRoomType.BBRateSheetID = 4;
    sheetRoomType.BBRTID = 7;
    sheetRoomType.BBMealPlanID = 2;
    RTMealPlan mealPlan;
    mealPlan.BBMealPlanRC = 12;
    mealPlan.BBRTID = 7;
    mealPlan.BBMealPlanID = 2;
    PackageRT packageRoomType;
    packageRoomType.BBPackageRateID = 31;
    packageRoomType.BBPackageID = 8;
    packageRoomType.BBRTID = 7;
    PackageRateSheet packageSheet;
    packageSheet.BBPackageID = 8;
    packageSheet.BBRateSheetID = 4;

    // write runs update; row is the single line the table must then hold; readsBack, where given,
    // reads the row back through the class and compares it with what was written.
    struct Case {
        const char* table;
        std::function<void()> write;
        const char* row;
        std::function<bool()> readsBack;  // empty for classes that only write
    } cases[] = {
        {"room", [&] { room(5, -3, QStringLiteral("  Sea View  ")).update(*db); }, "5|2|  Sea View  |-3",
         [&] { Room r; return r.fetch(*db, 5) && r == room(5, -3, QStringLiteral("  Sea View  ")); }},
        // AppliesTo is left to the column's default and reads as empty.
        {"roomtype", [&] { roomType().update(*db); },
         "7|Double| Sea view |1|2|4|Y|N||9|P|50.5|A|25.25|O|3",
         [&] { RoomType t; RoomType expected = roomType(); expected.AppliesTo.clear();
               return t.fetch(*db, 7) && t == expected; }},
        {"ratesheet", [&] { sheet.update(*db); }, "4|RACK|50%|EUR",
         [&] { RateSheet r; return r.fetch(*db, 4) && r == sheet; }},
        {"rates", [&] { rate.update(*db); },
         "1|2|3|1|2024-05-01 00:00:00|2024-05-31 00:00:00|10|20|30|40|50|11|21|31|41|51|P|F|5.5|6.5|7.5|8.5",
         [&] { return readFirst<Rates>(*db, QStringLiteral("rates")) == rate; }},
        {"rateslongstay", [&] { longStay.update(*db); },
         "6|4|2024-05-02 00:00:00|2024-05-30 00:00:00|7|7|5|14|10|28|15.5",
         [&] { return readFirst<RatesLongStay>(*db, QStringLiteral("rateslongstay")) == longStay; }},
        {"package", [&] { package.update(*db); },
         "8|Weekend|Two nights|WKND|2024-05-03 00:00:00|2024-05-29 00:00:00|2|F|N|Y|Y|N|2|2",
         [&] { Package p; return p.fetch(*db, 8) && p == package; }},
        {"packagerate", [&] { packageRate.update(*db); }, "8|31|4|100|200|300|400|500|50|25|P|A",
         [&] { return readFirst<PackageRate>(*db, QStringLiteral("packagerate")) == packageRate; }},
        {"ratesheetrtmp", [&] { sheetRoomType.update(*db); }, "4|7|2", {}},
        {"rtmealplan", [&] { mealPlan.update(*db); }, "12|7|2", {}},
        {"packagert", [&] { packageRoomType.update(*db); }, "31|8|7", {}},
        {"packageratesheet", [&] { packageSheet.update(*db); }, "8|4", {}},
    };
    // Each case writes to its own table, so every check sees exactly one line, whatever the
    // earlier cases wrote.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        c.write();
        EXPECT_EQ(rows(*db, QLatin1String(c.table)), QStringList({QString::fromLatin1(c.row)}));
        if (c.readsBack) {
            EXPECT_TRUE(c.readsBack());
        }
    }
    // None of these classes journals its writes, so dblog is still empty after all of them.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from dblog")).toInt(), 0);
}

TEST(ReferenceRecords, UpdateOfANewObjectWritesTheInitialValues)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    // A default-constructed Rates writes its initial values: zeros, empty texts and the zero date.
    // Reading the row back gives an equal fresh Rates, so the defaults also round trip.
    Rates().update(*db);
    EXPECT_EQ(rows(*db, QStringLiteral("rates")),
              QStringList({QStringLiteral("0|0|0||1899-12-30 00:00:00|1899-12-30 00:00:00|0|0|0|0|0|0|0|0|0|0|||0|0|0|0")}));
    EXPECT_TRUE(readFirst<Rates>(*db, QStringLiteral("rates")) == Rates());
}

TEST(ReferenceRecords, RemoveEmptiesOnlyItsOwnTableAndJournalsNothing)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    struct Case {
        const char* table;
        std::function<void()> remove;
    } cases[] = {
        {"room", [&] { room(1, 1).remove(*db); }},
        {"roomtype", [&] { RoomType::remove(*db); }},
        {"ratesheet", [&] { RateSheet::remove(*db); }},
        {"rates", [&] { Rates::remove(*db); }},
        {"rateslongstay", [&] { RatesLongStay::remove(*db); }},
        {"ratesheetrtmp", [&] { RateSheetRTMP::remove(*db); }},
        {"rtmealplan", [&] { RTMealPlan::remove(*db); }},
        {"package", [&] { Package::remove(*db); }},
        {"packagerate", [&] { PackageRate::remove(*db); }},
        {"packagert", [&] { PackageRT::remove(*db); }},
        {"packageratesheet", [&] { PackageRateSheet::remove(*db); }},
    };
    auto count = [&](const char* table) {
        return db->scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
    };
    // Two default rows in every table, so a remove that reached another table would show as a
    // count of 0 there.
    for (const Case& c : cases)
        for (int i = 0; i < 2; ++i)
            db->execute(QStringLiteral("insert into %1 default values").arg(QLatin1String(c.table)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].table);
        cases[i].remove();
        for (size_t j = 0; j < std::size(cases); ++j)
            EXPECT_EQ(count(cases[j].table), j <= i ? 0 : 2) << cases[j].table;
    }
    // Removing reference rows writes nothing to the journal.
    EXPECT_EQ(count("dblog"), 0);
}

TEST(ReferenceRecords, FetchOfAMissingKeyAnswersNoAndChangesNothing)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    // Each table gets a row under key 1, so the fetch of key 2 misses on a table that is not
    // empty.
    db->execute(QStringLiteral("insert into room (bbroomid) values (1)"));
    db->execute(QStringLiteral("insert into roomtype (bbrtid) values (1)"));
    db->execute(QStringLiteral("insert into ratesheet (bbratesheetid) values (1)"));
    db->execute(QStringLiteral("insert into package (bbpackageid) values (1)"));
    db->execute(QStringLiteral("insert into stock (bbstockid) values (1)"));
    db->execute(QStringLiteral("insert into vatcode (vatcode) values (1)"));
    struct Case {
        const char* name;
        std::function<bool()> fetchMissingUnchanged;
    } cases[] = {
        {"room", [&] { Room r = room(3, 4); return !r.fetch(*db, 2) && r == room(3, 4); }},
        {"roomtype", [&] { RoomType t = roomType(); return !t.fetch(*db, 2) && t == roomType(); }},
        {"ratesheet", [&] { RateSheet s; s.RateCode = QStringLiteral("X"); return !s.fetch(*db, 2) && s.RateCode == QStringLiteral("X"); }},
        {"package", [&] { Package p; p.Duration = 3; return !p.fetch(*db, 2) && p.Duration == 3; }},
        {"stock", [&] { Stock s; s.Price = 9; return !s.fetch(*db, 2) && s.Price == 9; }},
        {"vatcode", [&] { VatCode v; v.VATRate = 15; return !v.fetch(*db, 2) && v.VATRate == 15 && v.VatCode == 0; }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.fetchMissingUnchanged()) << c.name;
}

TEST(ReferenceRecords, RoomsAndRoomTypesComeInTheirListOrder)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    // With empty tables both list readers return empty lists.
    EXPECT_TRUE(Room::getRooms(*db).isEmpty());
    EXPECT_TRUE(RoomType::getRoomTypes(*db).isEmpty());

    // Pairs of key and list order. Keys 12 and 9 share order 2, and 12 is inserted first.
    const QList<std::pair<qint32, qint16>> stored{{10, 3}, {11, 1}, {12, 2}, {9, 2}};
    for (const auto& [key, order] : stored) {
        room(key, order, QStringLiteral("R%1").arg(key)).update(*db);
        RoomType t = roomType();
        t.BBRTID = key;
        t.OrderBy = order;
        t.update(*db);
    }
    // Sets a value directly in the table. The listed types still show an empty AppliesTo, so
    // getRoomTypes does not take it from the column.
    db->execute(QStringLiteral("update roomtype set appliesto = '------X'"));

    QList<qint32> roomKeys;
    for (const Room& r : Room::getRooms(*db)) {
        roomKeys << r.BBRoomID;
        EXPECT_EQ(r.RoomName, QStringLiteral("R%1").arg(r.BBRoomID));
    }
    // Sorted by order, then by key: 11 (order 1), then 9 and 12 (order 2, lower key first), then
    // 10 (order 3). Insertion order plays no part.
    EXPECT_EQ(roomKeys, QList<qint32>({11, 9, 12, 10}));

    QList<qint32> typeKeys;
    for (const RoomType& t : RoomType::getRoomTypes(*db)) {
        typeKeys << t.BBRTID;
        EXPECT_TRUE(t.AppliesTo.isEmpty());
        EXPECT_EQ(t.RTName, QStringLiteral("Double"));
    }
    // Room types follow the same rule as rooms.
    EXPECT_EQ(typeKeys, QList<qint32>({11, 9, 12, 10}));
}

TEST(ReferenceRecords, StockListsAreByNameAndActiveMeansY)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    const struct {
        qint32 key;
        const char* name;
        const char* active;
    } items[] = {{1, "Wine", "Y"}, {2, "beer", "N"}, {3, "Apple juice", "Y"}, {4, "Coffee", "X"}, {5, "Wine", "Y"}};
    for (const auto& i : items)
        db->execute(QStringLiteral("insert into stock (bbstockid, stockname, active, price, vatcode) values (?, ?, ?, ?, ?)"),
                    {i.key, QString::fromLatin1(i.name), QString::fromLatin1(i.active), 1.5 * i.key, 1 + i.key % 2});
    auto keys = [](const RecordList<Stock>& list) {
        QList<qint32> k;
        for (const Stock& s : list)
            k << s.BBStockID;
        return k;
    };
    // Only items with Active "Y" are listed, "X" and "N" are left out, and the two items named
    // "Wine" come in key order.
    EXPECT_EQ(keys(Stock::fetchActive(*db)), QList<qint32>({3, 1, 5}));
    // The name order ignores case, as "beer" comes between "Apple juice" and "Coffee", and equal
    // names fall back to key order.
    EXPECT_EQ(keys(Stock::fetchAll(*db)), QList<qint32>({3, 2, 4, 1, 5}));

    Stock s;
    s.Category = QStringLiteral("kept");
    ASSERT_TRUE(s.fetch(*db, 4));
    EXPECT_EQ(s.StockName, QStringLiteral("Coffee"));
    EXPECT_EQ(s.Active, QStringLiteral("X"));
    EXPECT_EQ(s.Price, 6);
    EXPECT_EQ(s.VatCode, 1);
    EXPECT_TRUE(s.StockCode.isEmpty());
    // Category was preset before the fetch and is still there afterwards. StockCode, never
    // inserted, reads as empty.
    EXPECT_EQ(s.Category, QStringLiteral("kept"));
}

TEST(ReferenceRecords, VatCodesAndTheVatInAnAmount)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    db->execute(QStringLiteral("insert into vatcode (vatcode, vatrate) values (2, 0), (1, 15), (3, 14)"));
    QList<qint16> codes;
    for (const VatCode& v : VatCode::fetchAll(*db))
        codes << v.VatCode;
    // fetchAll lists codes ascending, not in the order they were inserted.
    EXPECT_EQ(codes, QList<qint16>({1, 2, 3}));
    VatCode normal;
    ASSERT_TRUE(normal.fetch(*db, 1));
    EXPECT_EQ(normal.VATRate, 15);

    struct {
        double rate, amount, vat;
    } sums[] = {
        {14, 114, 14}, {15, 100, 13.04}, {15, 115, 15}, {15, -115, -15}, {0, 250, 0},
        {100, 0.01, 0}, {100, 0.03, 0.02},  // half a cent goes to the even cent
        {100, 2.03, 1.02},                  // 1.015 as written, though the double lies just below it
        {20, 0.21, 0.04}, {20, 0.57, 0.10}, {20, 1.17, 0.20}, {20, 2.61, 0.44},  // exact halves of a cent
    };
    // The expected figures fit the VAT contained in a gross amount, amount × rate ÷ (100 + rate),
    // rounded to the cent with halves going to the even cent. At 15%, 100 gives 13.043, so 13.04.
    // At 100%, 0.03 gives 0.015, which rounds to 0.02.
    for (const auto& s : sums) {
        VatCode v;
        v.VATRate = s.rate;
        EXPECT_DOUBLE_EQ(v.calculateVAT(s.amount), s.vat) << s.rate << " " << s.amount;
    }
    // Descriptions come only for codes 1 and 2. Code 3 gets none, although it has a row in the
    // table.
    EXPECT_EQ(VatCode::getDescription(1), QStringLiteral("Normal Rate"));
    EXPECT_EQ(VatCode::getDescription(2), QStringLiteral("Zero Rated"));
    EXPECT_EQ(VatCode::getDescription(3), QString());
    EXPECT_EQ(VatCode::getDescription(0), QString());
}

// The calendar cannot be drawn without its rooms: a room's number that
// another program damaged counts 0, as SQLite reads such a text, and marks
// the room; the other rooms read in full.
TEST(ReferenceRecords, ARoomsDamagedNumberCountsZeroAndMarksTheRoom)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    const QVariant damaged[] = {QStringLiteral("abc"), QByteArray("\x02"), 1e30, QStringLiteral("1e999")};
    for (const QVariant& value : damaged) {
        SCOPED_TRACE(value.toString().toStdString());
        db->execute(QStringLiteral("delete from room"));
        // The damaged value goes into Rose's orderby and into Lily's bbrtid, so each room has
        // exactly one bad column.
        db->execute(QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values "
                                   "(1, 4, 'Rose', ?), (2, ?, 'Lily', 2)"),
                    {value, value});
        Room rose, lily;
        ASSERT_TRUE(rose.fetch(*db, 1));
        ASSERT_TRUE(lily.fetch(*db, 2));
        // Placed as the order read, 0, not where SQLite sorts a text or a huge number: after every room.
        const RecordList<Room> rooms = Room::getRooms(*db);
        ASSERT_EQ(rooms.size(), 2);
        EXPECT_EQ(rooms[0].RoomName, QStringLiteral("Rose"));
        // Each room reads its good columns in full, counts the damaged one as 0 and has readInFull
        // cleared.
        EXPECT_EQ(std::tuple(rose.BBRTID, rose.OrderBy, rose.readInFull), std::tuple(4, qint16(0), false));
        EXPECT_EQ(std::tuple(lily.BBRTID, lily.OrderBy, lily.readInFull), std::tuple(0, qint16(2), false));
        // Once the column holds a number again, a fresh fetch sets readInFull, so the flag
        // describes only the row last read.
        db->execute(QStringLiteral("update room set bbrtid = 4 where bbroomid = 2"));
        ASSERT_TRUE(lily.fetch(*db, 2));
        EXPECT_TRUE(lily.readInFull);
    }
}

// The start reads every room type and VAT code: a room type's number that
// another program damaged counts 0 and marks the row, and a VAT code whose
// rate is damaged is held without it, no VAT ever worked out at it.
TEST(ReferenceRecords, ARoomTypesDamagedNumberCountsZeroAndADamagedVatRateIsNone)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    // Past what a 16-bit number holds is damage to a room type's count, not to a rate.
    const QVariant damaged[] = {QStringLiteral("abc"), QString(""), QByteArray("\x00", 1), QStringLiteral("1e999"),
                                -32769};
    for (const QVariant& value : damaged) {
        // -32769 is a valid VAT rate but too wide for the 16-bit MaxAdults, so for that value only
        // the room type counts as damaged.
        const bool rateDamaged = value != QVariant(-32769);
        SCOPED_TRACE(value.toString().toStdString());
        db->execute(QStringLiteral("delete from roomtype"));
        db->execute(QStringLiteral("delete from vatcode"));
        // Only Double's maxadults takes the damaged value; Twin is written with good values and
        // must read in full.
        db->execute(QStringLiteral("insert into roomtype (bbrtid, rtname, maxadults, childrate1, orderby) values "
                                   "(1, 'Double', ?, 5, 1), (2, 'Twin', 2, 5, 2)"),
                    {value});
        db->execute(QStringLiteral("insert into vatcode (vatcode, vatrate) values (1, ?), (2, 0)"), {value});
        const RecordList<RoomType> types = RoomType::getRoomTypes(*db);
        ASSERT_EQ(types.size(), 2);
        // MaxAdults counts 0 while ChildRate1 keeps its stored 5, so one damaged column does not
        // wipe the rest of the row.
        EXPECT_EQ(std::tuple(types[0].RTName, types[0].MaxAdults, types[0].ChildRate1, types[0].readInFull),
                  std::tuple(QStringLiteral("Double"), qint16(0), 5.0, false));
        EXPECT_TRUE(types[1].readInFull);
        const VatCodeList codes = VatCode::fetchAll(*db);
        ASSERT_EQ(codes.size(), 2);
        // VATRate is an optional and stays unheld exactly when the stored rate could not be read.
        EXPECT_EQ(codes[0].VATRate.has_value(), !rateDamaged);
        if (rateDamaged) {
            try {
                // Working out VAT without a rate must throw Unreadable instead of using 0.
                codes[0].calculateVAT(100);
                ADD_FAILURE() << "VAT worked out at a rate that cannot be read";
            } catch (const DbError& e) {
                EXPECT_EQ(e.cause(), DbError::Cause::Unreadable);
            }
        }
        // A stored rate of 0 gives no VAT, which tells it apart from a rate that is unknown.
        EXPECT_EQ(codes[1].calculateVAT(100), 0);
    }
}

TEST(ReferenceRecords, SixteenBitColumnsRefuseValuesOutOfRange)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    struct Case {
        const char* insert;
        std::function<void()> read;
        const char* column;
    } cases[] = {
        {"insert into stock (bbstockid, vatcode) values (1, 65537)", [&] { Stock::fetchAll(*db); }, "VatCode"},
        {"insert into vatcode (vatcode) values (40000)", [&] { VatCode::fetchAll(*db); }, "VatCode"},
        {"insert into rateslongstay (bblsid, duration3) values (1, 99999)",
         [&] { readFirst<RatesLongStay>(*db, QStringLiteral("rateslongstay")); }, "Duration3"},
        {"insert into package (bbpackageid, duration) values (1, 70000)", [&] { Package().fetch(*db, 1); }, "Duration"},
    };
    // Each case writes to a different table, so a row from an earlier case cannot affect a later
    // read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insert);
        db->execute(QString::fromLatin1(c.insert));
        try {
            c.read();
            ADD_FAILURE() << "value was read";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("out of range"))) << e.what();
            // The column must be named in the message, compared without regard to case.
            EXPECT_TRUE(e.message().contains(QLatin1String(c.column), Qt::CaseInsensitive)) << e.what();
        }
    }
}

TEST(ReferenceRecords, ANullInAnyColumnReadFailsTheRead)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    struct Case {
        const char* table;
        std::function<void(Database&)> read;
        QStringList mayBeNull;  // columns the class does not read, or reads as 0
    } cases[] = {
        {"room", [](Database& d) { Room::getRooms(d); }, {QStringLiteral("BBRTID"), QStringLiteral("OrderBy")}},
        {"roomtype", [](Database& d) { RoomType::getRoomTypes(d); },
         QStringLiteral("AppliesTo MaxAdults MaxOccupancy DefaultMealPlanID ChildRate1 ChildRate2 OrderBy")
             .split(QLatin1Char(' '))},
        {"ratesheet", [](Database& d) { readFirst<RateSheet>(d, QStringLiteral("ratesheet")); }, {}},
        {"rates", [](Database& d) { readFirst<Rates>(d, QStringLiteral("rates")); }, {}},
        {"rateslongstay", [](Database& d) { readFirst<RatesLongStay>(d, QStringLiteral("rateslongstay")); }, {}},
        {"package", [](Database& d) { readFirst<Package>(d, QStringLiteral("package")); }, {}},
        {"packagerate", [](Database& d) { readFirst<PackageRate>(d, QStringLiteral("packagerate")); }, {}},
        {"stock", [](Database& d) { Stock::fetchAll(d); }, {}},
        {"vatcode", [](Database& d) { VatCode::fetchAll(d); }, {QStringLiteral("VATRate")}},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        // A row of column defaults gives expectEveryColumnRequired a row to work on. The columns
        // in mayBeNull are passed to it as exceptions.
        db->execute(QStringLiteral("insert into %1 default values").arg(table));
        expectEveryColumnRequired(*db, table, c.read, c.mayBeNull);
    }
}

} // namespace
