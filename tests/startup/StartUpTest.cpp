#include "startup/StartUp.h"
#include "calendar/CalendarGrid.h"
#include "calendar/CalendarView.h"
#include "calendar/frmMain.h"
#include "platform/DbError.h"
#include "platform/InstanceLock.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "support/NamedChild.h"
#include "support/ProcessEnded.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedUi.h"
#include "support/StoppedLockHolder.h"
#include "support/TestFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Test programs run side by side: each process takes its own lock.
const StartUpOptions kOptions{QStringLiteral("deskvel-test-%1").arg(QCoreApplication::applicationPid())};
// The setup download of a start without the online service.
const QString kOffline = QStringLiteral("Could not access the Quorvel server.");

TEST(StartUp, SecondInstanceIsRefusedBeforeTouchingAnything)
{
    TestFolder folder;
    InstanceLock first(kOptions.instanceName);
    ASSERT_TRUE(first.acquire());
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("The Quorvel program is already running. Use that one instead."));
    EXPECT_EQ(startUp(kOptions), nullptr);
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Quorvel application already open"));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("qvconfig.ini"))));
}

// With no folder to hold the lock (a file where the cache folder should be,
// and the temporary folder a file too, or missing), the start is refused
// naming what could not be made and why, not with the word that another copy
// runs, which nothing could mend; nor is the lock taken in whatever folder
// the program was started from, where a copy started elsewhere would not see it.
TEST(StartUp, ALockThatCannotBeMadeIsToldByItsCauseNotAsASecondCopy)
{
    TestFolder folder;
    const QString blocker = folder.file(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QString temp;
        QString named; // what the message says could not be made
    } cases[] = {
        {blocker, blocker + QStringLiteral("/deskvel-test-")},
        {folder.file(QStringLiteral("gone")), blocker + QStringLiteral("/cache")},
    };
    const ScopedEnv cache("XDG_CACHE_HOME", QFile::encodeName(blocker + QStringLiteral("/cache")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temp.toStdString());
        const ScopedEnv temp("TMPDIR", QFile::encodeName(c.temp));
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Could not create ") + c.named);
        EXPECT_EQ(startUp(kOptions), nullptr);
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages().at(0).text.contains(QStringLiteral("a file where a folder should be")))
            << ui.messages().at(0).text.toStdString();
        EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Quorvel cannot start"));
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("qvconfig.ini"))));
        EXPECT_TRUE(QDir::current().entryList({QStringLiteral("deskvel-test-*")}).isEmpty());
    }
}

TEST(StartUp, LinkedDatabaseWithRoomsStartsOfflineIntoTheMainWindowWithWholeNights)
{
    TestFolder folder;
    folder.createDemoDatabase();
    folder.writeConfig({QStringLiteral("Language=1033"),
                        QStringLiteral("Database=") + folder.file(QStringLiteral("QVbase.db"))});
    ScriptedUi ui;
    ui.expectMessage(kOffline);
    std::unique_ptr<frmMain> main = startUp(kOptions);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->DBNumber, 0);
    EXPECT_FALSE(namedChild<QAction>(*main, "m2ChooseDB")->isVisible());
    EXPECT_EQ(main->BBID(), 10001);
    // The database was backed up before link, download and log-in, and
    // there is nothing to tell: no status line.
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("qvbackup/qvbase-1.db"))));
    EXPECT_EQ(namedChildIfAny<QStatusBar>(*main, "stbNotices"), nullptr);
    // The calendar the person first sees ends with a whole night: none cut off
    // at the right edge, no scroll bar along the bottom.
    QCoreApplication::processEvents();  // where the program's event loop takes over
    const CalendarGrid& grid = main->calendarView().grid();
    const int last = grid.cols() - 1;
    ASSERT_GT(last, 7);
    EXPECT_LE(grid.cellRect(3, last).right(), grid.viewport()->width());
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
}

TEST(StartUp, SecondDatabaseEntryOpensDatabaseOneAndCaptionsIt)
{
    TestFolder folder;
    folder.createDemoDatabase(QStringLiteral("one.db"));
    folder.writeConfig({QStringLiteral("Language=1033"),
                        QStringLiteral("Database=") + folder.file(QStringLiteral("absent.db")),
                        QStringLiteral("Database1={Beach Lodge}") + folder.file(QStringLiteral("one.db"))});
    ScriptedUi ui;
    ui.expectMessage(kOffline);
    std::unique_ptr<frmMain> main = startUp(kOptions);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->DBNumber, 1);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quorvel - Beach Lodge"));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("qvbackup/DB1-1.db"))));
}

