/*
 * Pins the behaviour of the field helpers: reading numbers and dates from text, rounding, writing
 * amounts, names and dates, filtering keys in edit boxes, and exact money arithmetic through
 * ExactMoney. The FieldProcs fixture sets the default locale to US English before each test and
 * calls Notation::putBack after it, so tests that switch to the German locale or call
 * Notation::use start from a known state. Most tests are tables of input and expected output, run
 * in a loop that streams the input into any failure message.
 */
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "support/Notation.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <stdexcept>

namespace
{

// Number and currency forms follow the locale: tests fix it, and the language.
class FieldProcs : public ::testing::Test
{
protected:
    // Every test starts with point decimals and the dollar sign; a test switches to German where a
    // case needs the comma as its point.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Runs after every test, including those that call Notation::use.
    void TearDown() override { Notation::putBack(); }
};

// Blanks anywhere are skipped (" 1 2" reads 12, "- 3" reads -3), a sign counts only once and only
// at the start ("--3" reads 0), and reading stops at the first character that cannot go on, such
// as a second point in "1.2.3" or the minus in "3-4".
TEST_F(FieldProcs, LeadingNumberReadsLikeTypedBoxes)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"3abc", 3},    {"", 0},      {"1,5", 1},  {"abc", 0},  {" 12.5 ", 12.5}, {"-2", -2}, {"+7", 7},
        {"1.2.3", 1.2}, {" 1 2", 12}, {"- 3", -3}, {".5", 0.5}, {"3-4", 3},       {"-", 0},   {"--3", 0},
    };
    // In German "1,5" means one and a half, yet leadingNumber still stops at the comma and reads
    // 1.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // never the locale's separator
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Halves are judged on the decimal as written: 2.675 is stored as a double just under the half and
// still goes up to the even 2.68, 1.005 goes down to the even 1.00, and 99.995 carries to 100.00.
TEST_F(FieldProcs, RoundingSendsExactHalvesToTheEvenDigit)
{
    const struct {
        double x;
        double rounded;
    } amounts[] = {
        {0.125, 0.12}, {0.375, 0.38}, {1.005, 1.00}, {2.675, 2.68},   {-0.125, -0.12}, {0.1251, 0.13},
        {1.999, 2.00}, {0.0049, 0.0}, {2.5, 2.5},    {99.995, 100.0}, {-1.015, -1.02},
    };
    for (const auto& c : amounts)
        EXPECT_DOUBLE_EQ(roundAmount(c.x), c.rounded) << c.x;

    // Whole numbers also take halves to the even one: 12.5 gives 12 and 13.5 gives 14.
    const struct {
        double x;
        qint16 whole;
    } integers[] = {{12.5, 12}, {13.5, 14}, {-2.5, -2},       {0.5, 0},
                    {1.5, 2},   {2.4, 2},   {32767.4, 32767}, {-32768.5, -32768}};
    for (const auto& c : integers)
        EXPECT_EQ(toInteger16(c.x), c.whole) << c.x;
    // 32767.5 rounds to the even 32768, one past qint16's top, so it throws range_error instead of
    // wrapping.
    EXPECT_THROW(toInteger16(32767.5), std::range_error);
    EXPECT_THROW(toInteger16(-40000), std::range_error);
    // 40000.5 goes to the even 40000, which fits in 32 bits though not in 16.
    EXPECT_EQ(toInteger32(40000.5), 40000);
}

