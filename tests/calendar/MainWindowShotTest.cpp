// Pictures of the main window on a demo diary, for looking at, not for
// checking: runs only when DESKVEL_SHOTS names the folder the PNGs go to.
#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "calendar/CalendarGrid.h"
#include "calendar/frmMain.h"
#include "platform/Clock.h"
#include "support/Screenshots.h"
#include "support/TestFolder.h"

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
        main.show();
        main.initialise();
        Screenshots::save(main, QStringLiteral("main-closed-en"));
        // The first free stretch of three nights, a week ahead or later.
        CalendarGrid& grid = *main.gdCal;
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
        main.cmdCheck_Click();
        Screenshots::save(main, QStringLiteral("main-en"));
        LanguageNotifier::instance().notify(3082, languageName(3082));
        Screenshots::save(main, QStringLiteral("main-es"));
        LanguageNotifier::instance().notify(1033, languageName(1033));
        main.endNicely();
    }
}

} // namespace
