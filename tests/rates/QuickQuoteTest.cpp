/*
 * Drives the quick-quote dialog end to end against a small rates database, and checks the quote
 * text, the guest and date controls, the messages raised and the text copied. Each test builds a
 * QuoteRequest, then run() registers a scripted handler for the modal dlgQuickQuote, lets the
 * test's callback work the dialog's named children, and closes it with cmdExit. The fixture's
 * scripted pointer is set only while run() shows the dialog, so callbacks use it to queue expected
 * messages and to check that they were shown. Amounts are checked against "$" because SetUp fixes
 * the default locale to US English.
 */
#include "RatesFixture.h"

#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "rates/QuickQuote.h"
#include "support/DamagedValue.h"
#include "support/NamedChild.h"
#include "support/Notation.h"
#include "support/ScriptedUi.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Rooms A1 and A2 of type 1 (rates 11 and 15), B1 of type 2 (rate 21, no
// prices), C1 of type 3 (no rates). Rate sheets: 1 in the establishment's
// currency, 2 in euros, 3 without a currency.
class QuickQuoteTest : public RatesTest {
protected:
    void SetUp() override
    {
        RatesTest::SetUp();
        roomType(1, QStringLiteral("1"), 4, QStringLiteral("NNNNNNN"), 1, QStringLiteral("Double"));
        roomType(2, QStringLiteral("1"), 4, QStringLiteral("NNNNNNN"), 1, QStringLiteral("Twin"));
        roomType(3, QStringLiteral("1"), 4, QStringLiteral("NNNNNNN"), 1, QStringLiteral("Loft"));
        room(1, 1, QStringLiteral("A1"));
        room(2, 2, QStringLiteral("B1"));
        room(3, 1, QStringLiteral("A2"));
        room(4, 3, QStringLiteral("C1"));
        mealPlanRate(11, 1, 1);
        mealPlanRate(15, 1, 5);
        mealPlanRate(21, 2, 1);
        rates(RateRow{});
        RateRow roomOnly;
        roomOnly.mealPlan = 5;
        // With two guests the second pax value applies to each guest: 70 × 2 = 140 daily, and 280
        // over two nights, as the first test expects for Room Only.
        roomOnly.pax = {90, 70, 50, 40, 30};
        rates(roomOnly);
        RateRow euro;
        euro.sheet = 2;
        // The same rule on this sheet gives 8 × 2 = 16 daily and 32 over two nights, the EUR32.00
        // that CurrencyOfTheChosenRateSheet looks for.
        euro.pax = {10, 8, 6, 5, 4};
        rates(euro);
        rateSheet(1, QStringLiteral("LOCAL"), QStringLiteral("ZAR"));
        rateSheet(2, QStringLiteral("EURO"), QStringLiteral("EUR"));
        rateSheet(3, QStringLiteral("NONE"), QString());
        // This preference gives the adults box its starting 2; NoRoomsAndNoDefaultGuests deletes
        // it and the box starts empty. loadPreferences must follow the insert so main reads the
        // new value.
        db().execute(QStringLiteral("insert into preference (prefcode, prefvalue) values ('DEFUSER', '2')"));
        main.loadPreferences();
        // The quote's currency is the regional settings' symbol: fixed here, whatever the machine's.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { Notation::putBack(); }
    // Every request arrives on 10 June 2024, and the nights go in as text, the way the dialog
    // receives them.
    QuoteRequest request(std::initializer_list<int> rooms, const QString& nights = QStringLiteral("2"))
    {
        QuoteRequest r;
        r.arrival = {2024, 6, 10};
        r.nightsText = nights;
        // Room 99 is in no fixture table, so its text is given here rather than asked of main.
        for (const int id : rooms)
            r.rooms << QuoteRoom{id, id == 99 ? QStringLiteral("Z9") : main.RoomName(id)};
        return r;
    }
    // Shows the dialog modally through ScriptedUi: the handler runs drive, then presses cmdExit so
    // showQuickQuote can return. scripted points at the local ScriptedUi only for this call and is
    // cleared afterwards, so it never outlives the object.
    void run(const QuoteRequest& r, std::function<void(QDialog&)> drive)
    {
        ScriptedUi ui;
        scripted = &ui;
        ui.expectModal(QStringLiteral("dlgQuickQuote"), [drive](QDialog& d) {
            drive(d);
            namedChild<QPushButton>(d, "cmdExit")->click();
            return d.result();
        });
        showQuickQuote(main, r);
        scripted = nullptr;
    }
    template <typename W> static W* get(QDialog& d, const char* name) { return namedChild<W>(d, name); }
    static QString quote(QDialog& d) { return get<QPlainTextEdit>(d, "txtRates")->toPlainText(); }
    static void click(QDialog& d, const char* name) { get<QPushButton>(d, name)->click(); }

    ScriptedUi* scripted = nullptr;
    // Matches the US English default locale set in SetUp.
    const QString cur = QStringLiteral("$");
};

TEST_F(QuickQuoteTest, RoomsGroupedByTypeInListOrderWithEveryApplicableRate)
{
    // Room 99 gets no heading. The rest are grouped by type in the order each type first appears,
    // so A1 and A2 share the Double block although B1 comes between them.
    run(request({1, 2, 99, 3, 4}), [this](QDialog& d) {  // room 99 has no room type
        EXPECT_EQ(get<QLabel>(d, "lblNights")->text(), QStringLiteral("2"));
        // The leaving date is the arrival plus the two requested nights.
        EXPECT_EQ(get<QDateEdit>(d, "dpTo")->date(), QDate(2024, 6, 12));
        EXPECT_EQ(get<QLineEdit>(d, "txtnoadults")->text(), QStringLiteral("2"));
        EXPECT_EQ(get<QComboBox>(d, "cboRateSheet")->currentText(), QStringLiteral("RACK"));
        EXPECT_EQ(quote(d), "2 x Double Available\n"
                            "  Units: A1 / A2\n"
                            "\n"
                            "    Double - Bed & Breakfast = " + cur + "320.00   (Daily " + cur + "160.00)\n"
                            "    Double - Room Only = " + cur + "280.00   (Daily " + cur + "140.00)\n"
                            "\n"
                            "1 x Twin Available\n"
                            "  Units: B1\n"
                            "\n"
                            "    Twin - Bed & Breakfast = " + cur + "0.00   (Daily " + cur + "0.00)\n"
                            "\n"
                            "1 x Loft Available\n"
                            "  Units: C1\n");
        // Fewer guests after Refresh.
        get<QLineEdit>(d, "txtnoadults")->setText(QStringLiteral("1"));
        // A child count that is not a number does not stop Refresh; the new figures are those for
        // a single guest.
        get<QLineEdit>(d, "txtchild1")->setText(QStringLiteral("x"));
        click(d, "cmdRefresh");
        EXPECT_TRUE(quote(d).contains("Bed & Breakfast = " + cur + "200.00   (Daily " + cur + "100.00)"));
    });
}

// A meal plan another program damaged leaves its rate out of the quote, named
// once however often the quote is worked out again; the rest is quoted.
TEST_F(QuickQuoteTest, ARateWhoseMealPlanCannotBeReadIsLeftOutAndNamedOnce)
{
    // Rate 15 is the Double's room-only rate; a text meal plan makes it unreadable.
    db().execute(QStringLiteral("update rtmealplan set bbmealplanid = 'five' where bbmealplanrc = 15"));
    ScriptedUi ui;
    // Expected once, although the quote is worked out twice; ui.done() at the end checks that it
    // was shown.
    ui.expectMessage(QStringLiteral("Room type Double: rate 15, whose meal plan cannot be read (not offered)"));
    ui.expectModal(QStringLiteral("dlgQuickQuote"), [](QDialog& d) {
        EXPECT_TRUE(quote(d).contains(QStringLiteral("Double - Bed & Breakfast = ")));
        EXPECT_FALSE(quote(d).contains(QStringLiteral("Room Only")));
        click(d, "cmdRefresh");
        EXPECT_TRUE(quote(d).contains(QStringLiteral("Double - Bed & Breakfast = ")));
        click(d, "cmdExit");
        return d.result();
    });
    showQuickQuote(main, request({1, 3}));
    EXPECT_TRUE(ui.done());
}

TEST_F(QuickQuoteTest, CountsNoSixteenBitNumberHoldsAreRefusedAndTheQuoteStays)
{
    run(request({1}), [this](QDialog& d) {
        const QString before = quote(d);
        // 32767 is the largest 16-bit signed value; 32768 is just past it, and the twelve-digit
        // case goes far beyond it while the Spanish language is in force.
        struct Case {
            int language;
            const char* box;
            const char* typed;
            const char* message;
        } const cases[] = {
            {1033, "txtchild1", "40000", "The number of guests must be a whole number from 0 to 32767."},
            {1033, "txtChild2", "32768", "The number of guests must be a whole number from 0 to 32767."},
            {3082, "txtChild2", "123456789012", "El número de huéspedes debe ser un número entero de 0 a 32767."},
        };
        for (const Case& c : cases) {
            // The refusal comes in the language current when Refresh is pressed.
            changeLanguage(c.language, QString());
            get<QLineEdit>(d, c.box)->setText(QString::fromLatin1(c.typed));
            scripted->expectMessage(QString::fromUtf8(c.message));
            click(d, "cmdRefresh");
            EXPECT_TRUE(scripted->done()) << c.box << " " << c.typed;
            EXPECT_EQ(quote(d), before) << c.box << " " << c.typed;
            // Resetting the box leaves each case with one bad field, so its value is the only
            // cause of the next refusal.
            get<QLineEdit>(d, c.box)->setText(QStringLiteral("0"));
        }
        get<QLineEdit>(d, "txtnoadults")->setText(QStringLiteral("2"));
        // The limit itself is accepted and a quote is produced.
        get<QLineEdit>(d, "txtchild1")->setText(QStringLiteral("32767"));
        click(d, "cmdRefresh");
        EXPECT_NE(quote(d), QString());
    });
}

// A package priced far below a cent (only another program writes such; a
// package's prices are taken as they are stored) quotes as 0.00, the daily
// figure too, beside the other rates as they stand.
TEST_F(QuickQuoteTest, PricesFarBelowACentQuoteAsZero)
{
    PackageRow nightly;
    nightly.blockAll = QStringLiteral("N");
    package(nightly);
    packageRT(31, 1, 1);
    rateCode(31, QStringLiteral("P"), 31);
    // Prices of 1e-300 round to 0.00 for the three-night total and for the daily figure.
    packageRate(1, 31, 0, {1e-300, 3e-300, 1e-300, 1e-300, 1e-300});
    run(request({1}, QStringLiteral("3")), [this](QDialog& d) {
        EXPECT_TRUE(quote(d).contains("PKG = " + cur + "0.00   (Daily " + cur + "0.00)")) << quote(d).toStdString();
        // The meal-plan rate still prices normally: 160 daily × 3 nights = 480.
        EXPECT_TRUE(quote(d).contains("Double - Bed & Breakfast = " + cur + "480.00   (Daily " + cur + "160.00)"))
            << quote(d).toStdString();
    });
}

// Pricing over a rate another program damaged is refused with the one
// damaged-value message in the chosen language, saying which value it is,
// and the quote shown stays.
TEST_F(QuickQuoteTest, ARateThatCannotBeReadIsToldWithTheDamagedValueMessage)
{
    run(request({1}), [this](QDialog& d) {
        const QString before = quote(d);
        // The damage comes after the dialog opened, so the first quote stands and only Refresh
        // meets the bad value.
        db().execute(QStringLiteral("update rates set pax2 = 'abc'"));
        for (const int language : {1033, 3082}) {
            changeLanguage(language, QString());
            // The column and table are filled into string 66021 in the current language, so the
            // expected text changes with each pass.
            const QString place = getString(66021, QString()).arg(QStringLiteral("Pax2"), QStringLiteral("rates"));
            scripted->expectMessage(place);
            click(d, "cmdRefresh");
            EXPECT_TRUE(scripted->done());
            // The guard keeps back() from running on an empty list when no message came; done()
            // has already reported that failure.
            if (!scripted->messages().empty())
                expectDamagedValueMessage(scripted->messages().back().text, place);
            EXPECT_EQ(quote(d), before);
        }
        // Puts English back before the dialog closes.
        changeLanguage(1033, QString());
    });
}

TEST_F(QuickQuoteTest, CurrencyOfTheChosenRateSheet)
{
    run(request({1}), [this](QDialog& d) {
        auto* sheets = get<QComboBox>(d, "cboRateSheet");
        // Choosing a sheet requotes at once, without Refresh.
        sheets->setCurrentIndex(sheets->findText(QStringLiteral("EURO")));
        EXPECT_TRUE(quote(d).contains(QStringLiteral("Bed & Breakfast = EUR32.00   (Daily EUR16.00)")));
        // LOCAL is in the establishment's currency and NONE has none, so both show the regional
        // symbol.
        for (const char* own : {"LOCAL", "NONE"}) {
            sheets->setCurrentIndex(sheets->findText(QLatin1String(own)));
            EXPECT_TRUE(quote(d).contains("Bed & Breakfast = " + cur + "0.00")) << own;
        }
    });
}

// Only the first character of the regional symbol goes before the amounts.
TEST_F(QuickQuoteTest, LocalCurrencyIsTheFirstCharacterOfTheRegionalSymbol)
{
    const struct {
        QLocale locale;
        const char* expected;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "Double - Bed & Breakfast = $320.00"},
                 {QLocale(QLocale::Spanish, QLocale::Spain), "Double - Bed & Breakfast = \u20AC320,00"},
                 {QLocale(QLocale::German, QLocale::Switzerland), "Double - Bed & Breakfast = C320.00"}};
    // The default locale is set before each run, so the dialog formats with it; Spain also shows
    // the decimal comma.
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        run(request({1}), [&c](QDialog& d) {
            EXPECT_TRUE(quote(d).contains(QString::fromUtf8(c.expected))) << c.expected << "\n" << quote(d).toStdString();
        });
    }
}

