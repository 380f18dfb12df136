#include "bookings/dlgDetails.h"
#include "support/NamedChild.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

// The booking editor's window gives the notes the focus whenever it becomes active.
TEST(DetailsWindow, ActivationPutsTheCursorAtTheEndOfTheNotes)
{
    dlgDetails window;
    auto* notes = namedChild<QPlainTextEdit>(window, "txtNotes");
    notes->setPlainText(QStringLiteral("Late arrival"));
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    if (!window.isActiveWindow())
        GTEST_SKIP() << "this platform does not activate windows";
    EXPECT_EQ(QApplication::focusWidget(), notes);
    EXPECT_EQ(notes->textCursor().position(), 12);
}
