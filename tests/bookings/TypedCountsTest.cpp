#include "BookingFixture.h"

#include "app/MlStringModule.h"
#include "bookings/AddRoom.h"
#include "bookings/ViewBooking.h"
#include "rates/QuickQuote.h"
#include "support/EventWait.h"
#include "support/Notation.h"
#include "support/OnScreen.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

namespace
{

// Keys go where the focus is, as a person's do.
void type(const QString& keys)
{
    QTest::keyClicks(static_cast<QWidget*>(nullptr), keys);
    QApplication::processEvents();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    QApplication::processEvents();
}

// The adults box clicked into, as the person reaches it.
QLineEdit* clickAdults(QDialog& d)
{
    auto* adults = namedChild<QLineEdit>(d, "txtnoadults");
    QTest::mouseClick(adults, Qt::LeftButton);
    QApplication::processEvents();
    return adults;
}

// Tom's stay; the quote is asked for Lily over the same stay.
class TypedCountsTest : public TomsStayTest
{
protected:
    void TearDown() override { Notation::putBack(); }
    QuoteRequest lily() const
    {
        QuoteRequest r;
        r.arrival = arrival;
        r.nightsText = QStringLiteral("2");
        r.rooms << QuoteRoom{2, QStringLiteral("Lily")};
        return r;
    }
    static QString quote(QDialog& d) { return child<QPlainTextEdit>(d, "txtRates")->toPlainText(); }
    // Opens the window of that name as the desk does, and drives it once it
    // is active: the booking editor on Tom's booking, Quick Quote for Lily,
    // or Add Room to Tom's booking. False where the platform activates no
    // window.
    bool drive(const std::string& dialog, std::function<int(QDialog&)> driver)
    {
        bool active = true;
        ScriptedUi ui;
        ui.expectModal(QString::fromStdString(dialog), whenActive(active, std::move(driver)));
        if (dialog == "dlgDetails") {
            ViewBooking editor;
            editor.initialise(main, 1, booking);
        } else if (dialog == "dlgQuickQuote") {
            showQuickQuote(main, lily());
        } else {
            AddRoom adding;
            adding.initialise(main, booking, 0, 1, QStringLiteral("W"), tom, arrival, arrival.addDays(2));
        }
        return active;
    }

    // Lily's two nights for three adults, as the quote says it in either language.
    const QString threeAdults = QStringLiteral(" = $440.00   (");
};

// A count typed, a box the window puts up read and closed with Enter, and a
// new count typed: it replaces the first, which was selected again when the
// window came back, and the window works with it.
TEST_F(TypedCountsTest, ACountTypedAfterABoxOfItsWindowReplacesTheOneBefore)
{
    struct Case {
        const char* dialog;
        Qt::Key boxKey;  // what puts the box up, the focus staying in the adults box
        Qt::KeyboardModifiers boxModifiers;
        const char* told;
        MsgAnswer answer;
        std::function<void()> open;
        std::function<void(QDialog&)> thenUse;  // the window goes on with what the box shows
    } const cases[] = {
        {"dlgQuickQuote", Qt::Key_C, Qt::AltModifier, "Now paste your quote", MsgAnswer::OK,
         [&] { showQuickQuote(main, lily()); },
         [&](QDialog& d) {
             press(Qt::Key_R, Qt::AltModifier);  // Refresh
             EXPECT_TRUE(runEventsUntil([&] { return quote(d).contains(threeAdults); }, 2000))
                 << quote(d).toStdString();
         }},
        {"dlgAddRoom", Qt::Key_Return, Qt::NoModifier, "Are you sure you want to add this room", MsgAnswer::No,
         [&] {
             AddRoom adding;
             adding.initialise(main, booking, 0, 1, QStringLiteral("W"), tom, arrival, arrival.addDays(2));
             EXPECT_TRUE(adding.RoomAdded);
             EXPECT_EQ(adding.NoAdults, 3);
         },
         [&](QDialog&) {
             ScriptedUi yes;
             yes.expectMessage(QStringLiteral("Are you sure you want to add this room"), MsgAnswer::Yes);
             press(Qt::Key_Return);
         }},
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        bool active = true;
        QString shown;
        ScriptedUi ui;
        ui.expectModal(QString::fromLatin1(c.dialog), whenActive(active, [&](QDialog& d) {
            QLineEdit* adults = clickAdults(d);
            ScriptedUi box;
            box.expectMessage(QString::fromLatin1(c.told), c.answer, boxOnScreen(QString::fromLatin1(c.told)));
            type(QStringLiteral("2"));
            press(c.boxKey, c.boxModifiers);
            // A shortcut clicks its button a moment after the key.
            EXPECT_TRUE(runEventsUntil([&] { return box.done(); }, 2000));
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), adults);
            type(QStringLiteral("3"));
            shown = adults->text();
            c.thenUse(d);
            return d.result();
        }));
        c.open();
        if (!active)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_EQ(shown, QStringLiteral("3"));
    }
}

