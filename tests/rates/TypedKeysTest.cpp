#include "RatesFixture.h"

#include "app/WidgetHelpers.h"
#include "rates/viewRates.h"
#include "support/EventWait.h"
#include "support/NamedChild.h"
#include "support/Notation.h"
#include "support/OnScreen.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

namespace {

// Keys as a person gives them: each goes to whatever has the focus then, and
// the window works through what it queued before the next one comes.
void typeKeys(const QString& keys)
{
    for (const QChar ch : keys) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
        QApplication::processEvents();
    }
}

void pressKey(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::processEvents();
}

// A click: the focus comes by mouse (as the system gives it for a click on
// screen), then the press and release land.
void clickAt(QWidget* widget, const QPoint& at)
{
    widget->setFocus(Qt::MouseFocusReason);
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    QApplication::processEvents();
}

// A key with Alt and the like, through the window's shortcuts as a person's.
void pressWith(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    QApplication::processEvents();
}

// Booking 1, one room, 10 to 12 June 2024, each night stored at 700.
class TypedKeysTest : public RatesTest {
protected:
    void SetUp() override
    {
        RatesTest::SetUp();
        roomType(1);
        room(1, 1, QStringLiteral("Rose"));
        db().execute(QStringLiteral("insert into booking (bbbookingid, fromdate, todate, status, bbratesheetid) "
                                    "values (1, ?, ?, 'C', 0)"),
                     {first, first.addDays(2)});
        db().execute(QStringLiteral("insert into guest (bbbookingid, bbroomid, noadults, child1, bbrateid) "
                                    "values (1, 1, 2, 0, 0)"));
        for (int n = 0; n < 2; ++n)
            db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                        "values (?, 1, 1, 700)"),
                         {first.addDays(n)});
    }
    void TearDown() override { Notation::putBack(); }
    QVariant storedNight(int n)
    {
        return db().scalar(QStringLiteral("select roomrate from dailyrate where caldate = ?"), {first.addDays(n)});
    }

    // One click on the first night of the window's grid, then keys typed:
    // the grid, or nothing where the platform activates no window.
    static QTableWidget* typeIntoTheFirstNight(QDialog& d, const QString& keys)
    {
        if (!activate(d))
            return nullptr;
        auto* grid = namedChild<QTableWidget>(d, "gdRates");
        clickAt(grid->viewport(), grid->visualItemRect(grid->item(0, 2)).center());
        typeKeys(keys);
        return grid;
    }

    const QDate first{2024, 6, 10};
};

// One click on a night, then the price typed over it: the key that opens the
// cell's editor is the first digit of the price, and OK stores what was typed.
// The next night, reached by Tab, takes the typing the same way.
TEST_F(TypedKeysTest, APriceTypedOverANightKeepsEveryKey)
{
    ScriptedUi ui;
    bool typed = false;
    ui.expectModal(QStringLiteral("dlgRates"), [&](QDialog& d) {
        QTableWidget* grid = typeIntoTheFirstNight(d, QStringLiteral("1800"));
        if (!grid)
            return int(QDialog::Rejected);
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("1800"));
        pressKey(Qt::Key_Tab);  // stores it and goes on to edit the next night
        EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("1800.00"));
        EXPECT_EQ(grid->currentColumn(), 3);
        typeKeys(QStringLiteral("25.5"));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("25.50"));
        EXPECT_EQ(namedChild<QLabel>(d, "lblTotal")->text(), QStringLiteral("1825.50"));
        typed = true;
        namedChild<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    viewRates v;
    v.initialise(main, 1, first, first.addDays(1), 0);
    if (!typed)
        GTEST_SKIP() << "this platform does not activate windows";
    EXPECT_TRUE(v.OK);
    EXPECT_EQ(storedNight(0).toDouble(), 1800.0);
    EXPECT_EQ(storedNight(1).toDouble(), 25.5);
}