TEST(StartUp, OfflineWithoutRoomsEnds)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    db->execute(QStringLiteral("insert into bbsetup (bbid, lastupdated) values (10001, '2024-01-01 00:00:00')"));
    db.reset();
    folder.writeConfig({QStringLiteral("Language=1033")});
    ScriptedUi ui;
    ui.expectMessage(kOffline);
    ui.expectMessage(QStringLiteral("Cannot find any rooms under this BBID."));
    Ui::setHourglass(true);
    EXPECT_EQ(startUp(kOptions), nullptr);
    EXPECT_EQ(ui.messages().at(1).title, QStringLiteral("No rooms set up."));
    EXPECT_EQ(ui.messages().at(1).icon, MsgIcon::Critical);
    EXPECT_FALSE(Ui::hourglass());
}

// A backup that cannot be made (the memory stick the backup folder is on
// left at home) puts no box over the splash: the start goes on to the log-in,
// and the main window then says it once in its status line, and the log.
TEST(StartUp, ABackupThatCannotBeMadeIsToldAfterTheLogInInTheStatusLine)
{
    TestFolder folder;
    folder.createDemoDatabase();
    const QString away = folder.file(QStringLiteral("stick/qvbackup"));
    folder.writeConfig({QStringLiteral("Language=1033"), QStringLiteral("BackupDir=") + away});
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    ScriptedUi ui; // the setup download's message alone
    ui.expectMessage(kOffline);
    std::unique_ptr<frmMain> main = startUp(kOptions);
    qInstallMessageHandler(previous);
    ASSERT_NE(main, nullptr);
    // The stick held no copy of the database before: none is said to be kept.
    const QString told = QStringLiteral("Backup not made: Could not create ") + away +
                         QStringLiteral(". The folder was removed or cannot be reached.");
    EXPECT_TRUE(namedChild<QStatusBar>(*main, "stbNotices")->isVisible());
    EXPECT_EQ(namedChild<QLabel>(*main, "lblNotice")->text(), told);
    EXPECT_TRUE(namedChild<QLabel>(*main, "lblNotice")->toolTip().contains(QStringLiteral("\n\nThe folder was")));
    EXPECT_EQ(logged.filter(QStringLiteral("Could not create ") + away).size(), 1) << logged.join('\n').toStdString();
    EXPECT_FALSE(QDir(folder.file(QStringLiteral("stick"))).exists());
    // The calendar and the bottom row fit above the line.
    QCoreApplication::processEvents();
    const QPushButton* exit = namedChild<QPushButton>(*main, "cmdExit");
    EXPECT_LE(exit->mapTo(main.get(), QPoint(0, exit->height())).y(),
              namedChild<QStatusBar>(*main, "stbNotices")->geometry().top());
}

// Another login's program stopped while it backs up (in a debugger, on a
// share that hangs) keeps the backup folder's lock. The start waits for it a
// few seconds at most, with the busy pointer and a line naming the folder
// after about a second, and goes on; after the log-in the status line says
// that another login or PC was backing up there, not that the folder, which
// is there, could not be made.
TEST(StartUp, ABackupAnotherLoginHoldsUpIsWaitedForBrieflyInSightAndToldAsSuch)
{
    using namespace std::chrono_literals;
    TestFolder folder;
    folder.createDemoDatabase();
    folder.writeConfig({QStringLiteral("Language=1033")});
    const QString backups = folder.file(QStringLiteral("qvbackup"));
    ASSERT_TRUE(QDir().mkdir(backups));
    const StoppedLockHolder holder(backups);
    ASSERT_TRUE(holder.holds());
    ScriptedUi ui;
    ui.expectMessage(kOffline);
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<frmMain> main = startUp(kOptions);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(ui.waitingLines().size(), 1u);
    const ScriptedUi::WaitingShown& line = ui.waitingLines().front();
    EXPECT_TRUE(line.text.contains(backups)) << line.text.toStdString();
    EXPECT_TRUE(line.text.contains(QStringLiteral("Another login of this PC, or another PC, is using the folder"))) << line.text.toStdString();
    EXPECT_TRUE(line.busyPointer);
    EXPECT_GE(line.at - start, 900ms);
    EXPECT_FALSE(ui.waitingLineUp());
    EXPECT_EQ(namedChild<QLabel>(*main, "lblNotice")->text(),
              QStringLiteral("Backup not made: Another login of this PC, or another PC, was making backup copies in ") +
                  backups + QStringLiteral(" and had not finished after 5 seconds of waiting."));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("qvbackup/qvbase-1.db"))));
}