// A letter pressed with Alt, Ctrl or Meta is a shortcut, never a digit: one
// that is no shortcut of the window (Alt+R where Refresh is Alt+A) types
// nothing, and the count goes on as typed. Shortcuts of the box itself and of
// the window still work from it.
TEST_F(TypedCountsTest, ALetterWithAltCtrlOrMetaIsNeverTypedIntoACount)
{
    Notation::use(3082, "en_US");
    const Qt::KeyboardModifiers modifiers[] = {Qt::AltModifier, Qt::AltModifier | Qt::ShiftModifier,
                                               Qt::ControlModifier | Qt::AltModifier, Qt::MetaModifier,
                                               Qt::ControlModifier};
    for (const Qt::KeyboardModifiers m : modifiers) {
        SCOPED_TRACE(int(m));
        const bool active = drive("dlgQuickQuote", [&](QDialog& d) {
            QLineEdit* adults = clickAdults(d);
            type(QStringLiteral("1"));
            press(Qt::Key_R, m);
            type(QStringLiteral("2"));
            EXPECT_EQ(adults->text(), QStringLiteral("12"));
            // Select all, then the count typed over it; Actualizar works out the quote for it.
            press(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("3"));
            EXPECT_EQ(adults->text(), QStringLiteral("3"));
            press(Qt::Key_A, Qt::AltModifier);
            EXPECT_TRUE(runEventsUntil([&] { return quote(d).contains(threeAdults); }, 2000))
                << quote(d).toStdString();
            EXPECT_EQ(QApplication::focusWidget(), adults);
            return d.result();
        });
        if (!active)
            GTEST_SKIP() << "this platform does not activate windows";
    }
}

} // namespace

