/*
 * Tests frmMain, the calendar window, through a fixture that supplies the window, its database,
 * and lookups for named controls and grid cells. Closing the window and the desktop session ending
 * both read the dblog journal to decide whether to ask before leaving, and a journal that cannot
 * be read is treated as if changes were waiting. Menu entries and buttons for features reached
 * through mainWindowSeams hooks stay disabled until a hook is set and updateSeamEntries runs.
 * Further cases check report rights, the confirmations before a double-booking check and before
 * closing empty accounts, a database switch that fails, the minimum width, the panel layout and
 * the Tab order.
 */
#include "CalendarWindowFixture.h"

#include "app/Config.h"
#include "app/DatabaseOpen.h"
#include "platform/DbError.h"
#include "calendar/ChooseDatabase.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QDialog>
#include <functional>

namespace {

TEST_F(CalendarWindowTest, ClosingAsksOnlyWhileChangesWaitForUpload)
{
    // With an empty journal, close returns true without any message and the database closes with
    // the window.
    main->initialise();
    {
        // Nothing waiting: the window closes and the database with it.
        ScriptedUi ui;
        EXPECT_TRUE(main->close());
        EXPECT_FALSE(main->hasDB());
    }
    // The closed window has dropped its database, so a new window is opened on the same file,
    // logged in and initialised in start-up order.
    main = std::make_unique<frmMain>();
    main->setDB(Database::open(folder.file(QStringLiteral("QVbase.db")), QByteArray()));
    main->enterPassword();
    main->initialise();
    // One journal row is enough to count as changes waiting.
    db().execute(QStringLiteral("insert into dblog (logdate, logtype, tablename, bbtableid) "
                                "values ('2024-01-15 09:00:00', 'U', 'booking', 1)"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("You have not synchronised. Are you sure you want to exit?"), MsgAnswer::No);
    // No keeps the window open with its database attached.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->hasDB());
    // The question comes in a Yes/No box with its own title.
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Exit without synchronising?"));
    EXPECT_EQ(ui.messages().at(0).buttons, MsgButtons::YesNo);
    ui.expectMessage(QStringLiteral("You have not synchronised."), MsgAnswer::Yes);
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(main->hasDB());
}

// A journal that cannot be read (the file failing under it, the table
// dropped) cannot tell whether changes wait: the person is told, then asked
// as though some did, so that No keeps the window and Yes still leaves.
TEST_F(CalendarWindowTest, AJournalThatCannotBeReadIsToldAndTheQuestionAskedAnyway)
{
    const QString question = QStringLiteral("You have not synchronised. Are you sure you want to exit?");
    const std::function<void(Database&)> spoilings[] = {
        [](Database& db) {
            db.setStatementHook([](const QString& sql) {
                if (sql.contains(QStringLiteral("from dblog")))
                    throw DbError(QStringLiteral("disk I/O error"));
            });
        },
        [](Database& db) { db.execute(QStringLiteral("drop table dblog")); },
    };
    for (const auto& spoil : spoilings) {
        SCOPED_TRACE(&spoil == &spoilings[0] ? "the file failing" : "the table dropped");
        // After the first case's Yes the window no longer holds a database, so a new one is
        // opened; the first pass uses the fixture's window.
        if (!main->hasDB()) {
            main = std::make_unique<frmMain>();
            main->setDB(Database::open(folder.file(QStringLiteral("QVbase.db")), QByteArray()));
            main->enterPassword();
        }
        main->initialise();
        spoil(db());
        for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
            ScriptedUi ui;
            // Two messages in this order: the error report first, then the exit question with the
            // given answer.
            ui.expectMessage(QString()).expectMessage(question, answer);
            // close follows only the answer: Yes gives true and closes the database, No gives
            // false and keeps it.
            EXPECT_EQ(main->close(), answer == MsgAnswer::Yes);
            EXPECT_EQ(main->hasDB(), answer == MsgAnswer::No);
            ASSERT_EQ(ui.messages().size(), 2u);
            // The first message, the error report, carries the critical icon.
            EXPECT_EQ(ui.messages().at(0).icon, MsgIcon::Critical);
        }
    }
}

// The desktop logging out or shutting down asks first where it lets the
// program ask: the exit rule, the window and its database left as they are
// whatever the answer (the session ends the program, or goes on); where it
// may not ask, nobody could answer and the session ends.
TEST_F(CalendarWindowTest, TheSessionEndingRunsTheExitRuleWhereItMayAsk)
{
    main->initialise();
    {
        ScriptedUi ui;
        // With nothing waiting, the session may end without any message.
        EXPECT_TRUE(main->sessionMayEnd(true));
    }
    db().execute(QStringLiteral("insert into dblog (logdate, logtype, tablename, bbtableid) "
                                "values ('2024-01-15 09:00:00', 'U', 'booking', 1)"));
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("You have not synchronised."), answer);
        // With changes waiting, the answer decides whether the session may end, but the database
        // stays open either way.
        EXPECT_EQ(main->sessionMayEnd(true), answer == MsgAnswer::Yes);
        EXPECT_TRUE(main->hasDB());
    }
    ScriptedUi ui;
    // When asking is not allowed, the session may end at once, again with the database left open.
    EXPECT_TRUE(main->sessionMayEnd(false));
    EXPECT_TRUE(main->hasDB());
    // The answer given for the session is not taken for a later close.
    ui.expectMessage(QStringLiteral("You have not synchronised."), MsgAnswer::No);
    // The close asks afresh, and No still keeps the window.
    EXPECT_FALSE(main->close());
}

