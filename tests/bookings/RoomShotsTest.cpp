// Pictures of the room windows of the booking editor, for looking at, not
// for checking: runs only when DESKVEL_SHOTS names the folder.
#include "BookingFixture.h"

#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "bookings/AddRoom.h"
#include "bookings/ChangeRooms.h"
#include "bookings/ViewRooms.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDir>

namespace
{

class RoomShots : public BookingTest
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SHOTS();
        BookingTest::SetUp();
    }
    void TearDown() override
    {
        LanguageNotifier::instance().notify(1033, languageName(1033));
    }
    int shoot(QDialog& w, const QString& name)
    {
        Screenshots::save(w, name + QStringLiteral("-en"));
        LanguageNotifier::instance().notify(3082, languageName(3082));
        Screenshots::save(w, name + QStringLiteral("-es"));
        LanguageNotifier::instance().notify(1033, languageName(1033));
        return QDialog::Rejected;
    }
};

TEST_F(RoomShots, AddChangeAndViewRooms)
{
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    const QDate arrival(2024, 3, 4);
    const qint32 booking = addBooking(tom, arrival, 3);
    addLeg(booking, 1, tom);
    addLeg(booking, 2, addClient(QStringLiteral("Teresa"), QStringLiteral("Bermúdez"), QStringLiteral("Viajes Sol")));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgAddRoom"), [&](QDialog& d) { return shoot(d, QStringLiteral("dlgAddRoom")); });
    AddRoom().initialise(main, booking, 0, 1, QStringLiteral("W"), tom, arrival, arrival.addDays(3));
    ui.expectModal(QStringLiteral("dlgChangeRooms"),
                   [&](QDialog& d) { return shoot(d, QStringLiteral("dlgChangeRooms")); });
    ChangeRooms().initialise(main, QStringLiteral("Rose"), booking, 1, arrival, arrival.addDays(3));
    ui.expectModal(QStringLiteral("dlgViewRooms"), [&](QDialog& d) { return shoot(d, QStringLiteral("dlgViewRooms")); });
    ViewRooms().initialise(main, booking);
}

} // namespace
