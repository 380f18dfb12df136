/*
 * Sends key presses straight to the calendar grid and counts each call of the status-colours seam,
 * checking that only Ctrl+P opens it while Ctrl+O, Ctrl+Q and a bare P do not.
 */
#include "CalendarWindowFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// The keys the calendar's grid answers with Ctrl held, as a person presses them.
TEST_F(CalendarWindowTest, CtrlPOnTheGridOpensTheStatusColours)
{
    int opened = 0;
    mainWindowSeams().statusColours = [&opened](frmMain&) { ++opened; };
    main->initialise();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int opens;
    };
    const Case cases[] = {
        {Qt::Key_P, Qt::ControlModifier, 1},
        {Qt::Key_O, Qt::ControlModifier, 0},
        {Qt::Key_Q, Qt::ControlModifier, 0},
        {Qt::Key_P, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The count is reset on each pass so that every case judges only its own press, and
        // SCOPED_TRACE names the key of any case that fails.
        opened = 0;
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(&grid(), &press);
        EXPECT_EQ(opened, c.opens);
    }
}

} // namespace