namespace
{

// Adults holds 1. A click left of the 1 that enters the box (from another box
// of the window, or bringing the window back while another box held its
// focus) selects it, so the 2 typed replaces it; a click into the box that
// holds the focus (a second click, or one that brings the window back into
// it) leaves the cursor where it landed, so the box reads 21, whichever the
// system delivers first, the click or the window's return. Coming back without
// a click in the box (by the keyboard, by the window's frame) selects the
// number.
TEST_F(TypedCountsTest, AClickThatEntersACountSelectsItAndAClickInTheFocusPlacesTheCursor)
{
    enum class Back { NotAway, ClickThenWindow, WindowThenClick, WithoutAClick };
    const struct Way {
        const char* name;
        bool fromAnotherBox;  // the focus in the next box, not Adults, as the click comes
        Back back;
        const char* shown;
    } ways[] = {
        {"a click from another box of the active window", true, Back::NotAway, "2"},
        {"a second click in the box", false, Back::NotAway, "21"},
        {"back into the box with the focus, the click delivered before the window's return", false,
         Back::ClickThenWindow, "21"},
        {"back into the box with the focus, the window's return delivered before the click", false,
         Back::WindowThenClick, "21"},
        {"back into another box than the focus, the click delivered before the window's return", true,
         Back::ClickThenWindow, "2"},
        {"back into another box than the focus, the window's return delivered before the click", true,
         Back::WindowThenClick, "2"},
        {"back by the keyboard or the frame", false, Back::WithoutAClick, "2"},
    };
    for (const std::string dialog : {"dlgQuickQuote", "dlgAddRoom"})
        for (const Way& way : ways) {
            SCOPED_TRACE(dialog + ", " + way.name);
            QString shown;
            const bool active = drive(dialog, [&](QDialog& d) {
                QLineEdit* adults = clickAdults(d);
                press(Qt::Key_A, Qt::ControlModifier);
                type(QStringLiteral("1"));
                if (way.fromAnotherBox) {
                    press(Qt::Key_Tab);
                    EXPECT_NE(QApplication::focusWidget(), adults);
                }
                const QPoint at = whereAClickPutsTheCursor(*adults, 0);
                if (way.back != Back::NotAway) {
                    QWidget otherProgram;
                    otherProgram.show();
                    EXPECT_TRUE(activate(otherProgram));
                    EXPECT_FALSE(d.isActiveWindow());
                }
                switch (way.back) {
                case Back::NotAway:
                    QTest::mouseClick(adults, Qt::LeftButton, {}, at);
                    break;
                case Back::ClickThenWindow:
                    QTest::mousePress(adults, Qt::LeftButton, {}, at);
                    QTest::mouseRelease(adults, Qt::LeftButton, {}, at);
                    activate(d);
                    break;
                case Back::WindowThenClick:
                    // The return is handled, the click comes before anything else runs.
                    QApplication::setActiveWindow(&d);
                    QTest::mouseClick(adults, Qt::LeftButton, {}, at);
                    break;
                case Back::WithoutAClick:
                    activate(d);
                    break;
                }
                // The person types a moment later, once the window has done what it queued.
                runEventsFor(50);
                EXPECT_EQ(QApplication::focusWidget(), adults);
                type(QStringLiteral("2"));
                shown = adults->text();
                return int(QDialog::Rejected);
            });
            if (!active)
                GTEST_SKIP() << "this platform does not activate windows";
            EXPECT_EQ(shown.toStdString(), way.shown);
        }
}

// An adults box takes two characters from the person, typed or pasted (a
// paste cut to fit); a longer count the window was given (stored by the
// service or another program, or the default number of adults) is shown whole
// and stays so until the person changes it: nothing can be typed onto it, and
// a digit taken off leaves the rest.
TEST_F(TypedCountsTest, AnAdultsBoxTakesTwoCharactersAndShowsALongerCountWhole)
{
    db().execute(QStringLiteral("update guest set noadults = 100"));
    db().execute(QStringLiteral("insert into preference (prefcode, prefvalue) values ('DEFUSER', '100')"));
    main.loadPreferences();
    for (const std::string dialog : {"dlgDetails", "dlgQuickQuote", "dlgAddRoom"}) {
        SCOPED_TRACE(dialog);
        QStringList shown;
        const bool active = drive(dialog, [&](QDialog& d) {
            auto* adults = child<QLineEdit>(d, "txtnoadults");
            shown << adults->text();
            adults->setFocus(Qt::TabFocusReason);
            press(Qt::Key_End);
            type(QStringLiteral("5"));
            shown << adults->text();
            press(Qt::Key_Backspace);
            type(QStringLiteral("7"));
            shown << adults->text();
            press(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("123"));
            shown << adults->text();
            QGuiApplication::clipboard()->setText(QStringLiteral("345"));
            press(Qt::Key_A, Qt::ControlModifier);
            press(Qt::Key_V, Qt::ControlModifier);
            shown << adults->text();
            press(Qt::Key_Home);
            press(Qt::Key_V, Qt::ControlModifier);
            shown << adults->text();
            // A paste in front of the digit it begins with.
            press(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("1"));
            QGuiApplication::clipboard()->setText(QStringLiteral("12"));
            press(Qt::Key_Home);
            press(Qt::Key_V, Qt::ControlModifier);
            shown << adults->text();
            return int(QDialog::Rejected);
        });
        if (!active)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(), "100 | 100 | 10 | 12 | 34 | 34 | 11");
    }
}

// A longer count stored for the leg is saved as it stands while the person
// changes something else, and as typed once the person types a count.
TEST_F(TypedCountsTest, ALongerCountStoredIsSavedUnchangedUnlessTyped)
{
    db().execute(QStringLiteral("update guest set noadults = 100"));
    for (const char* typed : {"", "4"}) {
        SCOPED_TRACE(typed);
        const bool active = drive("dlgDetails", [&](QDialog& d) {
            type(QStringLiteral("late"));  // into the notes
            if (*typed) {
                child<QLineEdit>(d, "txtnoadults")->setFocus(Qt::TabFocusReason);
                type(QString::fromLatin1(typed));
            }
            ScriptedUi asked;
            if (*typed)
                asked.expectMessage(QStringLiteral("Would you like to check the rates?"), MsgAnswer::No);
            QTest::mouseClick(child<QPushButton>(d, "cmdSave"), Qt::LeftButton);
            EXPECT_TRUE(asked.done());
            return int(QDialog::Rejected);
        });
        if (!active)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_EQ(db().scalar(QStringLiteral("select noadults from guest")).toInt(), *typed ? 4 : 100);
        EXPECT_TRUE(db().scalar(QStringLiteral("select notes from booking")).toString().contains(QStringLiteral("late")));
    }
}

