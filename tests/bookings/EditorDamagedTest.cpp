// The booking editor over a booking or a room whose stored number or date
// another program damaged: the window opens, the value is shown empty, the
// booking or room is named once, and nothing is written from it.
#include "BookingFixture.h"

#include "bookings/ViewBooking.h"
#include "platform/Clock.h"
#include "platform/DbError.h"
#include "records/Booking.h"
#include "records/Guest.h"

#include <QDateEdit>
#include <QLabel>
#include <functional>

namespace
{

class EditorDamagedTest : public BookingTest
{
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    }
    void TearDown() override { Clock::setNow(QDateTime()); }

    // Tom's booking of Rose for three nights from 4 March, on an account of his,
    // with a deposit, a commission and two children.
    qint32 bookTom()
    {
        const qint32 booking = addBooking(tom, arrival, 3, QStringLiteral("W"), addAccount(tom));
        db().execute(QStringLiteral("update booking set deposit = 50, agentcomm = 10 where bbbookingid = ?"), {booking});
        const qint32 leg = addLeg(booking, 1, tom);
        db().execute(QStringLiteral("update guest set bbrateid = 11, child1 = 1, child2 = 1 where bbguestid = ?"),
                     {leg});
        for (int i = 0; i < 3; ++i)
            addNight(booking, 1, arrival.addDays(i), 150);
        return booking;
    }
    // The next case starts from no booking.
    void forgetBookings()
    {
        for (const char* table : {"dailyrate", "guest", "booking"})
            db().execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    }
    // Every stored value a save or the loading could write.
    QString stored()
    {
        QStringList rows;
        for (const char* sql :
             {"select group_concat(quote(bookingid) || quote(bookingdate) || quote(fromdate) || quote(todate) || "
              "quote(status) || quote(madeby) || quote(deposit) || quote(bbratesheetid) || quote(bbaccountid) || "
              "quote(agentcomm) || quote(notes) || quote(reserveduntil) || quote(exchangerate), '|') from booking",
              "select group_concat(quote(guestid) || quote(bbbookingid) || quote(bbroomid) || quote(bbclientid) || "
              "quote(noadults) || quote(child1) || quote(child2) || quote(bbrateid) || quote(bbclient2id) || "
              "quote(bbaccountid) || quote(reference), '|') from guest",
              "select group_concat(caldate || bbroomid || roomrate, '|') from dailyrate",
              "select count(*) from account", "select count(*) from audit"})
            rows << db().scalar(QString::fromLatin1(sql)).toString();
        return rows.join(QLatin1Char('\n'));
    }

    qint32 tom = 0;
    const QDate arrival{2024, 3, 4};
    ViewBooking editor;
};

