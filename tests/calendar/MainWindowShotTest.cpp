// Pictures of the main window and the booking editor on a demo diary, for
// looking at, not for checking (the README shows two of them): runs only
// when DESKVEL_SHOTS names the folder the PNGs go to.
#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "app/StatusLists.h"
#include "bookings/ViewBooking.h"
#include "calendar/BookingPanel.h"
#include "calendar/CalendarGrid.h"
#include "calendar/CalendarView.h"
#include "calendar/frmMain.h"
#include "platform/Clock.h"
#include "support/NamedChild.h"
#include "support/Screenshots.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(MainWindowShots, DemoDiaryInEnglishAndSpanishWithThePanelOpen)
{
    SKIP_WITHOUT_SHOTS();
    TestFolder folder;
    LanguageNotifier::instance().notify(1033, languageName(1033));
    {
        frmMain main;
        main.setDB(folder.createDemoDatabase(QStringLiteral("QVbase.db"), 8));
        ASSERT_TRUE(main.enterPassword());
        main.showUserName(main.getUser().UserName);
        // A day note on the weekday line, so its colour shows.
        const QDate today = Clock::today();
        main.DB().execute(QStringLiteral("insert into event (eventindex, fromdate, todate, eventnote) "
                                         "values (2, ?, ?, 'Wine festival')"),
                          {today.addDays(3), today.addDays(5)});
        main.resize(1280, 760);
        // Drawn, then shown: the start-up's order.
        main.initialise();
        main.show();
        QApplication::processEvents();
        Screenshots::save(main, QStringLiteral("main-closed-en"));
        // The first free stretch of three nights, a week ahead or later.
        CalendarGrid& grid = main.calendarView().grid();
        const auto freeFrom = [&grid](int row, int col) {
            return grid.textMatrix(row, col).isEmpty() && grid.textMatrix(row, col + 1).isEmpty()
                && grid.textMatrix(row, col + 2).isEmpty();
        };
        int row = grid.FixedRows, col = 15;
        while (row < grid.rows() && !freeFrom(row, col))
            if (++col + 2 >= grid.cols()) {
                col = 15;
                ++row;
            }
        ASSERT_LT(row, grid.rows());
        grid.selectByUser(row, col, row, col + 2);
        namedChild<QPushButton>(main, "cmdCheck")->click();
        Screenshots::save(main, QStringLiteral("main-en"));
        LanguageNotifier::instance().notify(3082, languageName(3082));
        Screenshots::save(main, QStringLiteral("main-es"));
        LanguageNotifier::instance().notify(1033, languageName(1033));

        // The booking editor on a guest in the house, with payments and extras.
        // Read whole before the editor opens: no dialog waits on rows left half read.
        qint32 roomID = 0, bookingID = 0;
        {
            const Recordset stay = main.DB().query(QStringLiteral(
                "select g.bbroomid, g.bbbookingid from guest g join extra e on e.bbguestid = g.bbguestid "
                "where g.checkinout = 'I' order by g.bbguestid limit 1"));
            ASSERT_FALSE(stay.eof());
            roomID = qint32(stay.getInt(QStringLiteral("bbroomid")));
            bookingID = qint32(stay.getInt(QStringLiteral("bbbookingid")));
        }
        ScriptedUi ui;
        for (const char* language : {"en", "es"}) {
            ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
                d.resize(d.sizeHint().expandedTo(QSize(900, 640)));
                Screenshots::save(d, QStringLiteral("booking-editor-%1").arg(QLatin1String(language)));
                return QDialog::Rejected;
            });
            ViewBooking().initialise(main, roomID, bookingID);
            // As the language menu does: the status names follow only after a reload.
            LanguageNotifier::instance().notify(3082, languageName(3082));
            loadStatuses(main.DB());
        }
        LanguageNotifier::instance().notify(1033, languageName(1033));
        loadStatuses(main.DB());
        main.endNicely();
    }
}

// The status line with a backup that could not be made, as the start tells
// it after the log-in: the whole window, and one so narrow the line ends in "...".
TEST(MainWindowShots, ABackupNotMadeInTheStatusLine)
{
    SKIP_WITHOUT_SHOTS();
    for (const int language : {1033, 3082}) {
        TestFolder folder;
        folder.writeConfig({QStringLiteral("BackupDir=") + folder.file(QStringLiteral("stick/qvbackup"))});
        changeLanguage(language, languageName(language));
        const QString suffix = language == 1033 ? QStringLiteral("en") : QStringLiteral("es");
        frmMain main;
        main.setDB(folder.createDemoDatabase(QStringLiteral("QVbase.db"), 8));
        ASSERT_TRUE(main.enterPassword());
        main.showUserName(main.getUser().UserName);
        main.resize(1280, 760);
        main.initialise();
        main.show();
        main.tellNotices();
        QApplication::processEvents();
        Screenshots::save(main, QStringLiteral("main-notice-") + suffix);
        main.resize(900, 760);
        QApplication::processEvents();
        Screenshots::save(main, QStringLiteral("main-notice-narrow-") + suffix);
        main.endNicely();
    }
    changeLanguage(1033, languageName(1033));
}

} // namespace
