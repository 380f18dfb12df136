#include "bookings/dlgBookConfirm.h"
#include "bookings/dlgDetails.h"
#include "clients/dlgClient.h"
#include "clients/dlgClientSearch.h"
#include "support/NamedChild.h"

#include "support/OnScreen.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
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

// The client editor, the client search and the booking confirmation put their
// own focus (a name box) by the same rule: as they first become active and
// back from a window they opened, not after a box nor back from another
// program.
TEST(DetailsWindow, TheNameWindowsPutTheirFocusByTheSameRule)
{
    struct Window {
        const char* name;
        std::function<QDialog*()> make;
        std::function<QSignalSpy(QDialog&)> spy;
    };
    const Window windows[] = {
        {"client editor", [] { return new dlgClient; },
         [](QDialog& d) { return QSignalSpy(static_cast<dlgClient*>(&d), &dlgClient::activated); }},
        {"client search", [] { return new dlgClientSearch; },
         [](QDialog& d) { return QSignalSpy(static_cast<dlgClientSearch*>(&d), &dlgClientSearch::activated); }},
        {"booking confirmation", [] { return new dlgBookConfirm; },
         [](QDialog& d) { return QSignalSpy(static_cast<dlgBookConfirm*>(&d), &dlgBookConfirm::activated); }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<QDialog> window(w.make());
        QSignalSpy asked = w.spy(*window);
        window->show();
        if (!activate(*window))
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_EQ(asked.count(), 1);
        {
            QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("Saved."), QMessageBox::Ok);
            box.show();
            activate(box);
        }
        comeBackFromAnotherProgram(*window);
        EXPECT_EQ(asked.count(), 1) << "back from a box";
        leaveForAnotherProgram();
        comeBackFromAnotherProgram(*window);
        EXPECT_EQ(asked.count(), 1) << "back from another program";
        {
            QDialog opened(window.get());
            opened.show();
            activate(opened);
        }
        comeBackFromAnotherProgram(*window);
        EXPECT_EQ(asked.count(), 2) << "back from a window it opened";
    }
}
