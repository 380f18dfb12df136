#include "BookingFixture.h"

#include "accounts/AccountValidator.h"
#include "bookings/ConfirmBooking.h"
#include "bookings/dlgBookConfirm.h"
#include "bookings/dlgDetails.h"
#include "clients/ClientHooks.h"
#include "clients/ClientSearch.h"
#include "clients/ViewClient.h"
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

// The client editor, the client search and the booking confirmation, each
// opened through its controller as the program opens it, put the focus in
// their name box by the same rule: as they first become active and back from
// a window they opened; after a box, or back from another program, the focus
// stays in the box the person was in.
using NameWindows = BookingTest;

TEST_F(NameWindows, TheNameWindowsPutTheirFocusByTheSameRule)
{
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    // The client editor closes the client's empty accounts as it opens, by the program's own rule.
    clientHooks().closeEmptyAccountsForClient = closeEmptyAccountsForClient;
    struct Window {
        const char* name;
        const char* dialog;
        std::function<void()> open;
        std::function<QSignalSpy(QDialog&)> spy;
    };
    const Window windows[] = {
        {"client editor", "dlgClient",
         [&] {
             ViewClient editor;
             editor.initialise(main, tom);
         },
         [](QDialog& d) { return QSignalSpy(static_cast<dlgClient*>(&d), &dlgClient::activated); }},
        {"client search", "dlgClientSearch",
         [&] {
             ClientSearch search;
             search.initialise(main);
         },
         [](QDialog& d) { return QSignalSpy(static_cast<dlgClientSearch*>(&d), &dlgClientSearch::activated); }},
        {"booking confirmation", "dlgBookConfirm",
         [&] {
             ConfirmBooking confirm;
             confirm.initialise(main, QDate(2024, 3, 4), 2, {2});
         },
         [](QDialog& d) { return QSignalSpy(static_cast<dlgBookConfirm*>(&d), &dlgBookConfirm::activated); }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        bool active = true;
        ScriptedUi ui;
        ui.expectModal(QString::fromLatin1(w.dialog), [&](QDialog& d) {
            QSignalSpy asked = w.spy(d);
            active = activate(d);
            if (!active)
                return int(QDialog::Rejected);
            // The box with the focus, by name: the client editor and the
            // client search control name their name boxes alike.
            const auto focus = [] {
                const QWidget* in = QApplication::focusWidget();
                return in ? in->objectName().toStdString() : std::string("nothing");
            };
            EXPECT_EQ(asked.count(), 1);
            EXPECT_EQ(focus(), "txtFirstName") << "first active";
            namedChild<QLineEdit>(d, "txtSurname")->setFocus(Qt::TabFocusReason);
            {
                QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("Saved."), QMessageBox::Ok);
                box.show();
                activate(box);
            }
            comeBackFromAnotherProgram(d);
            EXPECT_EQ(asked.count(), 1) << "back from a box";
            EXPECT_EQ(focus(), "txtSurname") << "back from a box";
            leaveForAnotherProgram();
            comeBackFromAnotherProgram(d);
            EXPECT_EQ(asked.count(), 1) << "back from another program";
            EXPECT_EQ(focus(), "txtSurname") << "back from another program";
            {
                QDialog opened(&d);
                opened.show();
                activate(opened);
            }
            comeBackFromAnotherProgram(d);
            EXPECT_EQ(asked.count(), 2) << "back from a window it opened";
            EXPECT_EQ(focus(), "txtFirstName") << "back from a window it opened";
            return int(QDialog::Rejected);
        });
        w.open();
        if (!active)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_TRUE(ui.done());
    }
}