TEST_F(FieldProcs, FieldTextTrimsBlanksAndReadsNullAsEmpty)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    // ?1 binds the one parameter, so the tab reaches the column as it was typed.
    Recordset rs = db->query(QStringLiteral("select null as d, '  abc  ' as t, ?1 as tabbed, 12.5 as x, 7 as n"),
                             {QStringLiteral("\tabc ")});
    EXPECT_EQ(fieldText(rs, QStringLiteral("d")), QString());
    EXPECT_EQ(fieldText(rs, QStringLiteral("t")), QStringLiteral("abc"));
    // Only spaces are trimmed: the leading tab stays while the trailing space goes.
    EXPECT_EQ(fieldText(rs, QStringLiteral("tabbed")), QStringLiteral("\tabc"));
    EXPECT_EQ(fieldText(rs, QStringLiteral("x")), QStringLiteral("12.5"));
    EXPECT_EQ(fieldText(rs, QStringLiteral("n")), QStringLiteral("7"));
    // The QVariant overload writes a bool as True, with a capital.
    EXPECT_EQ(fieldText(QVariant(true)), QStringLiteral("True"));
}

TEST_F(FieldProcs, SqlDateComparesStoredDatesByDay)
{
    // Whatever the time of day, the text is that day at midnight.
    EXPECT_EQ(sqlDate(QDateTime(QDate(2010, 3, 5), QTime(8, 0))), QStringLiteral("2010-03-05 00:00:00"));
    EXPECT_EQ(sqlDate(QDateTime(QDate(2009, 12, 25), QTime(14, 30))), QStringLiteral("2009-12-25 00:00:00"));
    EXPECT_EQ(sqlDate(QDate(2024, 1, 15)), QStringLiteral("2024-01-15 00:00:00"));

    TestFolder folder;
    auto db = folder.createDatabase();
    db->execute(QStringLiteral("create temp table d (caldate text)"));
    for (const char* stored :
         {"2010-03-04 12:00:00", "2010-03-05 00:00:00", "2010-03-05 09:00:00", "2010-03-06 00:00:00"})
        db->execute(QStringLiteral("insert into d values (?)"), {QString::fromLatin1(stored)});
    const QString day = sqlDate(QDateTime(QDate(2010, 3, 5), QTime(8, 0)));
    // The stored dates are compared as text: only 2010-03-04 12:00:00 sorts below 2010-03-05
    // 00:00:00, so >= takes the whole of the 5th (09:00 included) and the 6th, 3 rows.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from d where caldate < ?"), {day}).toInt(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from d where caldate >= ?"), {day}).toInt(), 3);
}

TEST_F(FieldProcs, ToDoubleReadsTheLocalesNumbersAndNeverFails)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{"12.5", 12.5}, {"abc", 0}, {"", 0}, {" 7 ", 7}, {"-3", -3}, {"1,234.5", 1234.5}, {"3abc", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(toDouble(QString::fromLatin1(c.text)), c.value) << c.text;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // With the German locale the comma is read as the point.
    EXPECT_DOUBLE_EQ(toDouble(QStringLiteral("12,5")), 12.5);
}

