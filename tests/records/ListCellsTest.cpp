#include "records/ListCells.h"

#include "platform/Database.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// What a list reads of one stored value, by the kind of cell it shows: the
// cell's text ("-" for no value) and whether the row still counts as read in full.
struct Read {
    QString cell;
    bool readInFull;
    friend bool operator==(const Read&, const Read&) = default;
};

void PrintTo(const Read& r, std::ostream* os)
{
    *os << '"' << r.cell.toStdString() << "\" " << (r.readInFull ? "read in full" : "not read in full");
}

template <typename T>
QString text(const std::optional<T>& value)
{
    if (!value)
        return QStringLiteral("-");
    if constexpr (std::is_same_v<T, QDate>)
        return value->toString(Qt::ISODate);
    else
        return QString::number(*value);
}

TEST(ListCells, EachKindOfCellReadsWhatItCanAndMarksTheRest)
{
    TestFolder folder;
    const auto db = folder.createDatabase();
    enum Kind { Text, Whole, Small, Number, Day };
    struct Case {
        const char* stored;  // an SQL literal, kept as SQLite holds it
        Kind kind;
        Read expected;
    };
    const Case cases[] = {
        {"' Ana '", Text, {"Ana", true}},
        {"null", Text, {"", true}},  // a Null text is empty, no fault
        {"12", Text, {"12", true}},
        {"x'414e41'", Text, {"", false}},  // bytes are no text
        {"12", Whole, {"12", true}},
        {"2147483648", Whole, {"-", false}},
        {"-2147483648", Whole, {"-2147483648", true}},
        {"12.6", Whole, {"13", true}},  // as the record classes read a fraction
        {"1e30", Whole, {"-", false}},
        {"' 12 '", Whole, {"12", true}},
        {"'twelve'", Whole, {"-", false}},
        {"null", Whole, {"-", false}},
        {"-32768", Small, {"-32768", true}},  // a 16-bit number's range
        {"32768", Small, {"-", false}},
        {"'abc'", Small, {"-", false}},
        {"12.5", Number, {"12.5", true}},
        {"7", Number, {"7", true}},
        {"'12.5'", Number, {"12.5", true}},
        {"'abc'", Number, {"-", false}},
        {"x'01'", Number, {"-", false}},
        {"null", Number, {"-", false}},
        {"1e308", Number, {"1e+308", true}},
        {"9e999", Number, {"-", false}},  // kept as infinity: no amount
        {"'-1e999'", Number, {"-", false}},
        {"'2024-02-29 10:30:00'", Day, {"2024-02-29", true}},
        {"'2024-02-29'", Day, {"2024-02-29", true}},
        {"'2023-02-29 00:00:00'", Day, {"-", false}},
        {"'soon'", Day, {"-", false}},
        {"20240229", Day, {"-", false}},
        {"null", Day, {"-", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const Recordset rs = db->query(QStringLiteral("select %1 as v").arg(QLatin1String(c.stored)));
        ListCells cells(rs);
        const QString column = QStringLiteral("v");
        QString cell;
        switch (c.kind) {
        case Text:
            cell = cells.text(column);
            break;
        case Whole:
            cell = text(cells.whole(column));
            break;
        case Small:
            cell = text(cells.whole<qint16>(column));
            break;
        case Number:
            cell = text(cells.number(column));
            break;
        case Day:
            cell = text(cells.day(column));
            break;
        }
        EXPECT_EQ((Read{cell, cells.readInFull()}), c.expected);
    }
}

// A row stays not read in full once one of its cells could not be read.
TEST(ListCells, OneUnreadableCellMarksTheWholeRow)
{
    TestFolder folder;
    const auto db = folder.createDatabase();
    const Recordset rs = db->query(QStringLiteral("select 'soon' as d, 5 as n, 'Ana' as t"));
    ListCells cells(rs);
    EXPECT_FALSE(cells.day(QStringLiteral("d")));
    EXPECT_EQ(cells.whole(QStringLiteral("n")), 5);
    EXPECT_EQ(cells.text(QStringLiteral("t")), QStringLiteral("Ana"));
    EXPECT_FALSE(cells.readInFull());
}

} // namespace