// A database folder that every account of the PC may write in, sticky or not,
// lets another account put its own files beside the database: the desk is
// told once after the log-in, in the status line, which folder it is. A
// folder shared only with the desk's group is said nothing of, and the diary
// is saved there as anywhere.
TEST(StartUp, ADatabaseFolderOpenToEveryAccountIsToldAfterTheLogIn)
{
    for (const mode_t mode : {mode_t(0777), mode_t(01777), mode_t(0770)}) {
        SCOPED_TRACE(QString::number(mode, 8).toStdString());
        TestFolder folder;
        const QString shared = folder.file(QStringLiteral("shared"));
        ASSERT_TRUE(QDir().mkdir(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), mode), 0);
        folder.createDemoDatabase(QStringLiteral("shared/QVbase.db"));
        folder.writeConfig({QStringLiteral("Language=1033"),
                            QStringLiteral("Database=") + folder.file(QStringLiteral("shared/QVbase.db"))});
        ScriptedUi ui;
        ui.expectMessage(kOffline);
        std::unique_ptr<frmMain> main = startUp(kOptions);
        ASSERT_NE(main, nullptr);
        if (mode & S_IWOTH) {
            EXPECT_TRUE(namedChild<QStatusBar>(*main, "stbNotices")->isVisible());
            EXPECT_EQ(namedChild<QLabel>(*main, "lblNotice")->text(),
                      QStringLiteral("Every account of this PC, not only the desk's, may write in the database's "
                                     "folder ") +
                          shared +
                          QStringLiteral(": another account could put files there that read or damage the diary. "
                                         "Ask whoever looks after this PC to close the folder to other accounts."));
        } else {
            EXPECT_EQ(namedChildIfAny<QStatusBar>(*main, "stbNotices"), nullptr);
        }
        ImmediateTransaction save(main->DB());
        main->DB().execute(QStringLiteral("update room set roomname = roomname"));
        EXPECT_NO_THROW(save.commit());
    }
}

// The open failure ends the process at step 5 with nothing backed up, and
// leaves nothing held: the next start in this process is not taken for a second copy.
TEST(StartUp, DatabaseThatCannotBeOpenedEndsTheProcess)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("absent.db"));
    folder.writeConfig({QStringLiteral("Language=1033"), QStringLiteral("Database=") + path});
    {
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Could not open database (") + path + QStringLiteral(")"));
        EXPECT_THROW(startUp(kOptions), ProcessEnded);
    }
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("qvbackup"))));

    folder.createDemoDatabase(QStringLiteral("absent.db"));
    ScriptedUi ui;
    ui.expectMessage(kOffline);
    EXPECT_NE(startUp(kOptions), nullptr);
}

// Establishment ids below 10000 are not linked: the account link dialog runs
// and, cancelled, ends the start before any download or log-in.
TEST(StartUp, UnlinkedDatabaseGoesToTheAccountLink)
{
    struct Case {
        int bbid;  // 0: no setup row at all
        bool starts;
    } cases[] = {{0, false}, {9999, false}, {10000, true}};
    for (const Case& c : cases) {
        TestFolder folder;
        auto db = folder.createDemoDatabase();
        if (c.bbid == 0)
            db->execute(QStringLiteral("delete from bbsetup"));
        else
            db->execute(QStringLiteral("update bbsetup set bbid = ?"), {c.bbid});
        db.reset();
        folder.writeConfig({QStringLiteral("Language=1033")});
        ScriptedUi ui;  // no message on the way out
        if (c.starts) {
            ui.expectMessage(kOffline);
        } else {
            ui.expectModal(QStringLiteral("dlgLogin"), [](QDialog& d) {
                namedChild<QPushButton>(d, "cmdCancel")->click();
                return d.result();
            });
        }
        EXPECT_EQ(startUp(kOptions) != nullptr, c.starts) << c.bbid;
        // Backed up before the link was asked for.
        EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("qvbackup/qvbase-1.db")))) << c.bbid;
    }
}

