#include "bookings/dlgDetails.h"
#include "support/NamedChild.h"

#include "support/OnScreen.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <functional>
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

// The notes take the focus again when the person comes back from a window of
// the program the editor opened (the rates, the client, the extras), not when
// a box closes (it may have sent the person to a box of its own) nor when the
// person comes back from another program: there the focus stays where it was.
TEST(DetailsWindow, TheNotesTakeTheFocusBackFromAWindowOfTheProgramOnly)
{
    const struct Case {
        const char* name;
        std::function<void(QWidget& editor)> away;
        bool notes;
    } cases[] = {
        {"a window it opened", [](QWidget& editor) {
             QDialog opened(&editor);
             opened.show();
             activate(opened);
         }, true},
        {"a message box", [](QWidget&) {
             QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("Saved."), QMessageBox::Ok);
             box.show();
             activate(box);
         }, false},
        {"another program", [](QWidget&) { leaveForAnotherProgram(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlgDetails window;
        window.show();
        if (!activate(window))
            GTEST_SKIP() << "this platform does not activate windows";
        auto* adults = namedChild<QLineEdit>(window, "txtnoadults");
        adults->setFocus(Qt::TabFocusReason);
        c.away(window);
        EXPECT_FALSE(window.isActiveWindow());
        comeBackFromAnotherProgram(window);
        EXPECT_TRUE(window.isActiveWindow());
        EXPECT_EQ(QApplication::focusWidget(), c.notes ? static_cast<QWidget*>(namedChild<QPlainTextEdit>(window, "txtNotes"))
                                                       : static_cast<QWidget*>(adults));
    }
}