// Each part is read from its place in the text and rolls over: "31/02/10" is three days past 28
// February 2010, giving 3 March. Two-digit years fall in the 2000s (99 gives 2099), and in
// "5/3/10" the month and year places hold no number, so month 0 of 2000 becomes December 1999.
TEST_F(FieldProcs, ShortDatesAreTakenByPositionAndRollOver)
{
    const struct {
        const char* text;
        QDateTime value;
    } cases[] = {
        {"05/03/10", QDateTime(QDate(2010, 3, 5), QTime(0, 0))},
        {"05/03/2010", QDateTime(QDate(2010, 3, 5), QTime(0, 0))},
        {"05/03/10 14:30:00", QDateTime(QDate(2010, 3, 5), QTime(14, 30))},
        {"31/12/99", QDateTime(QDate(2099, 12, 31), QTime(0, 0))},
        {"31/02/10", QDateTime(QDate(2010, 3, 3), QTime(0, 0))},   // day past the month's end
        {"00/01/10", QDateTime(QDate(2009, 12, 31), QTime(0, 0))}, // day 0: previous month's last
        {"15/13/10", QDateTime(QDate(2011, 1, 15), QTime(0, 0))},  // month 13: next year
        {"15/00/10", QDateTime(QDate(2009, 12, 15), QTime(0, 0))}, // month 0: previous December
        {"32/12/2010", QDateTime(QDate(2011, 1, 1), QTime(0, 0))},
        {"29/02/2012", QDateTime(QDate(2012, 2, 29), QTime(0, 0))},
        {"5/3/10", QDateTime(QDate(1999, 12, 5), QTime(0, 0))},    // positions, not fields
        {"ab/cd/ef", QDateTime(QDate(1999, 11, 30), QTime(0, 0))}, // no digits count 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseShortDate(QString::fromLatin1(c.text)), c.value) << c.text;
    // A year with letters in it and a time of 25:99 are refused with invalid_argument, while
    // letters in the day and month places just count as 0.
    EXPECT_THROW(parseShortDate(QStringLiteral("05/03/20xx")), std::invalid_argument);
    EXPECT_THROW(parseShortDate(QStringLiteral("05/03/10 25:99:00")), std::invalid_argument);
}

TEST_F(FieldProcs, NumericKeyFilterPassesDigitsSeparatorsAndBackspace)
{
    // The filter returns the character it lets through and 0 for any it blocks.
    for (char c : {'0', '7', '9', ',', '.', '\b'})
        EXPECT_EQ(numericKeyFilter(c), c) << int(c);
    for (char c : {'a', '-', ' ', '/', '+', '\r'})
        EXPECT_EQ(numericKeyFilter(c), 0) << int(c);
}

TEST_F(FieldProcs, FilteredBoxesTakeOnlyNumberKeys)
{
    // Sends each character as a key press whose text is that character and whose key code is
    // unknown, so only the text can decide.
    const auto type = [](QLineEdit& box, const QString& keys) {
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&box, &press);
        }
    };
    QLineEdit count;
    QLineEdit amount;
    NumericKeyFilter::install(&count);
    // The second argument also lets the minus sign through, as the amount box's text shows.
    NumericKeyFilter::install(&amount, true);
    type(count, QStringLiteral("1a2- ,.x3"));
    type(amount, QStringLiteral("-1a2,5"));
    // The minus sign and the space are dropped from the count box, while the comma and the point
    // both stay.
    EXPECT_EQ(count.text(), QStringLiteral("12,.3"));
    EXPECT_EQ(amount.text(), QStringLiteral("-12,5"));
    // Backspace reaches the box and deletes the 3 typed last.
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(&count, &backspace);
    EXPECT_EQ(count.text(), QStringLiteral("12,."));
}