// The window's buttons act on a night as typed, whatever presses them: OK by
// its key in either language, or by a click; Refresh by its key, answered No,
// leaves the typed price in the night. Before, a button's key left the cell's
// editor open and OK stored the price shown before the typing.
TEST_F(TypedKeysTest, AButtonPressedByItsKeyActsOnThePriceTyped)
{
    const struct Case {
        const char* name;
        int language;
        std::function<void(QDialog&)> press;
        bool closes;  // else Refresh, answered No
    } cases[] = {
        {"OK by Alt+O", 1033, [](QDialog&) { pressWith(Qt::Key_O, Qt::AltModifier); }, true},
        {"Aceptar by Alt+A", 3082, [](QDialog&) { pressWith(Qt::Key_A, Qt::AltModifier); }, true},
        {"OK by a click", 1033,
         [](QDialog& d) { QTest::mouseClick(namedChild<QPushButton>(d, "cmdOK"), Qt::LeftButton); }, true},
        {"Refresh Rates by Alt+R", 1033, [](QDialog&) { pressWith(Qt::Key_R, Qt::AltModifier); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Notation::use(c.language, "en_US");
        db().execute(QStringLiteral("update dailyrate set roomrate = 700"));
        ScriptedUi ui;
        bool typed = false;
        QString night, total;
        ui.expectModal(QStringLiteral("dlgRates"), [&](QDialog& d) {
            QTableWidget* grid = typeIntoTheFirstNight(d, QStringLiteral("2399"));
            if (!grid)
                return int(QDialog::Rejected);
            typed = true;
            ScriptedUi asked;
            if (!c.closes)
                asked.expectMessage(QStringLiteral("Are you sure you want to refresh the rates?"), MsgAnswer::No);
            c.press(d);
            // A shortcut clicks its button a moment after the key.
            EXPECT_EQ(runEventsUntil([&] { return d.result() == QDialog::Accepted; }, 1000), c.closes);
            EXPECT_TRUE(asked.done());
            night = grid->item(0, 2)->text();
            total = namedChild<QLabel>(d, "lblTotal")->text();
            return d.result();
        });
        viewRates v;
        v.initialise(main, 1, first, first.addDays(1), 0);
        if (!typed)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(night, c.language == 1033 ? QStringLiteral("2399.00") : QStringLiteral("2399,00"));
        EXPECT_EQ(total, c.language == 1033 ? QStringLiteral("3099.00") : QStringLiteral("3099,00"));
        EXPECT_EQ(v.OK, c.closes);
        EXPECT_EQ(storedNight(0).toDouble(), c.closes ? 2399.0 : 700.0);
        EXPECT_EQ(storedNight(1).toDouble(), 700.0);
    }
}

// A price the night refuses (two decimal points) is told once, as leaving the
// cell tells it, and OK, pressed by its key or clicked, then waits: the night
// shows its price before, nothing is stored and the window stays open. Pressed
// again, OK stores that price.
TEST_F(TypedKeysTest, APriceTheNightRefusesIsToldAndOKWaits)
{
    const struct Case {
        const char* name;
        std::function<void(QDialog&)> press;
    } cases[] = {
        {"by its key", [](QDialog&) { pressWith(Qt::Key_O, Qt::AltModifier); }},
        {"by a click", [](QDialog& d) { QTest::mouseClick(namedChild<QPushButton>(d, "cmdOK"), Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        bool typed = false;
        ui.expectModal(QStringLiteral("dlgRates"), [&](QDialog& d) {
            QTableWidget* grid = typeIntoTheFirstNight(d, QStringLiteral("23.9.9"));
            if (!grid)
                return int(QDialog::Rejected);
            typed = true;
            {
                ScriptedUi told;
                told.expectMessage(QStringLiteral("Please enter a valid amount."));
                c.press(d);
                EXPECT_FALSE(runEventsUntil([&] { return d.result() == QDialog::Accepted; }, 500));
                EXPECT_TRUE(told.done());
            }
            if (!d.isVisible()) {
                ADD_FAILURE() << "the window closed";
                return d.result();
            }
            EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("700.00"));
            EXPECT_EQ(storedNight(0).toDouble(), 700.0);
            c.press(d);
            EXPECT_TRUE(runEventsUntil([&] { return d.result() == QDialog::Accepted; }, 1000));
            return d.result();
        });
        viewRates v;
        v.initialise(main, 1, first, first.addDays(1), 0);
        if (!typed)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_TRUE(v.OK);
        EXPECT_EQ(storedNight(0).toDouble(), 700.0);
    }
}

// Cancel leaves the window whatever the night being typed holds: over a
// price the night refuses, pressed by its key (in either language), clicked,
// or the window closed, it tells nothing and the window closes with nothing
// stored, as Escape does.
TEST_F(TypedKeysTest, CancelOverAPriceTheNightRefusesClosesTheWindow)
{
    const struct Case {
        const char* name;
        int language;
        std::function<void(QDialog&)> press;
    } cases[] = {
        {"Cancel by Alt+C", 1033, [](QDialog&) { pressWith(Qt::Key_C, Qt::AltModifier); }},
        {"Cancelar by Alt+C", 3082, [](QDialog&) { pressWith(Qt::Key_C, Qt::AltModifier); }},
        {"Cancel by a click", 1033,
         [](QDialog& d) { QTest::mouseClick(namedChild<QPushButton>(d, "cmdCancel"), Qt::LeftButton); }},
        {"the window closed", 1033, [](QDialog& d) { d.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Notation::use(c.language, "en_US");
        ScriptedUi ui;
        bool typed = false;
        bool closed = false;
        ui.expectModal(QStringLiteral("dlgRates"), [&](QDialog& d) {
            if (!typeIntoTheFirstNight(d, QStringLiteral("23.9.9")))
                return int(QDialog::Rejected);
            typed = true;
            ScriptedUi quiet;  // a box fails the test
            c.press(d);
            closed = runEventsUntil([&] { return !d.isVisible(); }, 1000);
            return int(QDialog::Rejected);
        });
        viewRates v;
        v.initialise(main, 1, first, first.addDays(1), 0);
        if (!typed)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_TRUE(closed);
        EXPECT_FALSE(v.OK);
        EXPECT_EQ(storedNight(0).toDouble(), 700.0);
    }
}

// A value OK asks for takes the keys typed once the box is closed, whether OK
// was pressed by its key or clicked: an exchange rate typed replaces the one
// shown, and a price typed goes into the night shown empty, which the person
// is sent back to.
TEST_F(TypedKeysTest, AValueOKAsksForTakesTheKeysTypedAfterTheBox)
{
    const struct Case {
        const char* name;
        bool exchangeRate;  // else a night whose price cannot be read
        bool byKey;
    } cases[] = {
        {"exchange rate, OK by its key", true, true},
        {"exchange rate, OK clicked", true, false},
        {"night shown empty, OK by its key", false, true},
        {"night shown empty, OK clicked", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("update dailyrate set roomrate = 700"));
        if (c.exchangeRate) {
            // A rate sheet in a currency of its own shows the booking's rate.
            db().execute(QStringLiteral("insert or replace into ratesheet (bbratesheetid, ratecode, currencycode) "
                                        "values (5, 'USD', 'USD')"));
            db().execute(QStringLiteral("update booking set currencycode = 'USD', exchangerate = 0"));
        } else {
            db().execute(QStringLiteral("update booking set currencycode = '', exchangerate = 1"));
            db().execute(QStringLiteral("update dailyrate set roomrate = 'abc' where caldate = ?"), {first});
        }
        ScriptedUi ui;
        if (!c.exchangeRate)
            ui.expectMessage(QStringLiteral("the price of the night of"));  // named as the window opens
        bool typed = false;
        QString shown;
        ui.expectModal(QStringLiteral("dlgRates"), [&](QDialog& d) {
            if (!activate(d))
                return int(QDialog::Rejected);
            typed = true;
            auto* grid = namedChild<QTableWidget>(d, "gdRates");
            // The person has been in the grid.
            clickAt(grid->viewport(), grid->visualItemRect(grid->item(0, 3)).center());
            const QString told = c.exchangeRate ? QStringLiteral("Enter an exchange rate for this booking.")
                                                : QStringLiteral("Type a price for every night shown empty");
            ScriptedUi asked;
            asked.expectMessage(told, MsgAnswer::OK, boxOnScreen(told));
            if (c.byKey)
                pressWith(Qt::Key_O, Qt::AltModifier);
            else
                QTest::mouseClick(namedChild<QPushButton>(d, "cmdOK"), Qt::LeftButton);
            EXPECT_TRUE(runEventsUntil([&] { return asked.done(); }, 2000));
            runEventsFor(50);
            typeKeys(QStringLiteral("650"));
            if (c.exchangeRate) {
                shown = namedChild<QLineEdit>(d, "txtExchangeRate")->text();
            } else {
                pressKey(Qt::Key_Return);
                shown = grid->item(0, 2)->text();
            }
            return int(QDialog::Rejected);
        });
        viewRates v;
        v.initialise(main, 1, first, first.addDays(1), 0);
        if (!typed)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_EQ(shown, c.exchangeRate ? QStringLiteral("650") : QStringLiteral("650.00"));
    }
}

// A box entered by a click from another box has its whole text selected, so
// the number typed replaces it; a further click in it leaves the cursor where
// it lands. A drag that enters it selects what it passes over, and a double
// or triple click the whole figure, in the box or entering it (before, the
// third click of a triple click put the cursor where it landed, so the digit
// typed went into the figure). A box reached by Tab is
// selected too; one given the focus by the program (a grid's editor opened by
// a key) leaves the cursor where it is.
TEST(SelectAllOnFocusBox, EnteringTheBoxSelectsTheNumberAndAClickInItPlacesTheCursor)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* box = new QLineEdit(&window);
    box->move(0, 40);
    box->resize(200, box->sizeHint().height());
    SelectAllOnFocus::install(box);
    window.show();
    if (!activate(window))
        GTEST_SKIP() << "this platform does not activate windows";
    const auto fromOtherBox = [&](const QString& text) {
        box->setText(text);
        other->setFocus(Qt::MouseFocusReason);
    };

    fromOtherBox(QStringLiteral("15"));
    QTest::mouseClick(box, Qt::LeftButton, {}, whereAClickPutsTheCursor(*box, 1));
    ASSERT_EQ(QApplication::focusWidget(), box);
    typeKeys(QStringLiteral("0"));
    EXPECT_EQ(box->text().toStdString(), "0") << "a click from another box";

    box->setText(QStringLiteral("15"));
    QTest::mouseClick(box, Qt::LeftButton, {}, whereAClickPutsTheCursor(*box, 1));
    typeKeys(QStringLiteral("0"));
    EXPECT_EQ(box->text().toStdString(), "105") << "a click in the box entered";

    fromOtherBox(QStringLiteral("12345"));
    QTest::mousePress(box, Qt::LeftButton, {}, whereAClickPutsTheCursor(*box, 1));
    QTest::mouseMove(box, whereAClickPutsTheCursor(*box, 4));
    QTest::mouseRelease(box, Qt::LeftButton, {}, whereAClickPutsTheCursor(*box, 4));
    typeKeys(QStringLiteral("0"));
    EXPECT_EQ(box->text().toStdString(), "105") << "a drag from another box";

    // The window gives a double click's second press as the double click; a
    // triple click's third press comes as a press again.
    const struct {
        const char* name;
        bool fromAnotherBox;
        int clicks;
    } manyClicks[] = {
        {"a double click from another box", true, 2},
        {"a double click in the box entered", false, 2},
        {"a triple click from another box", true, 3},
        {"a triple click in the box entered", false, 3},
    };
    for (const auto& c : manyClicks) {
        if (c.fromAnotherBox)
            fromOtherBox(QStringLiteral("4,225.50"));
        else
            box->setText(QStringLiteral("4,225.50"));
        const QPoint at = whereAClickPutsTheCursor(*box, 3);
        QTest::mouseClick(box, Qt::LeftButton, {}, at);
        QTest::mouseDClick(box, Qt::LeftButton, {}, at);
        QTest::mouseRelease(box, Qt::LeftButton, {}, at);
        if (c.clicks == 3)
            QTest::mouseClick(box, Qt::LeftButton, {}, at);
        typeKeys(QStringLiteral("9"));
        EXPECT_EQ(box->text().toStdString(), "9") << c.name;
    }

    fromOtherBox(QStringLiteral("15"));
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box);
    typeKeys(QStringLiteral("34"));
    EXPECT_EQ(box->text().toStdString(), "34") << "Tab";

    other->setFocus();
    box->setFocus();
    QApplication::processEvents();
    typeKeys(QStringLiteral("5"));
    EXPECT_EQ(box->text().toStdString(), "345") << "the program's focus";
}

} // namespace
