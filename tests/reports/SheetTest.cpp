/*
 * Tests the spreadsheet model and its xlsx round trip. sample builds a sheet with text, numbers,
 * dates, a formula with a cached value, cell, column and range styles, a merge, an auto-filter, a
 * selection and page setup. The first test writes it with XlsxWriter, reads it back with
 * XlsxReader, compares every cell's kind, text, number and effective style, and then checks the
 * raw sheet XML. Other tests cover the row limit, the texts displayText shows for numbers and
 * dates, the column widths autoFit derives from them (the shown length plus one, at most 255), and
 * date serials counted from 30 December 1899.
 */
#include "platform/OoxmlPackage.h"
#include "platform/Sheet.h"
#include "platform/XlsxReader.h"
#include "platform/XlsxWriter.h"

#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Builds one sheet with every kind of cell and setting the round-trip test compares.
Sheet sample()
{
    Sheet s;
    s.setText(1, 1, QStringLiteral("Title"));
    CellStyle title;
    title.bold = true;
    title.fontSize = 12;
    s.applyStyle(1, 1, title);
    // Text shaped like a formula, which must be stored as text.
    s.setText(4, 1, QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"));
    // A leading plus that must not become a number or formula.
    s.setText(4, 2, QStringLiteral("+34 600"));
    s.setNumber(4, 3, 1234.5);
    s.setDate(4, 4, QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    s.setDate(4, 5, QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
    // The cached 1234.5 is written with the formula and compared as the cell's number after
    // reading back.
    s.setFormula(6, 3, QStringLiteral("=subtotal(9,c4:c4)"), 1234.5);
    s.setText(5, 1, QStringLiteral("Ñandú: línea\tcon tab"));
    s.setText(5, 2, QStringLiteral(" "));  // a name of blanks stays blank, not empty
    CellStyle money;
    money.numFormat = NumFormat::money;
    // The column style reaches 4,3 and 6,3 through effectiveStyle without styling each cell.
    s.applyColumnStyle(3, 3, money);
    CellStyle days;
    days.numFormat = QStringLiteral("ddd dd mmm");
    days.align = HAlign::Left;
    // Gives 4,4 the "ddd dd mmm" format and left alignment, so it reads back with this format
    // instead of the default date one.
    s.applyColumnStyle(4, 4, days);
    CellStyle frame;
    frame.border = true;
    frame.align = HAlign::Center;
    // The frame covers rows 8–9, columns 1–2, which hold no value.
    s.applyStyle({8, 1, 9, 2}, frame);
    s.merge({10, 1, 10, 2});
    s.setText(10, 1, QStringLiteral("merged"));
    s.setColumnWidth(1, 20);
    s.setAutoFilter({3, 1, 4, 5});
    s.select(4, 1);
    s.setLandscape(true);
    // One page wide and up to 999 pages tall.
    s.setFitToPages(1, 999);
    return s;
}

} // namespace

TEST(SheetTest, WorkbookReadsBackCellForCellWithTheFormats)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xlsx"));
    const Sheet written = sample();
    WriteFailure failure;
    // On failure the system's error text is printed.
    ASSERT_TRUE(XlsxWriter::write(written, path, &failure)) << failure.systemText.toStdString();
    QString error;
    const auto read = XlsxReader::read(path, &error);
    ASSERT_TRUE(read) << error.toStdString();

    for (qint32 r = 1; r <= written.rowCount(); ++r) {
        for (int c = 1; c <= written.columnCount(); ++c) {
            const SheetCell* w = written.cell(r, c);
            const SheetCell* b = read->cell(r, c);
            // A cell is compared if it holds a value, or if it is blank but its effective style is
            // not empty; blank unstyled cells are skipped.
            const bool hasW = w && (w->kind != CellKind::Blank || !written.effectiveStyle(r, c).empty());
            if (!hasW)
                continue;
            ASSERT_TRUE(b) << r << "," << c;
            EXPECT_EQ(static_cast<int>(b->kind), static_cast<int>(w->kind)) << r << "," << c;
            EXPECT_EQ(b->text, w->text) << r << "," << c;
            EXPECT_DOUBLE_EQ(b->number, w->number) << r << "," << c;
            CellStyle expected = written.effectiveStyle(r, c);
            // A date without its own format reads back with the default one for its value: 4,5
            // (13:45:10) expects dateTime, while 4,4 keeps its column's format.
            if (w->kind == CellKind::Date && !expected.numFormat)
                expected.numFormat = w->hasTime() ? NumFormat::dateTime : NumFormat::date;
            EXPECT_EQ(read->effectiveStyle(r, c), expected) << r << "," << c;
        }
    }
    ASSERT_EQ(read->merges().size(), 1u);
    EXPECT_EQ(read->merges().front(), (CellRange{10, 1, 10, 2}));
    ASSERT_TRUE(read->autoFilter());
    EXPECT_EQ(*read->autoFilter(), (CellRange{3, 1, 4, 5}));
    EXPECT_EQ(read->selection().firstRow, 4);
    EXPECT_TRUE(read->landscape());
    EXPECT_EQ(read->fitWide(), 1);
    EXPECT_EQ(read->fitTall(), 999);
    ASSERT_TRUE(read->columnWidth(1));
    EXPECT_NEAR(*read->columnWidth(1), 20, 1);

    // A text that looks like a formula is a shared string, never a formula.
    OoxmlPackage package;
    ASSERT_TRUE(package.open(path)) << package.errorText().toStdString();
    // Looks at the worksheet part itself, not the parsed sheet.
    const QString xml = QString::fromUtf8(package.part(QStringLiteral("xl/worksheets/sheet1.xml")));
    // The formula-looking text must not appear in the sheet XML at all.
    EXPECT_FALSE(xml.contains(QStringLiteral("HYPERLINK")));
    // The real formula is written in an f element without its leading =.
    EXPECT_TRUE(xml.contains(QStringLiteral("<f>subtotal(9,c4:c4)</f>")));
}

TEST(SheetTest, RowsPastTheLimitAreRefusedNotCut)
{
    Sheet s;
    // maxRows is the last row that is accepted.
    s.setText(Sheet::maxRows, 1, QStringLiteral("last"));
    EXPECT_FALSE(s.overflowed());
    // One row past the limit sets the overflow flag.
    s.setText(Sheet::maxRows + 1, 1, QStringLiteral("one too many"));
    EXPECT_TRUE(s.overflowed());
    QTemporaryDir dir;
    // An overflowed sheet is refused as a whole: write returns false and no file is created.
    EXPECT_FALSE(XlsxWriter::write(s, dir.filePath(QStringLiteral("t.xlsx"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t.xlsx"))));
}

TEST(SheetTest, AutoFitFollowsTheShownTextsAndLeavesMergesOut)
{
    Sheet s;
    s.setText(1, 1, QStringLiteral("a much longer title that is merged"));
    // The merged title is not measured, so column 1's width comes from "12345" alone.
    s.merge({1, 1, 1, 2});
    s.setText(2, 1, QStringLiteral("12345"));
    s.setNumber(3, 2, -1234.5);
    // The fourth field of CellStyle is the number format; money here.
    s.applyColumnStyle(2, 2, CellStyle{std::nullopt, std::nullopt, std::nullopt, NumFormat::money, std::nullopt});
    // Column 3 gets a width but no cells.
    s.setColumnWidth(3, 7);
    s.autoFit(1, 3);
    EXPECT_EQ(s.columnWidth(1), 6.0);                   // "12345" and a margin
    // Eleven characters with the money padding, giving the width of 12 checked next.
    EXPECT_EQ(s.displayText(3, 2), QStringLiteral(" -1,234.50 "));
    EXPECT_EQ(s.columnWidth(2), 12.0);
    EXPECT_EQ(s.columnWidth(3), 7.0);                   // nothing in it: kept
}

// The texts column fitting measures, in each number format a report uses.
TEST(SheetTest, ShownTextsOfNumbersAndDates)
{
    struct Case {
        double number;
        bool date;
        QString format;
        QString shown;
    };
    // 5 January 2024 is serial 45296: 45292 for 1 January plus four days.
    const double newYear = XlsxWriter::dateSerial(QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
    const std::vector<Case> cases{
        {4711, false, {}, QStringLiteral("4711")},
        {-12, false, {}, QStringLiteral("-12")},
        {0, false, {}, QStringLiteral("0")},
        {2.5, false, {}, QStringLiteral("2.5")},
        {1e15, false, {}, QStringLiteral("1e+15")},
        {999999999999999, false, {}, QStringLiteral("999999999999999")},
        {1234567.005, false, NumFormat::money, QStringLiteral(" 1,234,567.00 ")},
        {-0.5, false, NumFormat::money, QStringLiteral(" -0.50 ")},
        {newYear, true, {}, QStringLiteral("05/01/2024")},
        {newYear, true, NumFormat::date, QStringLiteral("05/01/2024")},
        {newYear, true, NumFormat::dateTime, QStringLiteral("05/01/2024 00:00")},
        {newYear + 0.75, true, {}, QStringLiteral("05/01/2024 18:00")},
        {newYear + 0.75, true, NumFormat::date, QStringLiteral("05/01/2024")},
        {newYear + 0.9999999, true, NumFormat::dateTime, QStringLiteral("06/01/2024 00:00")},
        {newYear, true, QStringLiteral("dd/mm"), QStringLiteral("05/01")},
        {newYear, true, QStringLiteral("ddd dd mmm"), QStringLiteral("Fri 05 Jan")},
    };
    Sheet s;
    qint32 row = 0;
    for (const Case& c : cases) {
        ++row;
        if (c.date)
            s.setDate(row, 1, Sheet::fromSerial(c.number));
        else
            s.setNumber(row, 1, c.number);
        // An empty format leaves the cell at its default display.
        if (!c.format.isEmpty())
            s.applyStyle(row, 1, CellStyle{std::nullopt, std::nullopt, std::nullopt, c.format, std::nullopt});
        EXPECT_EQ(s.displayText(row, 1), c.shown) << row;
    }
    // A bold cell under a larger column type is measured at both.
    s.setText(1, 2, QStringLiteral("1234567890"));
    // 22.0 goes in the second field of a column style, and bold in the first field of the cell
    // style below.
    s.applyColumnStyle(2, 2, CellStyle{std::nullopt, 22.0, std::nullopt, std::nullopt, std::nullopt});
    s.applyStyle(1, 2, CellStyle{true, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    s.autoFit(1, 2);
    EXPECT_EQ(s.columnWidth(1), 17.0);  // "05/01/2024 18:00" is the widest
    EXPECT_EQ(s.columnWidth(2), 23.0);  // 10 characters at 1.1 x 2
}

TEST(SheetTest, DateSerialsMatchTheSpreadsheetCalendar)
{
    // Serial 0 is 30 December 1899.
    EXPECT_DOUBLE_EQ(XlsxWriter::dateSerial(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0);
    // 45292 whole days from that start to 1 January 2024.
    EXPECT_DOUBLE_EQ(XlsxWriter::dateSerial(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), 45292);
    // A time adds the fraction of the day: 18:00 is 18/24 = 0.75.
    EXPECT_DOUBLE_EQ(XlsxWriter::dateSerial(QDateTime(QDate(2024, 1, 1), QTime(18, 0))), 45292.75);
}

// Fitting a column counts the characters of every shown text without always
// making it; the count must be the text's own, where rounding adds a digit or
// a group, at the edges of the plain forms and past them.
TEST(SheetTest, AutoFitCountsTheShownTextOfEveryNumberAndDate)
{
    struct Case {
        double number;
        bool date;
        QString format;
    };
    const QString days = QStringLiteral("ddd dd mmm");
    // 29 February is day 60 of 2024, so day - 59 in the loop below is 1 January 2024, and 731 days
    // run to the end of 2025.
    const double day = XlsxWriter::dateSerial(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    // Money values sit where rounding to two places may add a digit or a group separator; others
    // test huge, infinite, NaN and negative-zero values, the edges of the general form, and dates
    // in far years.
    std::vector<Case> cases{
        {0.994, false, NumFormat::money},         {0.995, false, NumFormat::money},
        {0.9950000000000001, false, NumFormat::money}, {9.996, false, NumFormat::money},
        {999.995, false, NumFormat::money},       {-999.996, false, NumFormat::money},
        {999999.995, false, NumFormat::money},    {-0.004, false, NumFormat::money},
        {0.125, false, NumFormat::money},         {123456789012345.67, false, NumFormat::money},
        {999999999999999.9, false, NumFormat::money}, {1e15, false, NumFormat::money},
        {-1e300, false, NumFormat::money},        {std::numeric_limits<double>::infinity(), false, NumFormat::money},
        {std::nan(""), false, NumFormat::money},  {-0.0, false, NumFormat::money},
        {7, false, {}},                           {-123456789012345, false, {}},
        {999999999999999, false, {}},             {1e15, false, {}},
        {2.5, false, {}},                         {-2.5, false, {}},
        {1.0 / 3, false, {}},                     {0.0001, false, {}},
        {0.00001, false, {}},                     {12345678901234.25, false, {}},
        {99999999999999.95, false, {}},           {-1e-300, false, {}},
        {day, true, {}},                          {day + 0.75, true, {}},
        {day, true, NumFormat::date},             {day + 0.75, true, NumFormat::dateTime},
        {day, true, QStringLiteral("dd/mm")},     {day + 0.9999999, true, days},
        {XlsxWriter::dateSerial(QDateTime(QDate(1, 1, 1), QTime(0, 0))), true, {}},
        {XlsxWriter::dateSerial(QDateTime(QDate(10000, 1, 1), QTime(0, 0))), true, {}},
        {XlsxWriter::dateSerial(QDateTime(QDate(10000, 1, 1), QTime(6, 0))), true, QStringLiteral("dd/mm")},
        {XlsxWriter::dateSerial(QDateTime(QDate(-50, 3, 1), QTime(0, 0))), true, days},
    };
    // Every day of a leap year and the next, in the short day and month form.
    for (int i = 0; i < 731; ++i)
        cases.push_back({day - 59 + i, true, days});
    Sheet s;
    int col = 0;
    // Each case gets its own column in row 1, so each width belongs to one text.
    for (const Case& c : cases) {
        ++col;
        if (c.date)
            s.setDate(1, col, Sheet::fromSerial(c.number));
        else
            s.setNumber(1, col, c.number);
        if (!c.format.isEmpty())
            s.applyStyle(1, col, CellStyle{std::nullopt, std::nullopt, std::nullopt, c.format, std::nullopt});
    }
    // All columns are fitted in one call.
    s.autoFit(1, col);
    for (int c = 1; c <= col; ++c) {
        const QString shown = s.displayText(1, c);
        const Case& given = cases[static_cast<size_t>(c) - 1];
        // The width must be the shown length plus one, capped at 255; for example, "05/01/2024"
        // needs 11.
        EXPECT_EQ(s.columnWidth(c), std::min(static_cast<double>(shown.size() + 1), 255.0))
            << c << ": " << shown.toStdString() << " (" << given.format.toStdString() << ")";
        if (given.format == days) {
            // Qt writes the month as MMM where the sheet's format uses mmm; the C locale gives
            // English day and month names.
            EXPECT_EQ(shown, QLocale::c().toString(Sheet::fromSerial(given.number).date(), QStringLiteral("ddd dd MMM")))
                << c;
        }
    }
}