TEST_F(FieldProcs, AmountsShowTwoDecimalsWithTheLocalesSymbol)
{
    const struct {
        double x;
        const char* text;
    } cases[] = {{3.456, "3.46"}, {-2, "-2.00"},   {1234.5, "1234.50"}, {0, "0.00"},
                 {0.125, "0.12"}, {0.375, "0.38"}, {-0.001, "0.00"},    {1e6, "1000000.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatAmount(c.x), QString::fromLatin1(c.text)) << c.x;
    EXPECT_EQ(formatCurrencyAmount(1234.5), QStringLiteral("$1234.50"));

    // A locale that writes the symbol after the number still gets it in front.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formatAmount(1234.5), QStringLiteral("1234,50"));
    const QString euro = formatCurrencyAmount(1234.5);
    // Only the ends are fixed, so any space between the euro sign and the number is allowed.
    EXPECT_TRUE(euro.trimmed().startsWith(QChar(0x20AC))) << euro.toStdString();
    EXPECT_TRUE(euro.endsWith(QStringLiteral("1234,50"))) << euro.toStdString();
}

TEST_F(FieldProcs, ClientNameForms)
{
    const struct {
        const char *title, *first, *surname, *company, *full;
    } cases[] = {
        {"Mr", "John", "Smith", "", "Mr John Smith"},
        {"", "Anna", "Berg", "Acme", "Anna Berg @ Acme"},
        {"", "", "", "Acme", "Acme"},
        {"Mr", "", "Smith", "", "Mr  Smith"},
        {"Mr", "John", "", "", "Mr John "},
        {"", "", "", "", "<Blank>"},
        {"  Dr ", " Eve ", " Lee ", "", "Dr Eve Lee"},
        {"", "", "Smith", "", "Smith"},
    };
    // Each part is trimmed first; spaces between parts stay even when a part is empty ("Mr
    // Smith", "Mr John "), but with no title or first name the text starts at the surname, and
    // with no name at all the company alone, or <Blank> without one.
    for (const auto& c : cases)
        EXPECT_EQ(formatClientName(QString::fromLatin1(c.title), QString::fromLatin1(c.first),
                                   QString::fromLatin1(c.surname), QString::fromLatin1(c.company)),
                  QString::fromLatin1(c.full))
            << c.full;

    const struct {
        const char *first, *surname, *company, *display, *shortName;
    } shown[] = {
        {"", "", "", "???", "???"},
        {"Jo", "", "", "Jo", "Jo"},
        {"Anna", "Berg", "Acme", "Berg", "Ber"},
        {"", "", "Acme Ltd", "Acme Ltd", "Acm"},
        {"John", " ", "Acme", " ", " "},
    };
    for (const auto& c : shown) {
        const QString first = QString::fromLatin1(c.first), surname = QString::fromLatin1(c.surname),
                      company = QString::fromLatin1(c.company);
        EXPECT_EQ(clientDisplayName(first, surname, company), QString::fromLatin1(c.display));
        EXPECT_EQ(shortClientName(first, surname, company), QString::fromLatin1(c.shortName));
    }
}

TEST_F(FieldProcs, ExcelColumnLetters)
{
    const struct {
        qint16 n;
        const char* letters;
    } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}};
    // Letters count from A as 1 with no zero: 27 is AA, 52 is AZ, 53 is BA, and 702 (26 × 27) is
    // ZZ, the last with two letters.
    for (const auto& c : cases)
        EXPECT_EQ(excelColumnName(c.n), QString::fromLatin1(c.letters)) << c.n;
}

TEST_F(FieldProcs, GuestCountsAndPaymentTypesFollowTheLanguage)
{
    const struct {
        qint16 adults, children;
        const char *english, *spanish;
    } pax[] = {
        {2, 0, "2 Adults", "2 adultos"},
        {1, 1, "1 Adult, 1 Child", "1 adulto, 1 niño"},
        {2, 3, "2 Adults, 3 Children", "2 adultos, 3 niños"},
        {0, 0, "0 Adults", "0 adultos"},
        {1, 0, "1 Adult", "1 adulto"},
    };
    const struct {
        const char *code, *english, *spanish;
    } payments[] = {
        {"0", "Bank", "Banco"},
        {"1", "Cash", "Efectivo"},
        {"2", "Credit Card", "Tarjeta de crédito"},
        {"3", "Other", "Otro"},
        {"4", "Commission", "Comisión"},
        {"5", "Unknown Type", "Tipo desconocido"},
        {"", "Unknown Type", "Tipo desconocido"},
        {" 1", "Unknown Type", "Tipo desconocido"},
    };
    for (int language : {1033, 3082}) {
        // One language switch changes both guest counts and payment names; no children leaves the
        // children part out, and a single adult or child takes the singular.
        changeLanguage(language, QString());
        for (const auto& c : pax)
            EXPECT_EQ(formatPax(c.adults, c.children), QString::fromUtf8(language == 1033 ? c.english : c.spanish));
        // Codes 0 to 4 are the only known ones: an empty code, 5, and " 1" with its space are all
        // the unknown type.
        for (const auto& c : payments)
            EXPECT_EQ(paymentTypeName(QString::fromLatin1(c.code)),
                      QString::fromUtf8(language == 1033 ? c.english : c.spanish));
    }
}

