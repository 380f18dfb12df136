// Pictures of the main window and the booking editor on a demo program
// folder, for looking at, not for checking (the README shows two of them):
// runs only when DESKVEL_SHOT_HOME (a folder made by deskvel-demo --no-users)
// and DESKVEL_SHOT_DIR (where the PNGs go) are set.
#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "app/StatusLists.h"
#include "bookings/ViewBooking.h"
#include "calendar/CalendarGrid.h"
#include "calendar/frmMain.h"
#include "platform/DbKey.h"
#include "platform/ProgramFolder.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QDialog>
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
        main.resize(1280, 760);
        main.show();
        main.initialise();
        QApplication::processEvents();
        EXPECT_TRUE(main.grab().save(QDir(out).filePath(QStringLiteral("main-closed-en.png"))));
        // The first two free nights in a row, a week or more ahead.
        int freeRow = -1, freeCol = -1;
        for (int col = 8; freeRow < 0 && col + 1 < main.gdCal->cols(); ++col)
            for (int row = main.gdCal->FixedRows; freeRow < 0 && row < main.gdCal->rows(); ++row)
                if (main.gdCal->textMatrix(row, col).isEmpty() && main.gdCal->textMatrix(row, col + 1).isEmpty()) {
                    freeRow = row;
                    freeCol = col;
                }
        ASSERT_GE(freeRow, 0);
        main.gdCal->selectByUser(freeRow, freeCol, freeRow, freeCol + 1);
        main.cmdCheck_Click();
        QApplication::processEvents();
        EXPECT_TRUE(main.grab().save(QDir(out).filePath(QStringLiteral("main-en.png"))));
        LanguageNotifier::instance().notify(3082, languageName(3082));
        QApplication::processEvents();
        EXPECT_TRUE(main.grab().save(QDir(out).filePath(QStringLiteral("main-es.png"))));
        LanguageNotifier::instance().notify(1033, languageName(1033));

        // The booking editor on a guest in the house, with payments and extras.
        const Recordset stay = main.DB().query(
            QStringLiteral("select g.bbroomid, g.bbbookingid from guest g join extra e on e.bbguestid = g.bbguestid "
                           "where g.checkinout = 'I' order by g.bbguestid limit 1"));
        ASSERT_FALSE(stay.eof());
        ScriptedUi ui;
        for (const char* language : {"en", "es"}) {
            ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
                d.resize(d.sizeHint().expandedTo(QSize(900, 640)));
                QApplication::processEvents();
                EXPECT_TRUE(d.grab().save(
                    QDir(out).filePath(QStringLiteral("booking-editor-%1.png").arg(QLatin1String(language)))));
                return QDialog::Rejected;
            });
            ViewBooking().initialise(main, qint32(stay.getInt(QStringLiteral("bbroomid"))),
                                     qint32(stay.getInt(QStringLiteral("bbbookingid"))));
            // As the language menu does: the status names follow only after a reload.
            LanguageNotifier::instance().notify(3082, languageName(3082));
            loadStatuses(main.DB());
        }
        LanguageNotifier::instance().notify(1033, languageName(1033));
        loadStatuses(main.DB());
        main.endNicely();
    }
    ProgramFolder::set(previous);
}

} // namespace
