// Pictures of the search, cancellations and room-swap windows, for looking
// at, not for checking: runs only when DESKVEL_SHOTS names the folder.
#include "ToolsFixture.h"

#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "bookings/CancelLog.h"
#include "bookings/Cancellations.h"
#include "bookings/RoomSwap.h"
#include "bookings/Search.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>

namespace {

// Fixture for the screenshot run: two bookings with rooms for the search and the room swap, and
// one cancelled booking for the cancellations list.
class ToolsShotTest : public ToolsTest {
protected:
    // SKIP_WITHOUT_SHOTS comes first, so nothing is seeded when no shots folder is named.
    void SetUp() override
    {
        SKIP_WITHOUT_SHOTS();
        ToolsTest::SetUp();
        const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
        const qint32 teresa = addClient(QStringLiteral("Teresa"), QStringLiteral("Bermúdez"), QStringLiteral("Viajes Sol"));
        const qint32 b1 = addBooking(tom, {2024, 3, 4}, 3);
        addLeg(b1, 1, tom);
        addLeg(b1, 2, teresa);
        const qint32 b2 = addBooking(teresa, {2024, 3, 5}, 2);
        addLeg(b2, 3, teresa);
        const qint32 b3 = addBooking(teresa, {2024, 4, 1}, 2);
        addLeg(b3, 1, tom);
        // The third booking's guest rows, then its booking row, are logged through CancelLog
        // before being deleted, so the booking shows only among the cancellations.
        Recordset g = db().query(QStringLiteral("select * from guest where bbbookingid = ?"), {b3});
        CancelLog::deleteRecord(db(), g, QStringLiteral("G"), QStringLiteral("admin"));
        Recordset b = db().query(QStringLiteral("select * from booking where bbbookingid = ?"), {b3});
        CancelLog::deleteRecord(db(), b, QStringLiteral("B"), QStringLiteral("synch"));
        db().execute(QStringLiteral("delete from guest where bbbookingid = ?"), {b3});
        db().execute(QStringLiteral("delete from booking where bbbookingid = ?"), {b3});
    }
    // Sets language 1033 back whatever the test did, so later tests start in it.
    void TearDown() override
    {
        LanguageNotifier::instance().notify(1033, languageName(1033));
    }
    // Saves the window under an -en name. Unless fixedEnglish is set, it then switches to language
    // 3082, saves an -es shot and switches back.
    void shoot(QWidget& w, const QString& name, bool fixedEnglish = false)
    {
        Screenshots::save(w, name + QStringLiteral("-en"));
        if (fixedEnglish)
            return;
        LanguageNotifier::instance().notify(3082, languageName(3082));
        Screenshots::save(w, name + QStringLiteral("-es"));
        LanguageNotifier::instance().notify(1033, languageName(1033));
    }
};

TEST_F(ToolsShotTest, SearchCancellationsAndRoomSwap)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgSearch"), [&](QDialog& d) {
        d.show();
        // "Ber" begins both surnames, so both clients match the search.
        child<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Ber"));
        child<QPushButton>(d, "cmdSearch")->click();
        shoot(d, QStringLiteral("dlgSearch"));
        return int(QDialog::Rejected);
    });
    Search().initialise(main);

    ui.expectModal(QStringLiteral("dlgCancellations"), [&](QDialog& d) {
        d.show();
        shoot(d, QStringLiteral("dlgCancellations"));
        return int(QDialog::Rejected);
    });
    Cancellations().initialise(main);

    ui.expectModal(QStringLiteral("dlgRoomSwap"), [&](QDialog& d) {
        d.show();
        auto* list = child<QListWidget>(d, "lstRooms");
        // Items 0 and 2 are clicked in turn for the first room-swap shot, and clicking item 2 once
        // more gives the -same shot.
        emit list->itemClicked(list->item(0));
        emit list->itemClicked(list->item(2));
        // Only the -en shot is saved for the room swap.
        shoot(d, QStringLiteral("dlgRoomSwap"), true);
        emit list->itemClicked(list->item(2));
        shoot(d, QStringLiteral("dlgRoomSwap-same"), true);
        return int(QDialog::Rejected);
    });
    RoomSwap().initialise(main, {2024, 3, 5});
}

} // namespace