TEST_F(QuickQuoteTest, DatesChangeTheNightsAtOnceAndTheQuoteOnRefresh)
{
    run(request({1}), [this](QDialog& d) {
        const QString before = quote(d);
        // A new leaving date updates the nights label at once but leaves the quote until Refresh.
        get<QDateEdit>(d, "dpTo")->setDate({2024, 6, 13});
        EXPECT_EQ(get<QLabel>(d, "lblNights")->text(), QStringLiteral("3"));
        EXPECT_EQ(quote(d), before);
        click(d, "cmdRefresh");
        // Three nights: 160 × 3 = 480.
        EXPECT_TRUE(quote(d).contains("Bed & Breakfast = " + cur + "480.00"));

        // Leaving on the arrival day gives zero nights, which Refresh refuses with the same
        // message as an earlier date.
        get<QDateEdit>(d, "dpTo")->setDate({2024, 6, 10});
        EXPECT_EQ(get<QLabel>(d, "lblNights")->text(), QStringLiteral("0"));
        scripted->expectMessage(QStringLiteral("The leaving date cannot be before the arrival date."));
        click(d, "cmdRefresh");
        // A rate sheet chosen with such dates says the same and divides by nothing.
        scripted->expectMessage(QStringLiteral("The leaving date cannot be before the arrival date."));
        get<QComboBox>(d, "cboRateSheet")->setCurrentIndex(2);
        // The three-night quote from before stays in place.
        EXPECT_TRUE(quote(d).contains("480.00"));
        EXPECT_EQ(scripted->messages().back().title, QStringLiteral("Incorrect dates"));
        EXPECT_EQ(scripted->messages().back().icon, MsgIcon::Critical);
    });
}

