// Pictures of the main window on a demo program folder, for looking at, not
// for checking: runs only when DESKVEL_SHOT_HOME (a folder made by
// deskvel-demo --no-users) and DESKVEL_SHOT_DIR (where the PNGs go) are set.
#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "calendar/CalendarGrid.h"
#include "calendar/frmMain.h"
#include "platform/Clock.h"
#include "platform/DbKey.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

TEST(MainWindowShots, DemoDiaryInEnglishAndSpanishWithThePanelOpen)
{
    const QString home = qEnvironmentVariable("DESKVEL_SHOT_HOME");
    const QString out = qEnvironmentVariable("DESKVEL_SHOT_DIR");
    if (home.isEmpty() || out.isEmpty())
        GTEST_SKIP() << "DESKVEL_SHOT_HOME and DESKVEL_SHOT_DIR not set";
    const QString previous = ProgramFolder::path();
    ProgramFolder::set(home);
    LanguageNotifier::instance().notify(1033, languageName(1033));
    {
        frmMain main;
        main.setDB(Database::open(QDir(home).filePath(QStringLiteral("QVbase.db")), DbKey::get()));
        ASSERT_TRUE(main.enterPassword());
        main.showUserName(main.getUser().UserName);
        // A day note on the weekday line, so its colour shows.
        const QDate today = Clock::today();
        main.DB().execute(QStringLiteral("delete from event where eventnote = 'Wine festival'"));
        main.DB().execute(QStringLiteral("insert into event (eventindex, fromdate, todate, eventnote) "
                                         "values (2, ?, ?, 'Wine festival')"),
                          {today.addDays(3), today.addDays(5)});
        main.resize(1280, 760);
        main.show();
        main.initialise();
        QApplication::processEvents();
        EXPECT_TRUE(main.grab().save(QDir(out).filePath(QStringLiteral("main-closed-en.png"))));
        // A free stretch of the first room row, a week ahead.
        main.gdCal->selectByUser(5, 15, 6, 17);
        main.cmdCheck_Click();
        QApplication::processEvents();
        EXPECT_TRUE(main.grab().save(QDir(out).filePath(QStringLiteral("main-en.png"))));
        LanguageNotifier::instance().notify(3082, languageName(3082));
        QApplication::processEvents();
        EXPECT_TRUE(main.grab().save(QDir(out).filePath(QStringLiteral("main-es.png"))));
        main.DB().execute(QStringLiteral("delete from event where eventnote = 'Wine festival'"));
        LanguageNotifier::instance().notify(1033, languageName(1033));
        main.endNicely();
    }
    ProgramFolder::set(previous);
}

} // namespace