TEST_F(EditorDamagedTest, OpensOverADamagedValueNamesItOnceAndSavesNothing)
{
    struct Case {
        const char* table;
        const char* column;
        const char* shownEmpty;  // the control showing it, or nullptr where none does
        bool bookingsOwn;        // the booking named, else the room
    };
    const Case cases[] = {
        {"booking", "fromdate", "dpFrom", true},      {"booking", "todate", "dpTo", true},
        {"booking", "deposit", "txtDeposit", true},   {"booking", "agentcomm", "txtAgentComm", true},
        {"booking", "madeby", "lblMadeBy", true},     {"booking", "bbratesheetid", nullptr, true},
        {"booking", "bbaccountid", nullptr, true},    {"booking", "bookingdate", "lblBookingDate", true},
        {"guest", "noadults", "txtnoadults", false},  {"guest", "child1", "txtchild1", false},
        {"guest", "child2", "txtChild2", false},      {"guest", "bbrateid", "cboRateCode", false},
        {"guest", "bbclientid", "lblGuest", false},
    };
    for (const Case& c : cases)
        for (const char* damaged : {"'abc'", "''", "X'00'", "1e999"}) {
            SCOPED_TRACE(QStringLiteral("%1.%2 = %3").arg(c.table, c.column, damaged).toStdString());
            const qint32 booking = bookTom();
            db().execute(QStringLiteral("update %1 set %2 = %3 where bbbookingid = ?")
                             .arg(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(damaged)),
                         {booking});
            const QString before = stored();
            ScriptedUi ui;
            ui.expectMessage(c.bookingsOwn ? QStringLiteral("Booking %1: ").arg(booking)
                                           : QStringLiteral("Room Rose of booking %1: ").arg(booking));
            ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
                if (c.shownEmpty) {
                    QWidget* shown = namedChild<QWidget>(d, c.shownEmpty);
                    if (auto* box = qobject_cast<QLineEdit*>(shown)) {
                        EXPECT_TRUE(box->text().isEmpty());
                    } else if (auto* label = qobject_cast<QLabel*>(shown)) {
                        EXPECT_TRUE(label->text().isEmpty());
                    } else if (auto* picker = qobject_cast<QDateEdit*>(shown)) {
                        EXPECT_TRUE(picker->text().trimmed().isEmpty());
                    } else if (auto* list = qobject_cast<QComboBox*>(shown)) {
                        EXPECT_EQ(list->currentIndex(), -1);
                    }
                }
                // No number of nights is made up from a stay that cannot be read.
                EXPECT_EQ(child<QLabel>(d, "lblNoNights")->text().isEmpty(),
                          QLatin1String(c.column).endsWith(QLatin1String("date")) &&
                              QLatin1String(c.column) != QLatin1String("bookingdate"));
                EXPECT_FALSE(child<QPushButton>(d, "cmdSave")->isEnabled());
                EXPECT_FALSE(child<QPushButton>(d, "cmdSplit")->isEnabled());
                EXPECT_EQ(child<QPushButton>(d, "cmdAddRoom")->isEnabled(), !c.bookingsOwn);
                // The rates window prices every room from its guests and the stay.
                EXPECT_FALSE(child<QPushButton>(d, "cmdViewRates")->isEnabled());
                // No deposit is worked out from a stay that cannot be read.
                const bool stay = QLatin1String(c.column) == QLatin1String("fromdate") ||
                                  QLatin1String(c.column) == QLatin1String("todate");
                EXPECT_EQ(child<QPushButton>(d, "cmdCalcDeposit")->isEnabled(), !stay);
                // The room's extras are reached, unless the account they go on is what cannot be read.
                {
                    ScriptedUi extras;
                    const bool account = QLatin1String(c.column) == QLatin1String("bbaccountid");
                    if (account)
                        extras.expectMessage(QStringLiteral("cannot be read as what it should be"));
                    else
                        extras.expectModal(QStringLiteral("dlgExtras"), [](QDialog&) { return int(QDialog::Rejected); });
                    child<QPushButton>(d, "cmdExtra")->click();
                    EXPECT_TRUE(extras.done());
                }
                // The rest of the window reads what it can.
                EXPECT_EQ(child<QLabel>(d, "lblRoom")->text(), QStringLiteral("Rose"));
                child<QLineEdit>(d, "txtReference")->setText(QStringLiteral("REF 7"));
                ScriptedUi refusal;
                refusal.expectMessage(QStringLiteral("cannot be read as what it should be"));
                EXPECT_FALSE(editor.cmdSave_Click());
                return int(QDialog::Rejected);
            });
            editor.initialise(main, 1, booking);
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(stored(), before);
            forgetBookings();
        }
}

// Exit over changes: a save that is refused keeps the window and what was
// typed, as its message says; over a value that cannot be read nothing can be
// saved, so nothing is asked and the window closes.
TEST_F(EditorDamagedTest, ExitKeepsTheWindowWhenTheSaveIsRefusedAndAsksNothingOverADamagedValue)
{
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "refused deposit");
        const qint32 booking = bookTom();
        if (damaged)
            db().execute(QStringLiteral("update guest set child1 = 'abc'"));
        const QString before = stored();
        ScriptedUi ui;
        if (damaged)
            ui.expectMessage(QStringLiteral("Room Rose of booking %1: ").arg(booking));
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            d.show();
            child<QLineEdit>(d, "txtnoadults")->setText(QStringLiteral("3"));
            if (!damaged)
                child<QLineEdit>(d, "txtDeposit")->setText(QStringLiteral("abc"));
            ScriptedUi exit;
            if (!damaged) {
                exit.expectMessage(QStringLiteral("Do you want to save your changes?"), MsgAnswer::Yes);
                exit.expectMessage(QStringLiteral(""));
            }
            child<QPushButton>(d, "cmdExit")->click();
            EXPECT_TRUE(exit.done());
            EXPECT_EQ(d.isVisible(), !damaged);
            if (!damaged) {
                EXPECT_EQ(child<QLineEdit>(d, "txtnoadults")->text(), QStringLiteral("3"));
            }
            return int(QDialog::Rejected);
        });
        editor.initialise(main, 1, booking);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(stored(), before);
        forgetBookings();
    }
}

