/*
 * Drives the nightly-rates dialog that viewRates::initialise shows modally over a booking's rooms
 * and nights. ScriptedUi runs each test's steps on the open dialog and answers the messages the
 * test expects. The fixture stores one booking of three nights in two rooms, with its nights in
 * dailyrate. Each test may alter or damage rows, then opens the dialog and works its grid,
 * buttons, rate-sheet box and exchange-rate box. Afterwards it reads back dailyrate, audit,
 * booking and guest, so that a price typed, copied forward or recalculated is checked as shown, as
 * totalled and as stored by OK.
 */
#include "RatesFixture.h"

#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "platform/DbError.h"
#include "rates/viewRates.h"
#include "support/NamedChild.h"
#include "support/Notation.h"
#include "support/ScriptedUi.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

namespace {

// Booking 1, 10 to 13 June 2024 (3 nights), on rate sheet 0: room 1 with two
// adults on rate 11, room 2 with one adult and a child on manual rates.
class NightlyRatesTest : public RatesTest {
protected:
    void SetUp() override
    {
        RatesTest::SetUp();
        roomType(1);
        room(1, 1, QStringLiteral("Rose"));
        room(2, 1, QStringLiteral("Lily"));
        mealPlanRate(11, 1, 1);
        rates(RateRow{});
        RateRow sheet1;
        sheet1.sheet = 1;
        // With two adults on sheet 1, Rose recalculates to 2 × 250 = 500.00 a night, as
        // RecalculationAsksFirst checks.
        sheet1.pax = {300, 250, 200, 150, 100};
        rates(sheet1);
        rateSheet(1, QStringLiteral("AGENT"), QStringLiteral("ZAR"));
        // The guest rows put two adults on rate 11 in Rose, and one adult and one child on rate 0
        // in Lily; Refresh Rates prices Lily's rate 0 at 0.00.
        db().execute(QStringLiteral("insert into booking (bbbookingid, fromdate, todate, status, bbratesheetid) "
                                    "values (1, ?, ?, 'C', 0)"),
                     {first, first.addDays(3)});
        db().execute(QStringLiteral("insert into guest (bbbookingid, bbroomid, noadults, child1, bbrateid) values "
                                    "(1, 1, 2, 0, 11), (1, 2, 1, 1, 0)"));
        // Rose at 3 × 100 plus Lily at 50 + 51 + 52 gives the 453.00 that tests expect after a
        // step that must change nothing.
        for (int n = 0; n < 3; ++n) {
            storeNight(n, 1, 100);
            storeNight(n, 2, 50 + n);
        }
    }
    // Restores what Notation::use changed, so that each test starts from the same language and
    // notation.
    void TearDown() override { Notation::putBack(); }
    // Inserts without checking for a row already there, which is how the first test gets a
    // duplicate night.
    void storeNight(int n, int room, double rate)
    {
        db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                    "values (?, 1, ?, ?)"),
                     {first.addDays(n), room, rate});
    }
    // Lists booking 1's nights as day, room and rate, ordered by room and then date; arg(double)
    // drops trailing zeros, so 100.0 reads "100" and 0.12 stays "0.12".
    QStringList storedNights()
    {
        QStringList rows;
        for (Recordset rs = db().query(QStringLiteral("select caldate, bbroomid, roomrate from dailyrate "
                                                      "where bbbookingid = 1 order by bbroomid, caldate"));
             !rs.eof(); rs.moveNext())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(rs.getDate(QStringLiteral("caldate")).date().day())
                        .arg(rs.getInt(QStringLiteral("bbroomid")))
                        .arg(rs.getDouble(QStringLiteral("roomrate")));
        return rows;
    }
    // Reads the notes in insertion order, so the expected lists below also fix the order in which
    // OK writes them.
    QStringList auditNotes()
    {
        QStringList notes;
        for (Recordset rs = db().query(QStringLiteral("select notes from audit order by rowid")); !rs.eof();
             rs.moveNext())
            notes << rs.getText(QStringLiteral("notes"));
        return notes;
    }
    // Opens the dialog on the booking and hands it to drive.
    viewRates open(ScriptedUi& ui, std::function<void(QDialog&)> drive, qint32 sheet = 0)
    {
        // Every drive given here ends by clicking OK or Cancel, and the dialog's result after that
        // is returned as the modal result.
        ui.expectModal(QStringLiteral("dlgRates"), [drive](QDialog& d) {
            drive(d);
            return d.result();
        });
        viewRates v;
        // The last night passed is 12 June, so the grid has three night columns (2 to 4) after the
        // hidden column 0 and the Rooms column 1.
        v.initialise(main, 1, first, first.addDays(2), sheet);
        return v;
    }
    static QTableWidget& grid(QDialog& d) { return *namedChild<QTableWidget>(d, "gdRates"); }
    static QString cell(QDialog& d, int row, int column) { return grid(d).item(row, column)->text(); }
    static QString total(QDialog& d) { return namedChild<QLabel>(d, "lblTotal")->text(); }
    static void click(QDialog& d, const char* name) { namedChild<QPushButton>(d, name)->click(); }
    // Setting an item's text is what the dialog validates and reformats, as the messages and
    // reformatted cells after each type show.
    static void type(QDialog& d, int row, int column, const QString& text) { grid(d).item(row, column)->setText(text); }

    // Monday 10 June 2024, the first night; every date in these tests is counted from it.
    const QDate first{2024, 6, 10};
};