TEST_F(FieldProcs, SingleLineJoinsLinesWithSlashes)
{
    const struct {
        const char *text, *line;
    } cases[] = {
        {"Line 1\r\nLine 2", "Line 1 / Line 2"},
        {"a\r\nb\nc", "a / bc"},
        {"x\ry", "x / "}, // the character after a carriage return always goes
        {"", ""},
        {"plain", "plain"},
    };
    // Only a carriage return makes a break: it and the character after it become " / ", so a line
    // feed with no return before it vanishes ("b\nc" gives "bc") and the y after a bare \r is
    // lost.
    for (const auto& c : cases)
        EXPECT_EQ(singleLine(QString::fromLatin1(c.text)), QString::fromLatin1(c.line)) << c.line;
}

} // namespace

namespace
{

TEST_F(FieldProcs, PercentagesOfMoneyAreExactBeforeTheRounding)
{
    // Each case is a half cent (or lies on one) that binary arithmetic misses.
    struct Less {
        double amount, percent, expected;
    } const discounts[] = {{74.50, 5, 70.78},  {94.50, 5, 89.78},  {48.50, 5, 46.08}, {20.50, 5, 19.48},
                           {24.50, 19, 19.84}, {21.50, 7, 20.00},  {100, 12.5, 87.50}, {0.125, 0, 0.12}};
    // The result is rounded to cents after an exact subtraction: 74.50 less 5 % is exactly 70.775,
    // a half that goes to the even 70.78, and 21.50 less 7 % is 19.995, which goes to 20.00.
    for (const Less& c : discounts)
        EXPECT_EQ(ExactMoney::less(c.amount, c.percent), c.expected) << c.amount << " less " << c.percent << "%";

    struct Of {
        double amount, percent, exact;
    } const shares[] = {{10.05, 10, 1.005}, {10.25, 30, 3.075}, {333.33, 10, 33.333}, {10.6, 7.5, 0.795},
                        {-10.3, 15, -1.545}, {0, 25, 0}};
    // percentOf is exact but not rounded: 10 % of 10.05 is 1.005, the double nearest that decimal.
    for (const Of& c : shares)
        EXPECT_EQ(ExactMoney::percentOf(c.amount, c.percent), c.exact) << c.percent << "% of " << c.amount;
    EXPECT_EQ(ExactMoney::add(598.6, 134.685), 733.285);
    // The exact sum 733.285 is a half cent that formatAmount sends to the even 733.28.
    EXPECT_EQ(formatAmount(ExactMoney::add(598.6, 134.685)), QStringLiteral("733.28"));

    struct Part {
        double amount, percent, vat;
    } const vat[] = {{0.21, 20, 0.04}, {0.57, 20, 0.10}, {1.17, 20, 0.20}, {0.09, 20, 0.02}, {0.03, 20, 0.00},
                     {115, 15, 15}, {-0.21, 20, -0.04}, {100, 0, 0}};
    // The part already inside an amount is amount × p / (100 + p), rounded half to even: 0.21 at
    // 20 % is 0.035, giving 0.04, while 0.03 is 0.005, giving 0.00.
    for (const Part& c : vat)
        EXPECT_EQ(ExactMoney::includedPart(c.amount, c.percent), c.vat) << c.percent << "% in " << c.amount;
    // ratio(a, p, q) is a × p / q rounded to cents; 0.10 / 3 is 0.0333…, giving 0.03.
    EXPECT_EQ(ExactMoney::ratio(0.45, 1, 2), 0.22);  // 0.225: the half goes to the even cent
    EXPECT_EQ(ExactMoney::ratio(0.10, 1, 3), 0.03);
}

TEST_F(FieldProcs, SumsProductsAndQuotientsOfMoneyAreExact)
{
    // Each exact value written out; the binary operation misses every one.
    struct Case {
        const char* what;
        double got, exact;
    } const cases[] = {
        {"0.1 + 0.2", ExactMoney::add(0.1, 0.2), 0.3},
        {"10.15 + 10.15 + 10.15", ExactMoney::add(ExactMoney::add(10.15, 10.15), 10.15), 30.45},
        {"3 x 16.85", ExactMoney::times(3, 16.85), 50.55},
        {"3 x 10.95", ExactMoney::times(3, 10.95), 32.85},
        {"150.15 / 6", ExactMoney::quotient(150.15, 6), 25.025},
        // Digits too far apart for 128 bits: the residue of a binary
        // subtraction still counts, exactly, but moves nothing here.
        {"an amount and a residue", ExactMoney::add(123456789012.34, 5.551115123125783e-17), 123456789012.34},
        {"a residue less a larger one", ExactMoney::add(5.551115123125783e-17, -123456789012.34), -123456789012.34},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.exact) << c.what;
    // When no exact decimal exists the quotient is simply the nearest double, the same as double
    // division.
    EXPECT_EQ(ExactMoney::quotient(100, 3), 100.0 / 3);  // no exact decimal: the nearest double
    EXPECT_EQ(ExactMoney::quotient(-1, 8), -0.125);
}

TEST_F(FieldProcs, MoneyPastOneTypedAmountIsWorkedOutAndOnlyTheUnworkableIsRefused)
{
    // 10^15 bounds one typed amount, not what amounts add up to.
    struct Case {
        const char* what;
        double got, exact;
    } const workable[] = {
        {"two nights of 6e14", ExactMoney::add(6e14, 6e14), 1.2e15},
        {"a ledger of 9e14 + 9e14", ExactMoney::add(9e14, 9e14), 1.8e15},
        {"a typed amount's limit less 5 %", ExactMoney::less(1e15, 5), 9.5e14},
        {"a result past it", ExactMoney::percentOf(9e14, 200), 1.8e15},
        {"a product past it", ExactMoney::times(3, 6e14), 1.8e15},
        {"a rounded ratio past it", ExactMoney::ratio(5e14, 3, 1), 1.5e15},
        {"far past it", ExactMoney::add(1e300, 1e300), 2e300},
        {"a product outgrowing 128 bits", ExactMoney::less(1234567.89, 1e-30), 1234567.89},
    };
    for (const Case& c : workable)
        EXPECT_EQ(c.got, c.exact) << c.what;
    // A running total keeps the cent that a chain of doubles drops near 10^15.
    ExactMoney::Sum ledger;
    for (const double amount : {9e14, 0.01, 0.005, -9e14, 0.005})
        ledger += amount;
    EXPECT_EQ(ledger.value(), 0.02);
    // Near 9e14 doubles are 0.125 apart, so add(9e14, 0.01) already returns 9e14 and the cent is
    // gone before the subtraction; Sum keeps the exact total, 0.02, until value() is asked for.
    EXPECT_EQ(ExactMoney::add(ExactMoney::add(9e14, 0.01), -9e14), 0) << "why the running total is needed";

    // Every refused case throws OutOfRange: infinity or NaN taken in, a result past the largest
    // double (1e600 or 1e900), or a zero divisor.
    const double inf = std::numeric_limits<double>::infinity();
    struct Refused {
        const char* what;
        std::function<double()> work;
    } const refused[] = {
        {"infinity", [inf] { return ExactMoney::includedPart(inf, 20); }},
        {"infinity in a total", [inf] {
             ExactMoney::Sum total;
             total += 5;
             total += -inf;
             return total.value();
         }},
        {"not a number", [] { return ExactMoney::times(std::nan(""), 2); }},
        {"no double holds it", [] { return ExactMoney::times(1e300, 1e300); }},
        {"no whole", [] { return ExactMoney::ratio(10, 1, 0); }},
        {"no divisor", [] { return ExactMoney::quotient(10, 0); }},
        {"cents no double holds", [] { return ExactMoney::ratio(1e300, 1e300, 1e-300); }},
    };
    for (const Refused& c : refused)
        EXPECT_THROW(c.work(), ExactMoney::OutOfRange) << c.what;
}

// Figures far below a cent, or far from each other, are worked out as any
// other: a value below half a cent is 0.00, and a residue of 10^-300 still
// decides which side of a half cent the exact value lies.
TEST_F(FieldProcs, MoneyFarBelowACentOrFarApartIsWorkedOutExactly)
{
    struct Case {
        const char* what;
        std::function<double()> work;
        double exact;
    } const cases[] = {
        {"an average of residues", [] { return ExactMoney::ratio(3e-300, 1, 3); }, 0},
        {"a negative residue less 5 %", [] { return ExactMoney::less(-1e-300, 5); }, 0},
        {"VAT in a residue", [] { return ExactMoney::includedPart(1e-300, 20); }, 0},
        {"a residue of a residue", [] { return ExactMoney::percentOf(1e-300, 1e-300); }, 0},
        {"a half cent less a residue", [] { return ExactMoney::less(0.135, 1e-300); }, 0.13},
        {"a half cent and a residue", [] { return ExactMoney::less(0.125, -1e-300); }, 0.13},
        {"a residue beside a large amount", [] { return ExactMoney::add(1e300, 1e-300); }, 1e300},
        {"a large amount over three", [] { return ExactMoney::ratio(1e300, 1, 3); }, 1e300 / 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.work(), c.exact) << c.what;
    ExactMoney::Sum total;
    for (const double amount : {1e-300, 10.005, -1e-300, 1e-300})
        total += amount;
    EXPECT_EQ(total.value(), 10.005);
    // Once the total is turned into a double the residue above the half is lost, so ratio sees
    // exactly 10.005 and sends it to the even 10.00.
    EXPECT_EQ(ExactMoney::ratio(total.value(), 1, 1), 10.0);
}

TEST_F(FieldProcs, TypedNumbersReadThroughTheLanguagesLocaleWhateverTheSystems)
{
    // A group separator stands only between whole groups of three after a
    // first group that is no 0; a text grouped otherwise is read with "." as
    // its point or not at all. Plain decimals only.
    struct Case {
        int language;
        const char* system;
        const char* typed;
        // nullopt means the text must be refused, not read as 0.
        std::optional<double> read;
    } const cases[] = {
        {1033, "de_DE", "1,234.5", 1234.5},    {1033, "de_DE", "1234.5", 1234.5},
        {1033, "de_DE", " 12.50 ", 12.5},      {1033, "de_DE", "1,234,567", 1234567},
        {1033, "de_DE", "0.850", 0.85},        {1033, "de_DE", "12.", 12},
        {1033, "de_DE", ".5", 0.5},            {1033, "de_DE", "-0.5", -0.5},
        {1033, "de_DE", "0,850", std::nullopt}, {1033, "de_DE", "0,001", std::nullopt},
        {1033, "en_US", "0,850", std::nullopt}, {1033, "de_DE", "12,5", std::nullopt},
        {1033, "de_DE", "1,23,456", std::nullopt}, {1033, "de_DE", "1.234,5", std::nullopt},
        {1033, "de_DE", "1.234.5", std::nullopt}, {1033, "de_DE", "12abc", std::nullopt},
        {1033, "de_DE", "", std::nullopt},     {1033, "de_DE", "-", std::nullopt},
        {1033, "de_DE", "1e3", std::nullopt},  {1033, "de_DE", "-1E3", std::nullopt},
        {1033, "de_DE", "1e400", std::nullopt}, {1033, "de_DE", "0x10", std::nullopt},
        {1033, "de_DE", "inf", std::nullopt},  {1033, "de_DE", "nan", std::nullopt},
        {1033, "de_DE", "999999999999999", 999999999999999.0},
        {1033, "de_DE", "1000000000000000", std::nullopt},
        {3082, "en_US", "0.850", 0.85},        {3082, "en_US", "0.001", 0.001},
        {3082, "es_ES", "0.850", 0.85},        {3082, "en_US", "01.234", 1.234},
        {3082, "en_US", "1.234", 1234},        {3082, "en_US", "1.234,5", 1234.5},
        {3082, "en_US", "1.234.567", 1234567}, {3082, "en_US", "0,850", 0.85},
        {3082, "en_US", "12,5", 12.5},         {3082, "en_US", "12.5", 12.5},
        {3082, "en_US", "-0,5", -0.5},         {3082, "en_US", "1,234.5", 1234.5},
        {3082, "en_US", "1.23.456", std::nullopt}, {3082, "en_US", "0.850,5", std::nullopt},
        {3082, "en_US", "1,2,3", std::nullopt}, {3082, "en_US", "1e3", std::nullopt},
        {3082, "en_US", "Infinity", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case sets the language and the system notation it names; the fixture puts the
        // notation back after the test.
        Notation::use(c.language, c.system);
        // In Spanish "1.234" is read as 1234 because a group of three follows a first group that
        // is not 0, while "0.850" has 0 as its first group and so reads 0.85 with "." as the
        // point; 999999999999999 is read, and 10^15 is refused.
        EXPECT_EQ(readTypedNumber(QString::fromLatin1(c.typed)), c.read)
            << c.language << " on " << c.system << ": " << c.typed;
    }
}

TEST_F(FieldProcs, BoxesAreWrittenInTheNotationTheyAreReadBackIn)
{
    // formatAmount alone keeps the system's separator, for documents and reports.
    struct Case {
        int language;
        const char* system;
        const char* amount;
        const char* number;
        const char* document;
    } const cases[] = {
        {1033, "de_DE", "1234.50", "0.85", "1234,50"},
        {3082, "en_US", "1234,50", "0,85", "1234.50"},
        {3082, "es_ES", "1234,50", "0,85", "1234,50"},
    };
    for (const Case& c : cases) {
        Notation::use(c.language, c.system);
        // Typed boxes use the language's decimal separator whatever the system's: Spanish on an
        // en_US system writes 1234,50.
        EXPECT_EQ(formatTypedAmount(1234.5), QLatin1String(c.amount)) << c.language << " on " << c.system;
        EXPECT_EQ(typedNumberText(0.85), QLatin1String(c.number)) << c.language << " on " << c.system;
        // A large number is written in full with no group separator, so it is never in a grouped
        // or exponent form that reading would refuse.
        EXPECT_EQ(typedNumberText(1e7), QStringLiteral("10000000")) << c.language << " on " << c.system;
        EXPECT_EQ(formatAmount(1234.5), QLatin1String(c.document)) << c.language << " on " << c.system;
        // Whatever a box is written in reads back as the same number.
        EXPECT_EQ(readTypedNumber(formatTypedAmount(1234.5)), 1234.5) << c.language << " on " << c.system;
    }
}

TEST_F(FieldProcs, OneShortDateInTheCurrentLanguage)
{
    changeLanguage(1033, QString());
    EXPECT_EQ(shortDateText(QDate(2024, 3, 10)), QStringLiteral("10 Mar 2024"));
    changeLanguage(3082, QString());
    // In Spanish the date is whatever the program's locale writes for the form dd MMM yyyy,
    // beginning with the day and the lower-case month abbreviation.
    EXPECT_EQ(shortDateText(QDate(2024, 3, 10)), programLocale().toString(QDate(2024, 3, 10), QStringLiteral("dd MMM yyyy")));
    EXPECT_TRUE(shortDateText(QDate(2024, 3, 10)).startsWith(QStringLiteral("10 mar")));
}

} // namespace