// Nothing damaged: no box, and the booking saves as ever.
TEST_F(EditorDamagedTest, ABookingReadInFullStillSaves)
{
    const qint32 booking = bookTom();
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
        EXPECT_TRUE(child<QPushButton>(d, "cmdSave")->isEnabled());
        child<QLineEdit>(d, "txtReference")->setText(QStringLiteral("REF 7"));
        child<QLineEdit>(d, "txtDeposit")->setText(QStringLiteral("60"));
        EXPECT_TRUE(editor.cmdSave_Click());
        return int(QDialog::Rejected);
    });
    editor.initialise(main, 1, booking);
    Booking b;
    ASSERT_TRUE(b.fetch(db(), booking));
    EXPECT_EQ(b.Deposit, 60);
    Guest leg;
    ASSERT_TRUE(leg.fetch(db(), editor.legID()));
    EXPECT_EQ(leg.Reference, QStringLiteral("REF 7"));
}

// A record read with a value it could not read is never written back.
TEST_F(EditorDamagedTest, ARecordReadWithAnUnreadValueIsNotWritten)
{
    const qint32 booking = bookTom();
    db().execute(QStringLiteral("update booking set deposit = 'abc'"));
    db().execute(QStringLiteral("update guest set noadults = X'00'"));
    Booking b;
    ASSERT_TRUE(b.fetchShown(db(), booking));
    EXPECT_EQ(b.Unread, QStringList({QStringLiteral("Deposit")}));
    EXPECT_THROW(b.fetch(db(), booking), DbError);
    Guest leg;
    ASSERT_TRUE(leg.fetchShown(db(), db().scalar(QStringLiteral("select bbguestid from guest")).toInt()));
    EXPECT_EQ(leg.Unread, QStringList({QStringLiteral("NoAdults")}));
    const QString before = stored();
    b.Notes = QStringLiteral("changed");
    leg.Reference = QStringLiteral("changed");
    for (const std::function<void()>& write : {std::function<void()>([&] { b.update(db()); }),
                                               std::function<void()>([&] { leg.update(db()); })}) {
        try {
            write();
            ADD_FAILURE() << "written";
        } catch (const DbError& e) {
            EXPECT_EQ(e.cause(), DbError::Cause::Unreadable) << e.what();
        }
    }
    EXPECT_EQ(stored(), before);
}

// A booking whose stay cannot be read is still cancelled from its window: its
// rows go to the cancelled copies as stored, and the calendar is read again
// in place of the nights nobody can name.
TEST_F(EditorDamagedTest, CancelBookingOverAStayThatCannotBeRead)
{
    ASSERT_TRUE(main.enterPassword()); // no users: "admin", unasked
    for (const char* column : {"fromdate", "todate"}) {
        SCOPED_TRACE(column);
        const qint32 booking = bookTom();
        db().execute(QStringLiteral("update booking set %1 = 'abc' where bbbookingid = ?").arg(QLatin1String(column)),
                     {booking});
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Booking %1: ").arg(booking));
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            ScriptedUi cancel;
            cancel.expectMessage(QStringLiteral("Cancel this booking and free the room/date(s) ?"), MsgAnswer::Yes);
            cancel.expectInput(QStringLiteral("reason"), QStringLiteral("double entry"));
            child<QPushButton>(d, "cmdDelete")->click();
            EXPECT_TRUE(cancel.done());
            EXPECT_FALSE(d.isVisible());
            return int(QDialog::Rejected);
        });
        editor.initialise(main, 1, booking);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from booking where bbbookingid = ?"), {booking}).toInt(), 0);
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from guest where bbbookingid = ?"), {booking}).toInt(), 0);
        EXPECT_EQ(db().scalar(QStringLiteral("select %1 from bookingdel where bbbookingid = ?").arg(QLatin1String(column)),
                              {booking})
                      .toString(),
                  QStringLiteral("abc"));
        db().execute(QStringLiteral("delete from dailyrate"));
    }
}

} // namespace