TEST_F(NightlyRatesTest, OpeningShowsRoomsByNightsAndDropsDuplicateNights)
{
    // The extra 999 row for 11 June must not show: cell (0, 3) still reads 100.00.
    storeNight(1, 1, 999);                     // a second row for night 2 of room 1
    // Lily then has no row for 12 June, which shows as 0.00 and brings the total to 300 + 50 + 51
    // = 401.00.
    db().execute(QStringLiteral("delete from dailyrate where bbroomid = 2 and caldate like '2024-06-12%'"));
    ScriptedUi ui;
    const viewRates v = open(ui, [](QDialog& d) {
        QTableWidget& g = grid(d);
        EXPECT_EQ(g.rowCount(), 2);
        EXPECT_EQ(g.columnCount(), 5);
        EXPECT_TRUE(g.isColumnHidden(0));
        EXPECT_EQ(g.horizontalHeaderItem(1)->text(), QStringLiteral("Rooms"));
        EXPECT_EQ(g.horizontalHeaderItem(2)->text(), QStringLiteral("Jun\nMon 10"));
        EXPECT_EQ(cell(d, 0, 1), QStringLiteral("Rose\n2 Adults, 0 Children"));
        EXPECT_EQ(cell(d, 1, 1), QStringLiteral("Lily\n1 Adult, 1 Child"));
        EXPECT_EQ(cell(d, 0, 3), QStringLiteral("100.00"));
        EXPECT_EQ(cell(d, 1, 4), QStringLiteral("0.00"));
        EXPECT_EQ(total(d), QStringLiteral("401.00"));
        EXPECT_FALSE(g.item(0, 1)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(g.item(0, 2)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(namedChild<QLabel>(d, "lblCurrency")->isHidden());
        click(d, "cmdCancel");
    });
    EXPECT_FALSE(v.OK);
    // Even after Cancel, the listing holds a single row for Rose's 11 June, at 100 and not 999,
    // and Lily still has no 12 June.
    EXPECT_EQ(storedNights(), (QStringList{"10 1 100", "11 1 100", "12 1 100", "10 2 50", "11 2 51"}));
}

TEST_F(NightlyRatesTest, CopyForwardFromTheCurrentNightOnly)
{
    ScriptedUi ui;
    open(ui, [&ui](QDialog& d) {
        QTableWidget& g = grid(d);
        // None of these three presses has a night to copy forward, so the total stays at 453.00.
        click(d, "cmdCopyRight");  // no current cell
        g.setCurrentCell(0, 1);
        click(d, "cmdCopyRight");  // the Rooms column
        g.setCurrentCell(1, 4);
        click(d, "cmdCopyRight");  // the last night
        EXPECT_EQ(total(d), QStringLiteral("453.00"));
        // In English "," groups thousands: "120,5" is no number and changes nothing.
        ui.expectMessage(QStringLiteral("Please enter a valid amount."));
        type(d, 0, 2, QStringLiteral("120,5"));
        // The refused text puts back the price shown before rather than leaving the typed text in
        // the cell.
        EXPECT_EQ(cell(d, 0, 2), QStringLiteral("100.00"));
        type(d, 0, 2, QStringLiteral("120.5"));
        EXPECT_EQ(cell(d, 0, 2), QStringLiteral("120.50"));
        EXPECT_EQ(total(d), QStringLiteral("473.50"));
        g.setCurrentCell(0, 2);
        // Copying from 10 June fills 11 and 12 June of Rose only: 3 × 120.50 + 153 = 514.50, with
        // Lily unchanged.
        click(d, "cmdCopyRight");
        EXPECT_EQ(cell(d, 0, 3), QStringLiteral("120.50"));
        EXPECT_EQ(cell(d, 0, 4), QStringLiteral("120.50"));
        EXPECT_EQ(cell(d, 1, 2), QStringLiteral("50.00"));
        EXPECT_EQ(total(d), QStringLiteral("514.50"));
        click(d, "cmdCancel");
    });
}

TEST_F(NightlyRatesTest, RecalculationAsksFirstAndCancelKeepsTheDatabase)
{
    ScriptedUi ui;
    open(ui, [&ui](QDialog& d) {
        // No leaves every price as loaded; Yes recalculates Rose to 160.00 a night and leaves
        // Lily, on rate 0, at 0.00, which gives 480.00.
        ui.expectMessage(QStringLiteral("Are you sure you want to refresh the rates?"), MsgAnswer::No);
        click(d, "cmdRefresh");
        EXPECT_EQ(total(d), QStringLiteral("453.00"));
        ui.expectMessage(QStringLiteral("Are you sure you want to refresh the rates?"), MsgAnswer::Yes);
        click(d, "cmdRefresh");
        EXPECT_EQ(cell(d, 0, 2), QStringLiteral("160.00"));
        EXPECT_EQ(cell(d, 1, 3), QStringLiteral("0.00"));  // manual rates
        EXPECT_EQ(total(d), QStringLiteral("480.00"));
        // A new rate sheet asks again; No keeps the prices.
        ui.expectMessage(QStringLiteral("recalculate rates based on the new rate sheet"), MsgAnswer::No);
        // After No the grid keeps 480.00 even though sheet 1 is now chosen.
        namedChild<QComboBox>(d, "cboRateSheet")->setCurrentIndex(1);
        EXPECT_EQ(total(d), QStringLiteral("480.00"));
        ui.expectMessage(QStringLiteral("recalculate rates based on the new rate sheet"), MsgAnswer::Yes);
        namedChild<QComboBox>(d, "cboRateSheet")->setCurrentIndex(0);
        ui.expectMessage(QStringLiteral("recalculate rates based on the new rate sheet"), MsgAnswer::Yes);
        namedChild<QComboBox>(d, "cboRateSheet")->setCurrentIndex(1);
        // Returning to sheet 0 and then to sheet 1, answering Yes each time, prices Rose at sheet
        // 1's 2 × 250 = 500.00.
        EXPECT_EQ(cell(d, 0, 2), QStringLiteral("500.00"));
        click(d, "cmdCancel");
    });
    // None of this reached the database: the nights are as stored, and no audit note was written.
    EXPECT_EQ(storedNights(), (QStringList{"10 1 100", "11 1 100", "12 1 100", "10 2 50", "11 2 51", "12 2 52"}));
    EXPECT_TRUE(auditNotes().isEmpty());
}

TEST_F(NightlyRatesTest, SavingRewritesEveryNightAndAuditsAgainstTheLoadedPrices)
{
    // Lily has no row for 12 June before opening; OK must still write one for it, at 0.
    db().execute(QStringLiteral("delete from dailyrate where bbroomid = 2 and caldate like '2024-06-12%'"));
    ScriptedUi ui;
    const viewRates v = open(ui, [&ui](QDialog& d) {
        type(d, 0, 2, QStringLiteral("150"));
        // 100.004 is stored as 100, equal to the loaded price, so no audit note is written for 11
        // June.
        type(d, 0, 3, QStringLiteral("100.004"));
        // 0.125 is stored as 0.12, the half going to the even cent.
        type(d, 1, 2, QStringLiteral("0.125"));
        // Answering No keeps the typed prices, so only the booking's sheet changes.
        ui.expectMessage(QStringLiteral("new rate sheet"), MsgAnswer::No);
        namedChild<QComboBox>(d, "cboRateSheet")->setCurrentIndex(1);
        click(d, "cmdOK");
    });
    EXPECT_TRUE(v.OK);
    EXPECT_EQ(v.BBRateSheetID, 1);
    EXPECT_EQ(storedNights(),
              (QStringList{"10 1 150", "11 1 100", "12 1 100", "10 2 0.12", "11 2 51", "12 2 0"}));
    const QString night10 = shortDateText(first);
    // The sheet change is noted first, then each night whose stored cents differ from the loaded
    // price; Lily's 12 June, shown as 0.00 and stored as 0, gets no note.
    EXPECT_EQ(auditNotes(), (QStringList{
                                "Ratesheet Change: From ID 0 to 1 (Booking ID 1)",
                                "Booking (ID 1) Rate Change: " + night10 + " - Rose (1) (From 100.00 to 150.00)",
                                "Booking (ID 1) Rate Change: " + night10 + " - Lily (2) (From 50.00 to 0.12)",
                            }));
    EXPECT_EQ(db().scalar(QStringLiteral("select bbratesheetid from booking where bbbookingid = 1")).toInt(), 1);

    // Saving again without a change rewrites the nights and audits nothing.
    ScriptedUi again;
    // Opened on sheet 1, now stored; OK with nothing typed still rewrites the six rows but adds no
    // audit note.
    const viewRates w = open(again, [](QDialog& d) { click(d, "cmdOK"); }, 1);
    EXPECT_TRUE(w.OK);
    EXPECT_EQ(auditNotes().size(), 3);
    EXPECT_EQ(storedNights().size(), 6);
}

// A price with a third decimal, typed, copied forward or worked out by the
// engine, adds up in the total as the cents OK stores for it.
TEST_F(NightlyRatesTest, TheTotalIsWhatOKStores)
{
    // Two adults at 25 and a child at 10.7 % of that: 52.675 a night.
    RateRow thirdDecimal;
    // Sheet 2 gives each of Rose's two adults 25 and a P child band at 10.7 %, and Rose is given
    // one such child below.
    thirdDecimal.sheet = 2;
    thirdDecimal.pax = {25, 25, 20, 20, 20};
    thirdDecimal.flag1 = QStringLiteral("P");
    thirdDecimal.child1 = 10.7;
    rates(thirdDecimal);
    db().execute(QStringLiteral("update guest set child1 = 1 where bbroomid = 1"));
    rateSheet(2, QStringLiteral("HALF"), QStringLiteral("ZAR"));
    // Sums the stored prices with the exact_sum SQL function and formats the sum as a typed
    // amount, so that it can be compared with the total label.
    const auto storedTotal = [this] {
        return formatTypedAmount(
            db().scalar(QStringLiteral("select exact_sum(roomrate) from dailyrate where bbbookingid = 1")).toDouble());
    };
    struct Path {
        const char* what;
        std::function<void(QDialog&, ScriptedUi&)> change;
        int row;  // whose last night shows cell
        const char* cell;
        const char* total;
    } const paths[] = {
        {"typed",
         [](QDialog& d, ScriptedUi&) {
             // Lily at 2.675 shows 2.68, so the total is 3 × 50 + 3 × 2.68 = 158.04, not 3 × 2.675
             // rounded (158.03).
             for (int column = 2; column < 5; ++column) {
                 type(d, 0, column, QStringLiteral("50"));
                 type(d, 1, column, QStringLiteral("2.675"));
             }
         },
         1, "2.68", "158.04"},
        {"copied forward",
         [](QDialog& d, ScriptedUi&) {
             // 0.004 shows as 0.00 and is copied forward as 0.00; Rose keeps the 50 a night that
             // the typed path saved, so the total is 150.00.
             type(d, 1, 2, QStringLiteral("0.004"));
             grid(d).setCurrentCell(1, 2);
             click(d, "cmdCopyRight");
         },
         1, "0.00", "150.00"},
        {"recalculated",
         [](QDialog& d, ScriptedUi& ui) {
             // With Yes, sheet 2 prices Rose at 52.675 a night, shown and summed as 52.68, while
             // Lily on rate 0 gets 0.00: 3 × 52.68 = 158.04.
             ui.expectMessage(QStringLiteral("new rate sheet"), MsgAnswer::Yes);
             QComboBox& sheets = *namedChild<QComboBox>(d, "cboRateSheet");
             sheets.setCurrentIndex(sheets.findData(2));
         },
         0, "52.68", "158.04"},
    };
    // The paths run in turn on the same database, each opening on what the previous path's OK
    // stored.
    for (const Path& p : paths) {
        SCOPED_TRACE(p.what);
        ScriptedUi ui;
        const viewRates v = open(ui, [&](QDialog& d) {
            p.change(d, ui);
            EXPECT_EQ(cell(d, p.row, 4), QLatin1String(p.cell));
            EXPECT_EQ(total(d), QLatin1String(p.total));
            click(d, "cmdOK");
        });
        EXPECT_TRUE(v.OK);
        EXPECT_EQ(storedTotal(), QLatin1String(p.total));
    }
}

TEST_F(NightlyRatesTest, CurrencyOfAForeignRateSheet)
{
    // A second sheet in EUR makes the currency label and exchange-rate box show, even while the
    // booking is still on sheet 0 in ZAR.
    rateSheet(2, QStringLiteral("EURO"), QStringLiteral("EUR"));
    auto bookingCurrency = [this] {
        const Recordset rs = db().query(QStringLiteral("select currencycode, exchangerate from booking"));
        return rs.getText(QStringLiteral("currencycode")) + QLatin1Char(' ')
            + QString::number(rs.getDouble(QStringLiteral("exchangerate")));
    };
    auto label = [](QDialog& d) { return namedChild<QLabel>(d, "lblCurrency"); };
    auto rate = [](QDialog& d) { return namedChild<QLineEdit>(d, "txtExchangeRate"); };
    {
        ScriptedUi ui;
        open(ui, [&](QDialog& d) {
            EXPECT_FALSE(label(d)->isHidden());
            EXPECT_EQ(label(d)->text(), QStringLiteral("ZAR"));
            EXPECT_EQ(rate(d)->text(), QStringLiteral("1"));
            ui.expectMessage(QStringLiteral("new rate sheet"), MsgAnswer::No);
            namedChild<QComboBox>(d, "cboRateSheet")->setCurrentIndex(2);
            // Switching to the EUR sheet changes the label only; the box keeps the rate 1.
            EXPECT_EQ(label(d)->text(), QStringLiteral("EUR"));
            EXPECT_EQ(rate(d)->text(), QStringLiteral("1"));
            // A foreign currency without a rate to convert by is not saved.
            rate(d)->setText(QString());
            ui.expectMessage(QStringLiteral("Enter an exchange rate for this booking."));
            click(d, "cmdOK");
            EXPECT_EQ(d.result(), QDialog::Rejected);
            // "1,234.5" is read with its group separator, never as 1.234.
            rate(d)->setText(QStringLiteral("19,5"));
            // In "19,5" the comma cannot be a thousands group, so OK is refused just as for an
            // empty box.
            ui.expectMessage(QStringLiteral("Enter an exchange rate for this booking."));
            click(d, "cmdOK");
            EXPECT_EQ(d.result(), QDialog::Rejected);
            // Read as 1219.5 and stored with the EUR code.
            rate(d)->setText(QStringLiteral("1,219.5"));
            click(d, "cmdOK");
        });
    }
    EXPECT_EQ(bookingCurrency(), QStringLiteral("EUR 1219.5"));
    {
        ScriptedUi ui;
        open(ui, [&](QDialog& d) {
            EXPECT_EQ(label(d)->text(), QStringLiteral("EUR"));
            // Reopened on sheet 2, the box shows the stored rate without grouping.
            EXPECT_EQ(rate(d)->text(), QStringLiteral("1219.5"));
            ui.expectMessage(QStringLiteral("new rate sheet"), MsgAnswer::No);
            namedChild<QComboBox>(d, "cboRateSheet")->setCurrentIndex(0);
            EXPECT_EQ(label(d)->text(), QStringLiteral("ZAR"));
            click(d, "cmdOK");
        }, 2);
    }
    // Back in the establishment's own currency: its code at the rate of 1.
    EXPECT_EQ(bookingCurrency(), QStringLiteral("ZAR 1"));
    // Without foreign rate sheets the currency stays hidden: the own currency at 1.
    db().execute(QStringLiteral("update booking set currencycode = 'EUR', exchangerate = 20"));
    db().execute(QStringLiteral("delete from ratesheet where bbratesheetid = 2"));
    ScriptedUi ui;
    open(ui, [&](QDialog& d) {
        EXPECT_TRUE(label(d)->isHidden());
        click(d, "cmdOK");
    });
    EXPECT_EQ(bookingCurrency(), QStringLiteral("ZAR 1"));
}

TEST_F(NightlyRatesTest, APriceAndTheExchangeRateAreReadInTheProgramsNotationWhateverTheSystems)
{
    // The same text typed over the first night's price and into the exchange
    // rate: a group after a leading 0 is no group, and a text neither notation
    // reads is refused with the old figure kept.
    rateSheet(2, QStringLiteral("EURO"), QStringLiteral("EUR"));
    // language and system set the program's language and the system's locale name; typed goes into
    // both the price and the exchange rate; read is the number both should store, or none when the
    // text is refused.
    struct Case {
        int language;
        const char* system;
        const char* typed;
        const char* opened;
        const char* cell;
        const char* total;
        std::optional<double> read;
    } const cases[] = {
        {3082, "en_US", "0.850", "100,00", "0,85", "353,85", 0.85},
        {3082, "en_US", "1.234,5", "100,00", "1234,50", "1587,50", 1234.5},
        {3082, "en_US", "1e3", "100,00", "100,00", "453,00", std::nullopt},
        {1033, "de_DE", "0.850", "100.00", "0.85", "353.85", 0.85},
        {1033, "de_DE", "0,850", "100.00", "100.00", "453.00", std::nullopt},
    };
    // In the first case, 0.850 is read as 0.85 and shown as 0,85 in the Spanish notation, and the
    // total is 0.85 + 200 + 153 = 353,85; in the second, 1234.5 gives 1587,50.
    for (const auto& c : cases) {
        SCOPED_TRACE(Notation::use(c.language, c.system, c.typed));
        const bool spanish = c.language == 3082;
        // The booking as the window is opened on it: rack rates, the establishment's currency.
        db().execute(QStringLiteral("update booking set currencycode = 'ZAR', exchangerate = 1, bbratesheetid = 0"));
        db().execute(QStringLiteral("update dailyrate set roomrate = 100 where bbroomid = 1"));
        ScriptedUi ui;
        const viewRates v = open(ui, [&](QDialog& d) {
            EXPECT_EQ(cell(d, 0, 2), QLatin1String(c.opened));
            if (!c.read)
                ui.expectMessage(spanish ? QStringLiteral("Escriba un importe válido.")
                                         : QStringLiteral("Please enter a valid amount."));
            type(d, 0, 2, QString::fromLatin1(c.typed));
            EXPECT_EQ(cell(d, 0, 2), QLatin1String(c.cell));
            EXPECT_EQ(total(d), QLatin1String(c.total));
            ui.expectMessage(spanish ? QStringLiteral("nuevo tarifario") : QStringLiteral("new rate sheet"), MsgAnswer::No);
            namedChild<QComboBox>(d, "cboRateSheet")->setCurrentIndex(2);
            // The same text goes into the exchange rate after the switch to the EUR sheet, so one
            // case checks both readings.
            namedChild<QLineEdit>(d, "txtExchangeRate")->setText(QString::fromLatin1(c.typed));
            if (!c.read)
                ui.expectMessage(spanish ? QStringLiteral("Introduzca un tipo de cambio para esta reserva.")
                                         : QStringLiteral("Enter an exchange rate for this booking."));
            click(d, "cmdOK");
            // A refused case leaves the dialog open after OK's message; Cancel closes it, so ZAR,
            // 1 and 100 stay stored.
            if (!c.read)
                click(d, "cmdCancel");
        });
        // An accepted case stores the same read number twice, as the price of 10 June and as the
        // EUR exchange rate.
        EXPECT_EQ(v.OK, c.read.has_value());
        const Recordset rs = db().query(QStringLiteral("select currencycode, exchangerate from booking"));
        EXPECT_EQ(rs.getText(QStringLiteral("currencycode")), c.read ? QStringLiteral("EUR") : QStringLiteral("ZAR"));
        EXPECT_EQ(rs.getDouble(QStringLiteral("exchangerate")), c.read.value_or(1));
        EXPECT_EQ(db().scalar(QStringLiteral("select roomrate from dailyrate where bbroomid = 1 "
                                             "and caldate like '2024-06-10%'"))
                      .toDouble(),
                  c.read.value_or(100));
    }
}

TEST_F(NightlyRatesTest, BrokenRateDataIsReportedAndTheDialogStaysUsable)
{
    // Two long-stay rows for type 1 on sheet 0, which LongStay refuses to load, just as two rows
    // for one type fail in LongStayTest.
    longStay(1, 0, 1, {2, 0, 0}, {10, 0, 0});
    longStay(2, 0, 1, {3, 0, 0}, {20, 0, 0});
    ScriptedUi ui;
    const viewRates v = open(ui, [&ui](QDialog& d) {
        ui.expectMessage(QStringLiteral("refresh the rates"), MsgAnswer::Yes);
        ui.expectMessage(QStringLiteral("Two long-stay discounts"));
        click(d, "cmdRefresh");
        // After the error the grid draws again and keeps the prices it had, 453.00, and OK still
        // saves.
        EXPECT_TRUE(grid(d).updatesEnabled());
        EXPECT_EQ(total(d), QStringLiteral("453.00"));
        click(d, "cmdOK");
    });
    EXPECT_TRUE(v.OK);
}

// A night of Rose whose stored price or date another program damaged: the
// window opens and names it once; a price that cannot be read is an empty
// cell, left out of the total, not copied forward, and OK refuses while it is
// empty; what the person types is stored with the other nights as one whole,
// readable set, the damaged row gone.
TEST_F(NightlyRatesTest, OpensOverADamagedNightAndStoresWhatIsTyped)
{
    // The 11 June night that each case damages; its date text appears in the message and in the
    // audit note.
    const QString night11 = shortDateText(first.addDays(1));
    struct Case {
        const char* set;
        QString named;
        bool priceUnread;
    } const cases[] = {
        {"roomrate = 'abc'", "Rose: the price of the night of " + night11, true},
        {"roomrate = 1e999", "Rose: the price of the night of " + night11, true},
        {"roomrate = X'00'", "Rose: the price of the night of " + night11, true},
        {"caldate = 'abc'", QStringLiteral("Rose: a stored night whose date cannot be read"), false},
        {"bbroomid = 'abc'", QStringLiteral("A stored night whose room or date cannot be read"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Audit is cleared as well, so that each case's notes are compared on their own.
        db().execute(QStringLiteral("delete from dailyrate"));
        db().execute(QStringLiteral("delete from audit"));
        for (int n = 0; n < 3; ++n) {
            storeNight(n, 1, 100);
            storeNight(n, 2, 50 + n);
        }
        // Damages Rose's 11 June row: a text, an overflowing number or a blob in the price, or a
        // text in the date or the room key.
        db().execute(QStringLiteral("update dailyrate set %1 where bbroomid = 1 and caldate like '2024-06-11%'")
                         .arg(QLatin1String(c.set)));
        ScriptedUi ui;
        ui.expectMessage(c.named);
        const viewRates v = open(ui, [&](QDialog& d) {
            if (c.priceUnread) {
                // An unreadable price shows as an empty cell and blanks the total rather than
                // counting the night as 0.
                EXPECT_TRUE(cell(d, 0, 3).isEmpty());
                EXPECT_TRUE(total(d).isEmpty());
                grid(d).setCurrentCell(0, 3);
                // Copying forward from the empty cell leaves 12 June at 100.00.
                click(d, "cmdCopyRight");
                EXPECT_EQ(cell(d, 0, 4), QStringLiteral("100.00"));
                ui.expectMessage(QStringLiteral("Type a price for every night shown empty"));
                grid(d).setCurrentCell(1, 1);
                // The current cell is moved away first, so the checks below prove that the refused
                // OK moved it to the empty night.
                click(d, "cmdOK");
                EXPECT_EQ(d.result(), QDialog::Rejected);
                EXPECT_TRUE(ui.messages().back().text.contains(QStringLiteral("cannot be read as what it should be")));
                // The night to fill in is the current cell.
                EXPECT_EQ(grid(d).currentRow(), 0);
                EXPECT_EQ(grid(d).currentColumn(), 3);
            } else {
                // No price is read for that night: it shows 0, as a night without a row.
                EXPECT_EQ(cell(d, 0, 3), QStringLiteral("0.00"));
                EXPECT_EQ(total(d), QStringLiteral("353.00"));
            }
            // Typing 120 over 11 June makes the total 200 + 120 + 153 = 473.00 in every case.
            type(d, 0, 3, QStringLiteral("120"));
            EXPECT_EQ(total(d), QStringLiteral("473.00"));
            click(d, "cmdOK");
        });
        EXPECT_TRUE(v.OK);
        // The damaged row is gone and 11 June is stored once, at 120, even when the damaged value
        // was the room key.
        EXPECT_EQ(storedNights(), (QStringList{"10 1 100", "11 1 120", "12 1 100", "10 2 50", "11 2 51", "12 2 52"}));
        // The note's from-value is the wording for an unread price, or 0.00 for a night that
        // showed 0.
        EXPECT_EQ(auditNotes(), QStringList{"Booking (ID 1) Rate Change: " + night11 + " - Rose (1) (From " +
                                            (c.priceUnread ? QStringLiteral("a price that could not be read")
                                                           : QStringLiteral("0.00")) +
                                            " to 120.00)"});
    }
}

// Lily's adults, children or rate code damaged by another program: the
// window opens, a count is shown empty and named once, Refresh Rates prices
// Rose and leaves Lily's nights as they are, saying why, and what is typed
// is stored; the damaged value is left as stored.
TEST_F(NightlyRatesTest, ACountOrRateCodeThatCannotBeReadLeavesThatRoomToBeTyped)
{
    struct Case {
        const char* set;
        bool shownEmpty; // a count, shown in the room's text; the rate code is not shown
        const char* roomText;
    } const cases[] = {
        {"noadults = 'abc'", true, "Lily\n Adults, 1 Child"},
        {"noadults = 1e999", true, "Lily\n Adults, 1 Child"},
        {"child1 = ''", true, "Lily\n1 Adult,  Children"},
        {"child2 = X'00'", true, "Lily\n1 Adult,  Children"},
        {"bbrateid = 'abc'", false, "Lily\n1 Adult, 1 Child"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        db().execute(QStringLiteral("delete from dailyrate"));
        for (int n = 0; n < 3; ++n) {
            storeNight(n, 1, 100);
            storeNight(n, 2, 50 + n);
        }
        // Lily is reset to one adult, one child, no band 2 child and rate 0 before each case
        // damages one of these.
        db().execute(QStringLiteral("update guest set noadults = 1, child1 = 1, child2 = 0, bbrateid = 0 "
                                    "where bbroomid = 2"));
        db().execute(QStringLiteral("update guest set %1 where bbroomid = 2").arg(QLatin1String(c.set)));
        // The four values as SQL literals via quote(), so that after OK the damaged value can be
        // shown to be left as stored.
        const QString damaged =
            db().scalar(QStringLiteral("select quote(noadults) || quote(child1) || quote(child2) || quote(bbrateid) "
                                       "from guest where bbroomid = 2"))
                .toString();
        ScriptedUi ui;
        // A damaged count is named once as the dialog opens; a damaged rate code is not named,
        // because it is not shown.
        if (c.shownEmpty)
            ui.expectMessage(QStringLiteral("Lily: the number of adults or children (Refresh Rates does not price "
                                            "this room)"));
        const viewRates v = open(ui, [&](QDialog& d) {
            // The unread count is left out of the room text, leaving a gap where its number would
            // be.
            EXPECT_EQ(cell(d, 1, 1), QString::fromUtf8(c.roomText));
            ui.expectMessage(QStringLiteral("refresh the rates"), MsgAnswer::Yes);
            ui.expectMessage(QStringLiteral("Refresh Rates did not price Lily: type the prices of its nights."));
            // Refresh prices Rose at 160.00 and leaves Lily's 50.00 in place, and the last message
            // shown also names the value that cannot be read.
            click(d, "cmdRefresh");
            EXPECT_TRUE(ui.messages().back().text.contains(QStringLiteral("cannot be read as what it should be")));
            EXPECT_EQ(cell(d, 0, 2), QStringLiteral("160.00"));
            EXPECT_EQ(cell(d, 1, 2), QStringLiteral("50.00"));
            type(d, 1, 2, QStringLiteral("55"));
            click(d, "cmdOK");
        });
        EXPECT_TRUE(v.OK);
        // OK stores Rose's recalculated 160 for all three nights, and Lily's typed 55 beside her
        // other nights as loaded.
        EXPECT_EQ(storedNights(), (QStringList{"10 1 160", "11 1 160", "12 1 160", "10 2 55", "11 2 51", "12 2 52"}));
        EXPECT_EQ(db().scalar(QStringLiteral("select quote(noadults) || quote(child1) || quote(child2) || "
                                             "quote(bbrateid) from guest where bbroomid = 2"))
                      .toString(),
                  damaged);
    }
}

// OK writes the nights and what the booking is priced in (its rate sheet,
// currency and exchange rate) alone: a value of the booking it does not show,
// damaged by another program, stops nothing and is left as stored. An
// exchange rate that cannot be read is shown empty and named once, and OK
// stores the one typed.
TEST_F(NightlyRatesTest, OKWritesOnlyWhatTheBookingIsPricedIn)
{
    rateSheet(2, QStringLiteral("EURO"), QStringLiteral("EUR"));
    struct Case {
        const char* set;
        const char* column;
        const char* named;    // nullptr: nothing the window shows
        const char* rateTyped; // nullptr: the box is left as shown
        const char* stored;   // currency and exchange rate after OK
    } const cases[] = {
        {"deposit = 'abc'", "deposit", nullptr, nullptr, "'ZAR'1.0"},
        {"bookingdate = 'abc'", "bookingdate", nullptr, nullptr, "'ZAR'1.0"},
        {"madeby = X'00'", "madeby", nullptr, nullptr, "'ZAR'1.0"},
        {"agentcomm = 1e999", "agentcomm", nullptr, nullptr, "'ZAR'1.0"},
        {"reserveduntil = ''", "reserveduntil", nullptr, nullptr, "'ZAR'1.0"},
        {"bbaccountid = 'abc'", "bbaccountid", nullptr, nullptr, "'ZAR'1.0"},
        {"currencycode = 'EUR', exchangerate = 'abc'", "bookingid", "The booking's exchange rate", "19.5",
         "'EUR'19.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Resets the columns that the cases damage, and bookingid, which the exchange-rate case
        // compares, so each case starts from readable values.
        db().execute(QStringLiteral("update booking set bookingid = 0, bookingdate = '2024-01-01 00:00:00', madeby = 0, "
                                    "deposit = 0, agentcomm = 0, reserveduntil = '1899-12-30 00:00:00', "
                                    "bbaccountid = 0, currencycode = 'ZAR', exchangerate = 1"));
        db().execute(QStringLiteral("update booking set %1").arg(QLatin1String(c.set)));
        const auto quoted = [&](const char* columns) {
            return db().scalar(QStringLiteral("select %1 from booking").arg(QLatin1String(columns))).toString();
        };
        // The damaged column as an SQL literal before opening, compared with the same literal
        // after OK.
        const QString damaged = quoted(qPrintable(QStringLiteral("quote(%1)").arg(QLatin1String(c.column))));
        ScriptedUi ui;
        if (c.named)
            ui.expectMessage(QString::fromUtf8(c.named));
        const viewRates v = open(ui, [&](QDialog& d) {
            auto* rate = namedChild<QLineEdit>(d, "txtExchangeRate");
            // With an unreadable exchange rate the box opens empty, and OK is refused until a rate
            // is typed.
            if (c.rateTyped) {
                EXPECT_TRUE(rate->text().isEmpty());
                ui.expectMessage(QStringLiteral("Enter an exchange rate for this booking."));
                click(d, "cmdOK");
                EXPECT_EQ(d.result(), QDialog::Rejected);
                rate->setText(QString::fromUtf8(c.rateTyped));
            }
            type(d, 0, 2, QStringLiteral("120"));
            click(d, "cmdOK");
        });
        EXPECT_TRUE(v.OK);
        EXPECT_EQ(storedNights().first(), QStringLiteral("10 1 120"));
        // quote() renders the stored real rate 1 as 1.0, which is the form the expected texts use.
        EXPECT_EQ(quoted("quote(currencycode) || quote(exchangerate)"), QString::fromUtf8(c.stored));
        EXPECT_EQ(quoted(qPrintable(QStringLiteral("quote(%1)").arg(QLatin1String(c.column)))), damaged);
    }
}

// Lily's room key damaged by another program, or naming a room no longer
// there: the window shows Rose alone and names Lily's leg once as it opens;
// OK rewrites Rose's nights and leaves Lily's, and a night whose room cannot
// be read (it may be Lily's), as stored. The nights of Iris, a room no leg
// stands on (cancelled), go with the rest of the booking's, unless Lily's
// room cannot be read: they may then be hers.
TEST_F(NightlyRatesTest, OKLeavesTheNightsOfARoomItCannotShow)
{
    // Iris has nights of this booking but no guest row.
    room(3, 1, QStringLiteral("Iris"));
    struct Case {
        const char* guestRoom;
        const char* nightsRoom;  // Lily's nights keep the key her leg had
        int irisNightsKept;
    } const cases[] = {{"'abc'", "2", 3}, {"99", "99", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guestRoom);
        db().execute(QStringLiteral("delete from dailyrate"));
        db().execute(QStringLiteral("delete from audit"));
        db().execute(QStringLiteral("delete from dblog"));
        // Puts Lily's leg, found by its rate 0, back in room 2 before the case damages it again.
        db().execute(QStringLiteral("update guest set bbroomid = 2 where bbrateid = 0"));
        for (int n = 0; n < 3; ++n) {
            storeNight(n, 1, 100);
            storeNight(n, 2, 50 + n);
            storeNight(n, 3, 70);
        }
        // A night whose room key is a text, kept as stored in both cases.
        db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                    "values ('2024-06-10 00:00:00', 1, 'abc', 7)"));
        db().execute(QStringLiteral("update dailyrate set bbroomid = %1 where bbroomid = 2")
                         .arg(QLatin1String(c.nightsRoom)));
        db().execute(QStringLiteral("update guest set bbroomid = %1 where bbroomid = 2")
                         .arg(QLatin1String(c.guestRoom)));
        // Lily's guest id, which the first message must name along with the column.
        const qint64 lily = db().scalar(QStringLiteral("select bbguestid from guest where bbrateid = 0")).toLongLong();
        // Every night outside Rose's and Iris's rooms, as one text compared before and after OK.
        const QString others = QStringLiteral("select group_concat(caldate || '/' || bbroomid || '/' || roomrate, '|') "
                                              "from dailyrate where bbroomid not in (1, 3)");
        const QString before = db().scalar(others).toString();
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("OK leaves its nights as they are"));
        ui.expectMessage(QStringLiteral("A stored night whose room cannot be read (left as stored"));
        const viewRates v = open(ui, [&](QDialog& d) {
            EXPECT_EQ(grid(d).rowCount(), 1);
            EXPECT_EQ(cell(d, 0, 1), QStringLiteral("Rose\n2 Adults, 0 Children"));
            EXPECT_EQ(total(d), QStringLiteral("300.00"));
            type(d, 0, 2, QStringLiteral("120"));
            click(d, "cmdOK");
        });
        // Exactly the two messages shown as the dialog opened, and none from OK.
        ASSERT_EQ(ui.messages().size(), 2u);
        EXPECT_TRUE(ui.messages().front().text.contains(
            QStringLiteral("column BBRoomID of table guest, in the row whose BBGuestID is %1").arg(lily)))
            << ui.messages().front().text.toStdString();
        EXPECT_TRUE(v.OK);
        EXPECT_EQ(db().scalar(others).toString(), before);
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from dailyrate where bbroomid = 3")).toInt(),
                  c.irisNightsKept);
        EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(roomrate, ' ') from (select roomrate from "
                                             "dailyrate where bbroomid = 1 order by caldate)"))
                      .toString(),
                  QStringLiteral("120.0 100.0 100.0"));
        EXPECT_EQ(auditNotes(), QStringList{"Booking (ID 1) Rate Change: " + shortDateText(first) +
                                            " - Rose (1) (From 100.00 to 120.00)"});
        // The dblog rows for table booking: a single one, of logtype U, for booking 1.
        EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(logtype || tablename || bbtableid) from dblog "
                                             "where tablename = 'booking'"))
                      .toString(),
                  QStringLiteral("Ubooking1"));
    }
}