// One number another program damaged in the setup row or in a room never
// ends the start: it counts 0, as SQLite reads such a text, the diary opens
// with every room, and the rows are named once after the log-in; so does a
// day note in view whose line cannot be read, left out of the drawing.
TEST(StartUp, ADamagedNumberInTheSetupRowOrARoomCountsZeroAndTheDiaryOpens)
{
    TestFolder folder;
    auto db = folder.createDemoDatabase();
    const int rooms = db->scalar(QStringLiteral("select count(*) from room")).toInt();
    const QString damagedRoom =
        db->scalar(QStringLiteral("select roomname from room order by bbroomid limit 1")).toString();
    db->execute(QStringLiteral("update bbsetup set depositdays = 'abc'"));
    db->execute(QStringLiteral("update room set orderby = 'abc' where roomname = ?"), {damagedRoom});
    db->execute(QStringLiteral("insert into event (eventindex, fromdate, todate, eventnote) values "
                               "('abc', '2024-01-15 00:00:00', '2024-01-16 00:00:00', 'Boat show')"));
    db.reset();
    folder.writeConfig({QStringLiteral("Language=1033")});
    ScriptedUi ui;
    ui.expectMessage(kOffline);
    ui.expectMessage(QStringLiteral("What could not be read counts as 0:"));
    ui.expectMessage(QStringLiteral("left out of the calendar"));
    std::unique_ptr<frmMain> main = startUp(kOptions);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->getBBSetup().DepositDays, 0);
    ASSERT_EQ(main->Rooms().size(), rooms);
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_TRUE(ui.messages().back().text.endsWith(QStringLiteral(": Boat show")))
        << ui.messages().back().text.toStdString();
    const QString told = ui.messages().at(1).text;
    EXPECT_TRUE(told.contains(QStringLiteral("\nThe establishment's setup"))) << told.toStdString();
    // The room said once ("Room 1", never "Room Room 1"), placed where an order of 0 stands: first.
    EXPECT_TRUE(told.contains(QStringLiteral("\n") + damagedRoom)) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Room Room"))) << told.toStdString();
    EXPECT_EQ(main->Rooms().front().RoomName, damagedRoom);
    EXPECT_EQ(told.count(QLatin1Char('\n')), 3) << told.toStdString();  // the heading and two rows
}

