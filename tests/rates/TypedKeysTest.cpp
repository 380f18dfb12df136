#include "RatesFixture.h"

#include "app/WidgetHelpers.h"
#include "rates/viewRates.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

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

bool activate(QWidget& window)
{
    window.activateWindow();
    QApplication::processEvents();
    return window.isActiveWindow();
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
    QVariant storedNight(int n)
    {
        return db().scalar(QStringLiteral("select roomrate from dailyrate where caldate = ?"), {first.addDays(n)});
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
        if (!activate(d))
            return int(QDialog::Rejected);
        auto* grid = namedChild<QTableWidget>(d, "gdRates");
        clickAt(grid->viewport(), grid->visualItemRect(grid->item(0, 2)).center());
        typeKeys(QStringLiteral("1800"));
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

// A box given the focus by a click still has its whole text selected, so the
// number typed replaces the one there; one given the focus otherwise keeps
// every key typed.
TEST(SelectAllOnFocusBox, AClickSelectsTheNumberAndTypingReplacesIt)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* box = new QLineEdit(&window);
    box->move(0, 40);
    box->setText(QStringLiteral("2"));
    SelectAllOnFocus::install(box);
    window.show();
    if (!activate(window))
        GTEST_SKIP() << "this platform does not activate windows";
    other->setFocus();
    clickAt(box, box->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), box);
    typeKeys(QStringLiteral("34"));
    EXPECT_EQ(box->text(), QStringLiteral("34"));
    // Given the focus by the program, it leaves the cursor where it is.
    other->setFocus();
    box->setFocus();
    QApplication::processEvents();
    typeKeys(QStringLiteral("5"));
    EXPECT_EQ(box->text(), QStringLiteral("345"));
}

} // namespace