TEST_F(CalendarWindowTest, EndNicelyClosesWithoutTheQuestion)
{
    main->initialise();
    db().execute(QStringLiteral("insert into dblog (logdate, logtype, tablename, bbtableid) "
                                "values ('2024-01-15 09:00:00', 'U', 'booking', 1)"));
    ScriptedUi ui;
    // endNicely closes the database without the question, even with a journal row waiting.
    main->endNicely();
    EXPECT_FALSE(main->hasDB());
}

TEST_F(CalendarWindowTest, EntriesOfPartsNotYetBuiltStayClosedUntilTheirHookIsFilled)
{
    main->initialise();
    // Entries tied to empty hooks start disabled; Options and About stay enabled.
    EXPECT_FALSE(control<QAction>("m2Client")->isEnabled());
    EXPECT_FALSE(control<QAction>("m1Transactions")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("cmdSearch")->isEnabled());
    EXPECT_FALSE(control<QAction>("m2xl5")->isEnabled());
    EXPECT_TRUE(control<QAction>("m2Options")->isEnabled());
    EXPECT_TRUE(control<QAction>("m2About")->isEnabled());

    QStringList calls;
    MainWindowSeams& s = mainWindowSeams();
    s.clientMaintenance = [&calls](frmMain&) { calls << "clients"; };
    s.transactionSearch = [&calls](frmMain&) { calls << "transactions"; };
    s.bookingSearch = [&calls](frmMain&) { calls << "search"; };
    s.xlReport = [&calls](frmMain&, int n) { calls << QStringLiteral("report %1").arg(n); };
    s.roomSwap = [&calls](frmMain&) {
        calls << "swap";
        return true;
    };
    // Hooks set after initialise take effect only once updateSeamEntries refreshes the entries.
    main->updateSeamEntries();
    control<QAction>("m2Client")->trigger();
    control<QAction>("m1Transactions")->trigger();
    control<QPushButton>("cmdSearch")->click();
    control<QAction>("m2xl1")->trigger();
    // The client report entry runs report 4, as the expected call list shows.
    control<QAction>("m2ClientReport")->trigger();
    control<QAction>("m2xl7")->trigger();
    // A swap refreshes the calendar from the database.
    book(11, jan(10), 1);
    // The booking was written after the first draw, so its cell shows it only because a swap that
    // returns true reloads the calendar.
    control<QPushButton>("cmdSwapRoom")->click();
    EXPECT_EQ(calls, QStringList({"clients", "transactions", "search", "report 1", "report 4", "report 7", "swap"}));
    EXPECT_EQ(grid().textMatrix(row(1), col(jan(10))), QStringLiteral("2\r\nSmi"));
}

TEST_F(CalendarWindowTest, ReportsOtherThanOneAndFourNeedTheReportsRight)
{
    // A user in group 0, whose report rights the case then tests.
    db().execute(QStringLiteral("insert into qvuser (userid, username, password, groupid) values (3, 'ann', 'pw', 0)"));
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgPassword"), [](QDialog& d) {
            auto* list = namedChild<QComboBox>(d, "cboUserName");
            // The user list holds user ids as item data, so findData(3) selects ann.
            list->setCurrentIndex(list->findData(3));
            namedChild<QLineEdit>(d, "txtPassword")->setText(QStringLiteral("pw"));
            namedChild<QPushButton>(d, "cmdOK")->click();
            return d.result();
        });
        ASSERT_TRUE(main->enterPassword());
    }
    main->initialise();
    QList<int> run;
    mainWindowSeams().xlReport = [&run](frmMain&, int n) { run << n; };
    main->updateSeamEntries();
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Your user group permission doesn't allow this action."));
    ui.expectMessage(QStringLiteral("Your user group permission doesn't allow this action."));
    control<QAction>("m2xl4")->trigger();
    control<QAction>("m2xl2")->trigger();
    control<QAction>("m2xl1")->trigger();
    control<QAction>("m2xl12")->trigger();
    // Reports 4 and 1 run; 2 and 12 are each refused with the permission message and never reach
    // the hook.
    EXPECT_EQ(run, QList<int>({4, 1}));
}