// Every room of the booking shown: OK replaces every night of the booking,
// those of a room no leg stands on any more (a cancelled room's) too, so a leg
// moved there later finds none beside its own. A night of that room whose
// date cannot be read is named as one OK removes.
TEST_F(NightlyRatesTest, OKReplacesEveryNightOfTheBookingWhenItShowsEveryRoom)
{
    // Iris has three readable nights and one whose date is 'abc', and no guest row.
    room(3, 1, QStringLiteral("Iris"));
    for (int n = 0; n < 3; ++n)
        storeNight(n, 3, 70);
    db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                "values ('abc', 1, 3, 70)"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Iris: a stored night whose date cannot be read (OK removes it: that room is no "
                                    "longer one of this booking's)"));
    const viewRates v = open(ui, [](QDialog& d) {
        EXPECT_EQ(grid(d).rowCount(), 2);
        EXPECT_EQ(total(d), QStringLiteral("453.00"));
        click(d, "cmdOK");
    });
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(v.OK);
    // All four of Iris's rows are removed, and Rose's and Lily's six are rewritten as they were,
    // so there is no audit note.
    EXPECT_EQ(storedNights(), (QStringList{"10 1 100", "11 1 100", "12 1 100", "10 2 50", "11 2 51", "12 2 52"}));
    EXPECT_TRUE(auditNotes().isEmpty());
}