TEST_F(QuickQuoteTest, NoRoomsAndNoDefaultGuests)
{
    // With no preferences there is no default adult count, so the box starts empty and room 1
    // prices at 0.00.
    db().execute(QStringLiteral("delete from preference"));
    main.loadPreferences();
    // An empty room list gives an empty quote.
    run(request({}), [](QDialog& d) {
        EXPECT_EQ(quote(d), QString());
        EXPECT_EQ(get<QLineEdit>(d, "txtnoadults")->text(), QString());
    });
    run(request({1}), [this](QDialog& d) {
        EXPECT_TRUE(quote(d).contains("Bed & Breakfast = " + cur + "0.00   (Daily " + cur + "0.00)"));
    });
}

TEST_F(QuickQuoteTest, CopiedTextHasTheStayTheQuoteAndTheRoomTypes)
{
    // A second child age of 0 hides the second child box, leaving only the 0-12 band.
    db().execute(QStringLiteral("update bbsetup set childage2 = 0"));
    run(request({2}), [this](QDialog& d) {
        EXPECT_TRUE(get<QLineEdit>(d, "txtChild2")->isHidden());
        EXPECT_FALSE(get<QLineEdit>(d, "txtchild1")->isHidden());
        EXPECT_EQ(get<QLabel>(d, "lblChild1")->text(), QStringLiteral("0-12"));
        scripted->expectMessage(QStringLiteral("Now paste your quote to another application."));
        click(d, "cmdCopy");
    });
    // The clipboard holds the stay, the guests, the quote, then a description of each quoted room
    // type, with CRLF line ends; Children names only the visible band.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Arrival: Mon 10 June 2024\r\n"
              "Leaving: Wed 12 June 2024\r\n"
              "No. Nights: 2\r\n"
              "\r\n"
              "Adults: 2\r\n"
              "Children (0-12): 0\r\n"
              "\r\n"
              "1 x Twin Available\r\n"
              "  Units: B1\r\n"
              "\r\n"
              "    Twin - Bed & Breakfast = " + cur + "0.00   (Daily " + cur + "0.00)\r\n"
              "\r\n"
              "\r\n"
              "Room Type Description(s):-\r\n"
              "\r\n"
              "* Twin\r\n"
              "Description of type 2\r\n");
}

