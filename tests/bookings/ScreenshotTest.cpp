// Pictures of the booking windows, for looking at, not for checking: runs
// only when DESKVEL_SHOTS names the folder the PNGs go to.
#include "BookingFixture.h"

#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "bookings/ConfirmBooking.h"
#include "bookings/ViewBooking.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

namespace
{

// Adds a preference row, reloads the preferences so that `main` reads it, and adds Tom (client 1)
// and Teresa (client 2) for every picture.
class ShotTest : public BookingTest
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SHOTS();
        BookingTest::SetUp();
        mealPlanRate(12, 1, 2);
        db().execute(QStringLiteral("insert into preference (prefcode, prefvalue) values ('DEFUSER', '2')"));
        // The inserted preference only takes effect once `loadPreferences` reads the table again.
        main.loadPreferences();
        addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
        addClient(QStringLiteral("Teresa"), QStringLiteral("Bermúdez"), QStringLiteral("Viajes Sol"));
    }
    void TearDown() override
    {
        // Puts the language back even when a test stopped between the two saves of `shoot`, so
        // later tests do not start in the second language.
        LanguageNotifier::instance().notify(1033, languageName(1033));
    }
    // Saves `w` as "-en", switches the language, saves it as "-es" and then switches back.
    void shoot(QWidget& w, const QString& name)
    {
        Screenshots::save(w, name + QStringLiteral("-en"));
        LanguageNotifier::instance().notify(3082, languageName(3082));
        Screenshots::save(w, name + QStringLiteral("-es"));
        LanguageNotifier::instance().notify(1033, languageName(1033));
    }
};

// The first picture is the confirmation dialog for 3 nights from 4 March, with "Ber" typed in the
// surname box before the shot.
TEST_F(ShotTest, ConfirmationAndEditor)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgBookConfirm"), [&](QDialog& d) {
        child<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Ber"));
        shoot(d, QStringLiteral("dlgBookConfirm"));
        return QDialog::Rejected;
    });
    ConfirmBooking().initialise(main, QDate(2024, 3, 4), 3, {2, 1});

    // This relies on Tom being the first client that `SetUp` adds; `bbclient2id` 2 below is
    // Teresa.
    const qint32 tom = 1;
    const qint32 account = addAccount(tom);
    const qint32 booking =
        addBooking(tom, {2024, 3, 4}, 3, QStringLiteral("P"), account, QStringLiteral("P"), QStringLiteral("Agency"));
    // The update has no where clause; only this booking exists, so it is the one changed.
    db().execute(QStringLiteral("update booking set notes = 'Late arrival, about 22:00.', deposit = 190, "
                                "agentcomm = 10, reserveduntil = '2024-01-17 16:00:00'"));
    const qint32 leg = addLeg(booking, 1, tom, 0, QStringLiteral("I"));
    // Runs before room 2's leg is added, so only room 1's leg gets the rate, the second guest and
    // the reference.
    db().execute(QStringLiteral("update guest set bbrateid = 11, bbclient2id = 2, reference = 'V-2231'"));
    addLeg(booking, 2, tom);
    // Three nights, at 160 a night for room 1 and 100 for room 2.
    for (int n = 0; n < 3; ++n) {
        addNight(booking, 1, QDate(2024, 3, 4).addDays(n), 160);
        addNight(booking, 2, QDate(2024, 3, 4).addDays(n), 100);
    }
    addPayment(account, 190);
    addExtra(leg, account, 12);
    ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
        shoot(d, QStringLiteral("dlgDetails"));
        return QDialog::Rejected;
    });
    ViewBooking().initialise(main, 1, booking);
}

// The editor over a booking whose leaving date and deposit another program
// damaged: the values blank, the booking named once, Save off.
TEST_F(ShotTest, EditorOverADamagedBooking)
{
    const qint32 tom = 1;
    const qint32 booking = addBooking(tom, {2024, 3, 4}, 3, QStringLiteral("W"), addAccount(tom));
    addLeg(booking, 1, tom);
    // The leaving date and the deposit are made unreadable, so the editor must name the booking
    // once (the message below) before it is shown.
    db().execute(QStringLiteral("update booking set todate = 'abc', deposit = X'00'"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Booking %1: ").arg(booking));
    ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
        shoot(d, QStringLiteral("dlgDetails-damaged"));
        return QDialog::Rejected;
    });
    ViewBooking().initialise(main, 1, booking);
}

} // namespace
