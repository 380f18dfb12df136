#include "BookingFixture.h"

#include "accounts/AccountValidator.h"
#include "bookings/ConfirmBooking.h"
#include "clients/ClientHooks.h"
#include "clients/ViewClient.h"
#include "clients/dlgClient.h"
#include "rates/viewRates.h"
#include "support/EventWait.h"
#include "support/OnScreen.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>

namespace
{

// A press of a button taken back: the pointer slides off it to the window's
// other side before the release, so the button never clicks.
void pressTakenBack(QPushButton* button)
{
    const QPoint away = button->mapFrom(button->window(), QPoint(4, 4));
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseMove(button, away);
    QTest::mouseRelease(button, Qt::LeftButton, {}, away);
    QApplication::processEvents();
}

// The windows whose Cancel throws a cell being typed away: View Rates on
// Rose's two nights at 1100, the booking confirmation of Lily, and the client
// editor of Tom Berg, whose phone is 111.
class CancelPressTest : public TomsStayTest
{
protected:
    void SetUp() override
    {
        TomsStayTest::SetUp();
        addNight(booking, 1, arrival, 1100);
        addNight(booking, 1, arrival.addDays(1), 1100);
        db().execute(QStringLiteral("insert into clientextra (bbclientid, fieldtype, fieldvalue) "
                                    "values (?, 'P', '111')"),
                     {tom});
        // The client editor closes the client's empty accounts as it opens, by the program's own rule.
        clientHooks().closeEmptyAccountsForClient = closeEmptyAccountsForClient;
    }
    std::string stored(const QString& sql, const QVariantList& params = {})
    {
        return db().scalar(sql, params).toString().toStdString();
    }
};

// A press on Cancel taken back leaves the window as it was: the cell's editor
// still open with what was typed and the focus in it, nothing told, nothing
// stored; OK then stores what was typed, and Cancel clicked closes the window
// quietly with nothing stored. A press on OK taken back takes the cell, which
// keeps what was typed, and OK's key stores it. Before, the press on Cancel
// dropped the typing at once, and OK stored the value shown before it.
TEST_F(CancelPressTest, APressTakenBackKeepsWhatWasTypedInTheCell)
{
    const struct Window {
        const char* name;
        const char* dialog;
        std::function<void()> open;
        // The cell's grid and where it is, the tab or box to reach first.
        const char* grid;
        int row, column;
        std::function<void(QDialog&)> before;
        const char* typed;
        const char* shown;  // the cell, once taken
        std::function<std::string()> stored;
        const char* storedBefore;
        const char* storedAfter;
    } windows[] = {
        {"View Rates", "dlgRates",
         [&] {
             viewRates v;
             v.initialise(main, booking, arrival, arrival.addDays(1), 0);
         },
         "gdRates", 0, 2, [](QDialog&) {}, "1099", "1099.00",
         [&] { return stored(QStringLiteral("select roomrate from dailyrate where bbroomid = 1 and caldate = ?"),
                           {arrival}); },
         "1100", "1099"},
        {"booking confirmation", "dlgBookConfirm",
         [&] {
             ConfirmBooking confirm;
             confirm.openEditor = [](AppContext&, qint32, qint32) {};
             confirm.initialise(main, arrival, 2, {2});
         },
         "gdRooms", 0, ConfirmBooking::colAdults,
         [](QDialog& d) { child<QLineEdit>(d, "txtCompany")->setText(QStringLiteral("Acme Tours")); }, "3", "3",
         [&] { return stored(QStringLiteral("select noadults from guest where bbroomid = 2")); }, "", "3"},
        {"client editor", "dlgClient",
         [&] {
             ViewClient editor;
             editor.initialise(main, tom);
         },
         "gdExtra", 0, dlgClient::ExtraValue,
         [](QDialog& d) {
             child<QTabWidget>(d, "tbClient")->setCurrentWidget(child<QWidget>(d, "frmExtra"));
         },
         "42", "42",
         [&] { return stored(QStringLiteral("select fieldvalue from clientextra where bbclientid = ?"), {tom}); },
         "111", "42"},
    };
    const struct Gesture {
        const char* name;
        const char* takenBack;  // the button whose press is taken back
        bool cancelKeepsTheEditor;
        std::function<void(QDialog&)> then;
        bool stores;
    } gestures[] = {
        {"Cancel taken back, then OK clicked", "cmdCancel", true,
         [](QDialog& d) { QTest::mouseClick(child<QPushButton>(d, "cmdOK"), Qt::LeftButton); }, true},
        {"Cancel taken back, then Cancel clicked", "cmdCancel", true,
         [](QDialog& d) { QTest::mouseClick(child<QPushButton>(d, "cmdCancel"), Qt::LeftButton); }, false},
        {"OK taken back, then OK by its key", "cmdOK", false,
         [](QDialog&) { QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_O, Qt::AltModifier); }, true},
    };
    for (const Window& w : windows)
        for (const Gesture& g : gestures) {
            SCOPED_TRACE(std::string(w.name) + ", " + g.name);
            bool active = true;
            bool closed = false;
            std::string shown;
            ScriptedUi ui;
            ui.expectModal(QString::fromLatin1(w.dialog), whenActive(active, [&](QDialog& d) {
                ScriptedUi quiet;  // a box fails the test
                w.before(d);
                auto* grid = child<QTableWidget>(d, w.grid);
                QTableWidgetItem* cell = grid->item(w.row, w.column);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(cell).center());
                QTest::keyClicks(static_cast<QWidget*>(nullptr), QString::fromLatin1(w.typed));
                QApplication::processEvents();
                pressTakenBack(child<QPushButton>(d, g.takenBack));
                EXPECT_TRUE(d.isVisible());
                auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                if (g.cancelKeepsTheEditor) {
                    EXPECT_TRUE(editor && editor->parentWidget() == grid->viewport()) << "the cell's editor closed";
                    EXPECT_EQ(editor ? editor->text().toStdString() : std::string(), w.typed);
                } else {
                    EXPECT_EQ(cell->text().toStdString(), w.shown);
                }
                g.then(d);
                closed = runEventsUntil([&] { return !d.isVisible(); }, 1000);
                shown = cell->text().toStdString();
                return d.result();
            }));
            w.open();
            if (!active)
                GTEST_SKIP() << "this platform does not activate windows";
            EXPECT_TRUE(ui.done());
            EXPECT_TRUE(closed);
            if (g.stores) {
                EXPECT_EQ(shown, w.shown);
            }
            EXPECT_EQ(w.stored(), g.stores ? w.storedAfter : w.storedBefore);
            // The next run starts from the same diary.
            for (const char* table : {"guest", "dailyrate", "booking"})
                db().execute(QStringLiteral("delete from %1 where bbbookingid <> ?").arg(QLatin1String(table)),
                             {booking});
            db().execute(QStringLiteral("update dailyrate set roomrate = 1100"));
            db().execute(QStringLiteral("update clientextra set fieldvalue = '111'"));
            main.initCalendar();
        }
}

} // namespace