TEST_F(CalendarWindowTest, DoubleBookingAndCloseEmptyAskFirst)
{
    QList<bool> checks;
    int closed = 0;
    // The hook records the silent flag of each call.
    mainWindowSeams().doubleBook = [&checks](frmMain&, bool silent) { checks << silent; };
    mainWindowSeams().closeAllEmptyAccounts = [&closed](Database&) { ++closed; };
    main->initialise();
    EXPECT_EQ(checks, QList<bool>({true}));  // silently at start

    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Check for double bookings?"), MsgAnswer::No);
    // No runs no check; Yes runs it with silent set to false.
    control<QAction>("m2DoubleBooking")->trigger();
    ui.expectMessage(QStringLiteral("Check for double bookings?"), MsgAnswer::Yes);
    control<QAction>("m2DoubleBooking")->trigger();
    EXPECT_EQ(checks, QList<bool>({true, false}));
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Check for double bookings?"));

    ui.expectMessage(QStringLiteral("Close off all empty accounts?"), MsgAnswer::No);
    control<QAction>("m2AccountsCloseEmpty")->trigger();
    ui.expectMessage(QStringLiteral("Close off all empty accounts?"), MsgAnswer::Yes);
    control<QAction>("m2AccountsCloseEmpty")->trigger();
    // Only the Yes answer closes the empty accounts.
    EXPECT_EQ(closed, 1);
    // The last message shown carries the title Close empty accounts.
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("Close empty accounts"));
}

TEST_F(CalendarWindowTest, ChoosingADatabaseThatCannotStartKeepsTheOldOneDrawn)
{
    folder.createDatabase(QStringLiteral("empty.db"))
        ->execute(QStringLiteral("insert into bbsetup (bbid, bbname) values (10002, 'Empty Lodge')"));
    // The configuration lists both databases, and DBNumber 1 marks the first as current.
    folder.writeConfig({"Language=1033", "Database1={Town House}" + folder.file(QStringLiteral("QVbase.db")),
                        "Database2={Empty Lodge}" + folder.file(QStringLiteral("empty.db"))});
    main->DBNumber = 1;
    book(11, jan(10), 2);
    main->initialise();
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgChooseDB"), [](QDialog& d) {
        auto* list = namedChild<QListWidget>(d, "lstDB");
        list->clearSelection();
        // Selects the second entry, the Empty Lodge database.
        list->item(1)->setSelected(true);
        namedChild<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    // Offline, the other database cannot start: its setup download failed.
    ui.expectMessage(QStringLiteral("Could not access the Quorvel server."));
    control<QAction>("m2ChooseDB")->trigger();
    // The failed start leaves DBNumber, the open file and the drawn grid as they were.
    EXPECT_EQ(main->DBNumber, 1);
    EXPECT_TRUE(main->DB().path().endsWith(QLatin1String("QVbase.db")));
    main->calendarView().refreshCalendar();
    // A fresh refresh still shows six rows and the booking on the 10th.
    EXPECT_EQ(grid().rows(), 6);
    EXPECT_EQ(grid().textMatrix(row(1), col(jan(10))), QStringLiteral("2\r\nSmi"));
}

} // namespace

namespace {

TEST_F(CalendarWindowTest, ANarrowWindowSnapsBackAndTheGridMakesRoomForThePanel)
{
    main->initialise();
    main->show();
    // A request for 600 pixels wide is overridden by the minimum width.
    main->resize(600, 700);
    QApplication::processEvents();
    // 12,100 twips outside: 11,980 of client area, 798 pixels at 96 dpi.
    EXPECT_EQ(main->width(), 798);
    main->resize(1280, 760);
    QApplication::processEvents();
    // Grid width with the booking panel closed, the baseline for both width checks.
    const int closedWidth = grid().width();
    txtNights()->setText(QStringLiteral("2"));
    // Two nights followed by Check opens the booking panel, which takes width from the grid.
    press("cmdCheck");
    EXPECT_LT(grid().width(), closedWidth);
    // The calendar ends left of the panel, and the room list gets some height.
    EXPECT_LE(main->calendarView().geometry().right(), control<QGroupBox>("frmBook")->x());
    EXPECT_GT(lstRooms()->height(), 0);
    press("cmdCloseBox");
    // Closing the panel gives the grid back its full width.
    EXPECT_EQ(grid().width(), closedWidth);
}

// The calendar is a widget of its own, yet Tab still runs from the grid over
// the picture buttons to the date strip and on into the booking panel.
TEST_F(CalendarWindowTest, TabRunsFromTheGridOverTheButtonsToTheDateStripAndThePanel)
{
    QStringList order;
    QWidget* w = &grid();
    // Walks the focus chain from the grid until twelve entries are found or the chain comes back
    // to the grid.
    while (order.size() < 12 && (w = w->nextInFocusChain()) != &grid())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().startsWith(QLatin1String("qt_")))
            order << (w->parentWidget() == control<QGroupBox>("frmBook") ? QStringLiteral("frmBook") : w->objectName());
    EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(),
              "cmdRefresh cmdChangeUser cmdCheckIn cmdCheckOut cmdSwapRoom dpFrom cmdToday cmdPrevMonth cmdPrevWeek "
              "cmdNextWeek cmdNextMonth frmBook");
}

} // namespace