// The person clicks into a count or the deposit from elsewhere in the window
// and types: the figure is replaced. The booking editor opens with the focus
// in the notes; Quick Quote has the focus in Adults when the click lands
// between the 1 and the 5 of a children count. A further click there puts
// the cursor where it lands.
TEST_F(TypedCountsTest, AClickFromElsewhereInTheWindowSelectsTheFigure)
{
    db().execute(QStringLiteral("update guest set noadults = 3"));
    db().execute(QStringLiteral("update booking set deposit = 40"));
    const struct Case {
        const char* dialog;
        const char* box;
        const char* figure;  // put into the box first, where the window shows none of its own
        const char* shown;
        const char* clickedAgain;
    } cases[] = {
        {"dlgDetails", "txtnoadults", nullptr, "2", "22"},
        {"dlgDetails", "txtDeposit", nullptr, "2", "22"},
        {"dlgQuickQuote", "txtchild1", "15", "2", "22"},
        {"dlgAddRoom", "txtChild2", "15", "2", "22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + ", " + c.box);
        QString shown;
        QString clickedAgain;
        const bool active = drive(c.dialog, [&](QDialog& d) {
            auto* box = child<QLineEdit>(d, c.box);
            if (c.figure)
                box->setText(QString::fromLatin1(c.figure));
            if (std::string(c.dialog) != "dlgDetails")
                clickAdults(d);
            EXPECT_NE(QApplication::focusWidget(), box);
            QTest::mouseClick(box, Qt::LeftButton, {}, whereAClickPutsTheCursor(*box, 1));
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), box);
            type(QStringLiteral("2"));
            shown = box->text();
            QTest::mouseClick(box, Qt::LeftButton, {}, whereAClickPutsTheCursor(*box, 1));
            type(QStringLiteral("2"));
            clickedAgain = box->text();
            return int(QDialog::Rejected);
        });
        if (!active)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_EQ(shown.toStdString(), c.shown);
        EXPECT_EQ(clickedAgain.toStdString(), c.clickedAgain);
    }
}

} // namespace

namespace
{

// The booking editor's counts and deposit follow the same rule as the other
// windows' boxes: back from another program by a click left of the figure,
// the 2 typed goes where the click landed, also when the system delivers the
// click before the window's return; sent back to the deposit after "Please
// enter a valid amount.", the amount typed replaces the one refused, also
// when the system brings the window back after the program put the focus
// there.
TEST_F(TypedCountsTest, TheBookingEditorsBoxesTakeTheKeysTypedWhenTheWindowComesBack)
{
    const auto clickThenWindow = [](QDialog& d, QLineEdit& box) {
        const QPoint at = whereAClickPutsTheCursor(box, 0);
        leaveForAnotherProgram();
        QTest::mousePress(&box, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&box, Qt::LeftButton, {}, at);
        comeBackFromAnotherProgram(d);
    };
    const struct Case {
        const char* name;
        const char* box;
        const char* typed;  // into the box before
        std::function<void(QDialog&, QLineEdit&)> comeBack;
        const char* shown;
    } cases[] = {
        {"adults, the click delivered before the window's return", "txtnoadults", "1", clickThenWindow, "21"},
        {"deposit, the click delivered before the window's return", "txtDeposit", "40", clickThenWindow, "240.00"},
        {"deposit refused, the window back after the program's focus", "txtDeposit", "1.2.3",
         [](QDialog& d, QLineEdit&) {
             const QString told = QStringLiteral("Please enter a valid amount.");
             ScriptedUi box;
             box.expectMessage(told, MsgAnswer::OK, [told] {
                 QMessageBox shown(QMessageBox::Information, QString(), told, QMessageBox::Ok);
                 shown.show();
                 activate(shown);
             });
             QTest::mouseClick(child<QPushButton>(d, "cmdSave"), Qt::LeftButton);
             EXPECT_TRUE(box.done());
             activate(d);
         },
         "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        bool inTheBox = false;
        const bool active = drive("dlgDetails", [&](QDialog& d) {
            auto* box = child<QLineEdit>(d, c.box);
            QTest::mouseClick(box, Qt::LeftButton);
            press(Qt::Key_A, Qt::ControlModifier);
            type(QString::fromLatin1(c.typed));
            c.comeBack(d, *box);
            runEventsFor(50);
            inTheBox = QApplication::focusWidget() == box;
            type(QStringLiteral("2"));
            shown = box->text();
            return int(QDialog::Rejected);
        });
        if (!active)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_TRUE(inTheBox);
        EXPECT_EQ(shown.toStdString(), c.shown);
    }
}

} // namespace