TEST_F(QuickQuoteTest, RequestFromTheSelectedRowsOfARoomList)
{
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    for (const int id : {1, 2, 3}) {
        auto* item = new QListWidgetItem(main.RoomName(id), &list);
        item->setData(Qt::UserRole, id);
    }
    // Rows are selected out of order, yet the request lists them in list order, each with its
    // UserRole id and its row text.
    list.item(2)->setSelected(true);
    list.item(0)->setSelected(true);
    const QuoteRequest r = quoteRequest({2024, 6, 10}, QStringLiteral("4"), list);
    EXPECT_EQ(r.arrival, QDate(2024, 6, 10));
    EXPECT_EQ(r.nightsText, QStringLiteral("4"));
    ASSERT_EQ(r.rooms.size(), 2);
    EXPECT_EQ(r.rooms[0].BBRoomID, 1);
    EXPECT_EQ(r.rooms[0].text, QStringLiteral("A1"));
    EXPECT_EQ(r.rooms[1].BBRoomID, 3);
}

TEST_F(QuickQuoteTest, CaptionsFollowTheLanguage)
{
    run(request({1}), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Quick Quote"));
        // A language notice retitles the open dialog; the child age band is no caption and stays
        // 0-12.
        LanguageNotifier::instance().notify(3082, languageName(3082));
        EXPECT_EQ(d.windowTitle(), getString(1638, QString()));
        EXPECT_EQ(get<QPushButton>(d, "cmdExit")->text(), QStringLiteral("&Salir"));
        EXPECT_EQ(get<QLabel>(d, "lblChild1")->text(), QStringLiteral("0-12"));
        // Switching back restores the English captions.
        LanguageNotifier::instance().notify(1033, languageName(1033));
        EXPECT_EQ(get<QPushButton>(d, "cmdExit")->text(), QStringLiteral("&Exit"));
    });
}

} // namespace