TEST_F(NightlyRatesTest, CaptionsFollowTheLanguage)
{
    ScriptedUi ui;
    open(ui, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Change rates for this booking"));
        // Notifying language 3082 retitles the open dialog and its grid header in place; the copy
        // button keeps its English caption.
        LanguageNotifier::instance().notify(3082, languageName(3082));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Cambiar las tarifas de esta reserva"));
        EXPECT_EQ(grid(d).horizontalHeaderItem(1)->text(), QStringLiteral("Habitaciones"));
        EXPECT_EQ(namedChild<QPushButton>(d, "cmdCopyRight")->text(), QStringLiteral("Copy Rates Forward"));
        LanguageNotifier::instance().notify(1033, languageName(1033));
        EXPECT_EQ(grid(d).horizontalHeaderItem(1)->text(), QStringLiteral("Rooms"));
        click(d, "cmdCancel");
    });
}

TEST_F(NightlyRatesTest, SaveIsAllOrNothing)
{
    Database& d = db();
    int outside = 0;
    // The hook sees each statement before it runs: it counts writes issued outside a transaction
    // and fails the first audit insert, which OK reaches only because Rose's 10 June changed.
    d.setStatementHook([&](const QString& sql) {
        const bool write = sql.startsWith(QLatin1String("insert")) || sql.startsWith(QLatin1String("delete"))
            || sql.startsWith(QLatin1String("update"));
        if (write && !d.inTransaction())
            ++outside;
        if (sql.startsWith(QLatin1String("insert into audit")))
            throw DbError(QStringLiteral("disk full"));
    });
    ScriptedUi ui;
    const viewRates v = open(ui, [&ui](QDialog& dlg) {
        type(dlg, 0, 2, QStringLiteral("150"));
        ui.expectMessage(QStringLiteral("disk full"));
        click(dlg, "cmdOK");
        // The refused save keeps the dialog open, and it is closed with Cancel.
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        click(dlg, "cmdCancel");
    });
    // Removed before the checks, so the queries below and later tests do not run through a hook
    // that refers to this test's locals.
    d.setStatementHook(nullptr);
    EXPECT_FALSE(v.OK);
    // No write ran outside the transaction, and the nights are as the fixture stored them, so the
    // rewritten nights went back with the failed audit note.
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(storedNights(), (QStringList{"10 1 100", "11 1 100", "12 1 100", "10 2 50", "11 2 51", "12 2 52"}));
}

} // namespace