// Nor does a damaged number of a room type or a status, or a damaged VAT
// rate: the numbers count 0 (a status then shows its stored name) and the
// rate is held as none, refused wherever VAT is worked out; each row is
// named once after the log-in, with what became of it.
TEST(StartUp, ADamagedRoomTypeOrStatusNumberOrVatRateNeverEndsTheStart)
{
    struct Case {
        const char* value;
        const char* roomTypeColumn;
    } cases[] = {{"'abc'", "maxadults"}, {"''", "childrate1"}, {"X'00'", "orderby"}, {"1e999", "maxoccupancy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TestFolder folder;
        auto db = folder.createDemoDatabase();
        const QString type =
            db->scalar(QStringLiteral("select rtname from roomtype order by bbrtid limit 1")).toString();
        db->execute(QStringLiteral("update roomtype set %1 = %2 where rtname = ?")
                        .arg(QLatin1String(c.roomTypeColumn), QLatin1String(c.value)),
                    {type});
        db->execute(QStringLiteral("update vatcode set vatrate = %1 where vatcode = 1").arg(QLatin1String(c.value)));
        const QString status =
            db->scalar(QStringLiteral("select status from status order by orderby limit 1")).toString();
        db->execute(QStringLiteral("update status set languagecode = %1 where status = ?").arg(QLatin1String(c.value)),
                    {status});
        db.reset();
        folder.writeConfig({QStringLiteral("Language=1033")});
        ScriptedUi ui;
        ui.expectMessage(kOffline);
        ui.expectMessage(QStringLiteral("What could not be read counts as 0:\n\nRoom type ") + type
                         + QStringLiteral("\nBooking status ") + status);
        ui.expectMessage(QStringLiteral("Nothing is worked out from what could not be read:\n\nVAT code 1"));
        std::unique_ptr<frmMain> main = startUp(kOptions);
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(ui.done());
        ASSERT_EQ(ui.messages().size(), 3u);
        EXPECT_EQ(ui.messages().at(1).text.count(QLatin1Char('\n')), 3);  // the heading and two rows
        EXPECT_EQ(ui.messages().at(2).text.count(QLatin1Char('\n')), 2);  // the heading and one row
        EXPECT_FALSE(main->getVatCode(1).VATRate.has_value());
        EXPECT_THROW(main->getVatCode(1).calculateVAT(100), DbError);
        EXPECT_EQ(main->getVatCode(2).calculateVAT(100), 0);
    }
}

// A number its field cannot hold (70000 where 16 bits are kept, a key past
// 32 bits) in what the start reads is as damaged as a word: it counts 0 (a
// room, room type, VAT code or day note so keyed is left out), the diary
// opens, and the row is named once after the log-in.
TEST(StartUp, ANumberItsFieldCannotHoldNeverEndsTheStart)
{
    const QString asZero = QStringLiteral("What could not be read counts as 0:\n\n");
    const QString notUsed = QStringLiteral("Nothing is worked out from what could not be read:\n\n");
    struct Case {
        const char* damage;  // %1: the value
        QString told;        // "%name": the first row's name (room type, room), "%value": the value
        const char* name;    // the first row's name, as selected
    } cases[] = {
        {"update status set red = %1 where status = 'C'", asZero + QStringLiteral("Booking status C"), "''"},
        {"update status set green = %1 where status = 'C'", asZero + QStringLiteral("Booking status C"), "''"},
        {"update status set blue = %1 where status = 'C'", asZero + QStringLiteral("Booking status C"), "''"},
        {"update roomtype set maxadults = %1 where bbrtid = (select min(bbrtid) from roomtype)",
         asZero + QStringLiteral("Room type %name"), "select rtname from roomtype order by bbrtid"},
        {"update roomtype set maxoccupancy = %1 where bbrtid = (select min(bbrtid) from roomtype)",
         asZero + QStringLiteral("Room type %name"), "select rtname from roomtype order by bbrtid"},
        {"update roomtype set orderby = %1 where bbrtid = (select min(bbrtid) from roomtype)",
         asZero + QStringLiteral("Room type %name"), "select rtname from roomtype order by bbrtid"},
        {"update room set orderby = %1 where bbroomid = (select min(bbroomid) from room)",
         asZero + QStringLiteral("%name"), "select roomname from room order by bbroomid"},
        {"update bbsetup set paymentoptions = %1", asZero + QStringLiteral("The establishment's setup"), "''"},
        {"update bbsetup set childlowerlimit = %1", asZero + QStringLiteral("The establishment's setup"), "''"},
        {"update bbsetup set childage1 = %1", asZero + QStringLiteral("The establishment's setup"), "''"},
        {"update bbsetup set childage2 = %1", asZero + QStringLiteral("The establishment's setup"), "''"},
        {"update bbsetup set depositdays = %1", asZero + QStringLiteral("The establishment's setup"), "''"},
        {"update vatcode set vatcode = %1 where vatcode = 2", notUsed + QStringLiteral("VAT code %value"), "''"},
        {"update room set bbroomid = %1 * 100000 where bbroomid = (select max(bbroomid) from room)",
         notUsed + QStringLiteral("%name"), "select roomname from room order by bbroomid desc"},
        {"update roomtype set bbrtid = %1 * 100000 where bbrtid = (select max(bbrtid) from roomtype)",
         notUsed + QStringLiteral("Room type %name"), "select rtname from roomtype order by bbrtid desc"},
        {"insert into event (bbeventid, eventindex, fromdate, todate, eventnote) values "
         "(%1 * 100000, 1, '2024-01-15 00:00:00', '2024-01-16 00:00:00', 'Boat show')",
         QStringLiteral(": Boat show (its number cannot be read, so it cannot be opened here)"), "''"},
    };
    for (const Case& c : cases)
        for (const char* value : {"70000", "-70000"}) {
            const QString damage = QString::fromLatin1(c.damage).arg(QLatin1String(value));
            SCOPED_TRACE(damage.toStdString());
            TestFolder folder;
            auto db = folder.createDemoDatabase();
            const QString rowName = db->scalar(QStringLiteral("select (%1)").arg(QLatin1String(c.name))).toString();
            db->execute(damage);
            db.reset();
            folder.writeConfig({QStringLiteral("Language=1033")});
            ScriptedUi ui;
            ui.expectMessage(kOffline);
            ui.expectMessage(QString(c.told).replace(QStringLiteral("%name"), rowName).replace(QStringLiteral("%value"),
                                                                                              QLatin1String(value)));
            std::unique_ptr<frmMain> main = startUp(kOptions);
            ASSERT_NE(main, nullptr);
            EXPECT_TRUE(main->isVisible());
            EXPECT_TRUE(ui.done());
            ASSERT_EQ(ui.messages().size(), 2u);
            EXPECT_EQ(ui.messages().at(1).text.count(QLatin1Char('\n')), 2);  // the heading and one row
        }
}

} // namespace
