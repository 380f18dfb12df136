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
#include <QDateTimeEdit>
#include <QLabel>
#include <QToolButton>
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

// A value the window shows a control for stays empty and keeps Save off until
// the person gives it; one it shows no control for leaves Save on, and a save
// writes what was typed and leaves that value as stored.
TEST_F(EditorDamagedTest, OpensOverADamagedValueNamesItOnceAndWritesNothingMadeUp)
{
    struct Case {
        const char* table;
        const char* column;
        const char* shownEmpty;  // the control showing it, or nullptr where none does
        bool bookingsOwn;        // the booking named, else the room
    };
    const Case cases[] = {
        {"booking", "fromdate", "dpFrom", true},     {"booking", "todate", "dpTo", true},
        {"booking", "deposit", "txtDeposit", true},  {"booking", "agentcomm", "txtAgentComm", true},
        {"booking", "madeby", "lblMadeBy", true},    {"booking", "bbratesheetid", nullptr, true},
        {"booking", "bbaccountid", nullptr, true},   {"booking", "bookingdate", "lblBookingDate", true},
        {"booking", "exchangerate", nullptr, true},  {"booking", "reserveduntil", nullptr, true},
        {"guest", "noadults", "txtnoadults", false}, {"guest", "child1", "txtchild1", false},
        {"guest", "child2", "txtChild2", false},     {"guest", "bbrateid", "cboRateCode", false},
        {"guest", "bbclientid", "lblGuest", false},  {"guest", "guestid", nullptr, false},
    };
    for (const Case& c : cases)
        for (const char* damaged : {"'abc'", "''", "X'00'", "1e999"}) {
            SCOPED_TRACE(QStringLiteral("%1.%2 = %3").arg(c.table, c.column, damaged).toStdString());
            const qint32 booking = bookTom();
            db().execute(QStringLiteral("update %1 set %2 = %3 where bbbookingid = ?")
                             .arg(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(damaged)),
                         {booking});
            const QString damagedAs =
                db().scalar(
                        QStringLiteral("select quote(%1) from %2").arg(QLatin1String(c.column), QLatin1String(c.table)))
                    .toString();
            const QString before = stored();
            // The stay, the people, the amounts, the counts and the rate code are
            // the window's to give; the rest it does not show (the reserve-until
            // time of a booking that is waiting for its deposit included).
            const bool givenHere = c.shownEmpty && QLatin1String(c.column) != QLatin1String("bookingdate");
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
                EXPECT_EQ(child<QPushButton>(d, "cmdSave")->isEnabled(), !givenHere);
                EXPECT_FALSE(child<QPushButton>(d, "cmdSplit")->isEnabled());
                EXPECT_EQ(child<QPushButton>(d, "cmdAddRoom")->isEnabled(), !c.bookingsOwn);
                const bool stay = QLatin1String(c.column) == QLatin1String("fromdate") ||
                                  QLatin1String(c.column) == QLatin1String("todate");
                // The rates window is opened on the stay and the rate sheet; it
                // reads the rooms' guests itself.
                EXPECT_EQ(child<QPushButton>(d, "cmdViewRates")->isEnabled(),
                          !stay && QLatin1String(c.column) != QLatin1String("bbratesheetid"));
                // No deposit is worked out from a stay that cannot be read.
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
                ScriptedUi save;
                if (givenHere)
                    save.expectMessage(QStringLiteral("Still to be filled in: "));
                EXPECT_EQ(editor.cmdSave_Click(), !givenHere);
                EXPECT_TRUE(save.done());
                return int(QDialog::Rejected);
            });
            editor.initialise(main, 1, booking);
            EXPECT_TRUE(ui.done());
            if (givenHere) {
                EXPECT_EQ(stored(), before);
            } else {
                EXPECT_EQ(db().scalar(QStringLiteral("select reference from guest")).toString(),
                          QStringLiteral("REF 7"));
                EXPECT_EQ(db().scalar(QStringLiteral("select quote(%1) from %2")
                                          .arg(QLatin1String(c.column), QLatin1String(c.table)))
                              .toString(),
                          damagedAs);
            }
            forgetBookings();
        }
}

// Each value that could not be read, given in its own way: Save comes back on
// once it is given, and stores it, readable; the window then works on the
// booking as mended.
TEST_F(EditorDamagedTest, GivingTheDamagedValueBringsSaveBackAndMendsTheBooking)
{
    const qint32 ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    struct Case {
        const char* what;
        const char* damage;
        std::function<void(QDialog&)> give;
        const char* storedNow; // the mended value, quoted as SQLite quotes it
        QString expected;
        bool asksAboutRates;
    };
    const Case cases[] = {
        {"deposit typed", "update booking set deposit = 'abc'",
         [](QDialog& d) { child<QLineEdit>(d, "txtDeposit")->setText(QStringLiteral("60")); },
         "select quote(deposit) from booking", QStringLiteral("60.0"), false},
        {"deposit by Calc Deposit", "update booking set deposit = 1e999",
         [](QDialog& d) { child<QPushButton>(d, "cmdCalcDeposit")->click(); }, "select quote(deposit) from booking",
         QStringLiteral("112.5"), false},
        {"commission typed", "update booking set agentcomm = X'00'",
         [](QDialog& d) { child<QLineEdit>(d, "txtAgentComm")->setText(QStringLiteral("12")); },
         "select quote(agentcomm) from booking", QStringLiteral("12.0"), false},
        {"arrival picked a night earlier", "update booking set fromdate = 'abc'",
         [&](QDialog& d) { child<QDateEdit>(d, "dpFrom")->setDate(arrival.addDays(-1)); },
         "select quote(fromdate) from booking", QStringLiteral("'2024-03-03 00:00:00'"), true},
        {"leaving picked", "update booking set todate = ''",
         [&](QDialog& d) { child<QDateEdit>(d, "dpTo")->setDate(arrival.addDays(3)); },
         "select quote(todate) from booking", QStringLiteral("'2024-03-07 00:00:00'"), true},
        {"reserve-until time picked", "update booking set status = 'P', reserveduntil = 'abc'",
         [](QDialog& d) {
             child<QDateTimeEdit>(d, "dpReserved")->setDateTime(QDateTime(QDate(2024, 3, 2), QTime(12, 0)));
         },
         "select quote(reserveduntil) from booking", QStringLiteral("'2024-03-02 12:00:00'"), false},
        {"booker chosen", "update booking set madeby = 'abc'",
         [&](QDialog&) {
             ScriptedUi told;
             told.expectMessage(QStringLiteral("You have changed who 'made' this booking."));
             editor.changeMadeBy(ann, 0);
         },
         "select quote(madeby) from booking", QString::number(ann), false},
        {"adults typed", "update guest set noadults = 'abc'",
         [](QDialog& d) { child<QLineEdit>(d, "txtnoadults")->setText(QStringLiteral("1")); },
         "select quote(noadults) from guest", QStringLiteral("1"), true},
        {"guest chosen", "update guest set bbclientid = ''", [&](QDialog&) { editor.setGuestClient(ann); },
         "select quote(bbclientid) from guest", QString::number(ann), false},
        {"second guest taken off", "update guest set bbclient2id = 'abc'",
         [](QDialog& d) { child<QToolButton>(d, "cmdGuest2del")->click(); }, "select quote(bbclient2id) from guest",
         QStringLiteral("0"), false},
        {"rate code picked", "update guest set bbrateid = 'abc'",
         [](QDialog& d) {
             auto* rates = child<QComboBox>(d, "cboRateCode");
             rates->setCurrentIndex(rates->findData(11));
             emit rates->activated(rates->currentIndex());
         },
         "select quote(bbrateid) from guest", QStringLiteral("11"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint32 booking = bookTom();
        db().execute(QString::fromLatin1(c.damage));
        ScriptedUi ui;
        // "Booking 1: ..." or "Room Rose of booking 1: ...".
        ui.expectMessage(QStringLiteral("ooking %1: ").arg(booking));
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            auto* save = child<QPushButton>(d, "cmdSave");
            EXPECT_FALSE(save->isEnabled());
            c.give(d);
            EXPECT_TRUE(save->isEnabled());
            ScriptedUi asked;
            if (c.asksAboutRates)
                asked.expectMessage(QStringLiteral("Would you like to check the rates?"), MsgAnswer::No);
            EXPECT_TRUE(editor.cmdSave_Click());
            EXPECT_TRUE(asked.done());
            // Mended: what works from the booking as stored is back.
            EXPECT_TRUE(save->isEnabled());
            EXPECT_TRUE(child<QPushButton>(d, "cmdViewRates")->isEnabled());
            EXPECT_TRUE(child<QPushButton>(d, "cmdAddRoom")->isEnabled());
            return int(QDialog::Rejected);
        });
        editor.initialise(main, 1, booking);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(db().scalar(QString::fromLatin1(c.storedNow)).toString(), c.expected);
        // Every value of the booking and the room reads again.
        Booking b;
        EXPECT_NO_THROW(b.fetch(db(), booking));
        Guest leg;
        EXPECT_NO_THROW(leg.fetch(db(), editor.legID()));
        // One row a night of the stay: the nights kept are not priced twice.
        EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate")),
                  count(QStringLiteral("select count(distinct caldate) from dailyrate")));
        EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate")), int(b.FromDate.daysTo(b.ToDate)));
        forgetBookings();
    }
}

// Calc Deposit over a night whose price cannot be read works nothing out
// from the total shown empty: the deposit stays to be typed.
TEST_F(EditorDamagedTest, CalcDepositWorksNothingOutFromATotalThatCannotBeRead)
{
    const qint32 booking = bookTom();
    db().execute(QStringLiteral("update booking set deposit = 'abc'"));
    db().execute(
        QStringLiteral("update dailyrate set roomrate = 'abc' where rowid = (select min(rowid) from dailyrate)"));
    ScriptedUi ui;
    // One box names the deposit and the nightly rates.
    ui.expectMessage(QStringLiteral("Booking %1: ").arg(booking));
    ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
        EXPECT_TRUE(child<QLabel>(d, "lblTotal")->text().isEmpty());
        ScriptedUi refused;
        refused.expectMessage(QStringLiteral("The deposit was not worked out."));
        child<QPushButton>(d, "cmdCalcDeposit")->click();
        EXPECT_TRUE(refused.done());
        EXPECT_TRUE(child<QLineEdit>(d, "txtDeposit")->text().isEmpty());
        EXPECT_FALSE(child<QPushButton>(d, "cmdSave")->isEnabled());
        return int(QDialog::Rejected);
    });
    editor.initialise(main, 1, booking);
    EXPECT_TRUE(ui.done());
}

// Account over a booking whose account cannot be read opens no account (there
// is none it could name) and asks nothing about a balance it cannot have: one
// box names the value, and the booking is left as stored.
TEST_F(EditorDamagedTest, AccountOverABookingAccountThatCannotBeReadSaysWhichAndOpensNothing)
{
    for (const QVariant& damaged : {QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("")),
                                    QVariant(QByteArray("\x01", 1)), QVariant(1e20)}) {
        SCOPED_TRACE(damaged.toString().toStdString());
        const qint32 booking = bookTom();
        db().execute(QStringLiteral("update booking set bbaccountid = ?"), {damaged});
        const QString before = stored();
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Booking %1: ").arg(booking));
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            ScriptedUi refused;
            refused.expectMessage(QStringLiteral("The booking's account was not opened."));
            child<QPushButton>(d, "cmdAccount")->click();
            EXPECT_TRUE(refused.done());
            EXPECT_EQ(refused.messages().size(), 1u);
            for (const auto& box : refused.messages())
                EXPECT_TRUE(box.text.contains(QStringLiteral("column BBAccountID of table booking")))
                    << box.text.toStdString();
            return int(QDialog::Rejected);
        });
        editor.initialise(main, 1, booking);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(stored(), before);
        forgetBookings();
    }
}

// + Extras over an account it cannot read (the room's own, or the booking's
// for a room without one) opens nothing and names the value in one box; the
// booking's account does not matter to a room on an account of its own.
TEST_F(EditorDamagedTest, ExtrasOverAnAccountThatCannotBeReadSaysWhichOrOpens)
{
    struct Case {
        const char* table;
        const char* opening;  // how the editor names the booking or the room as it opens
        const char* named;    // nullptr: the room's extras open
        bool roomOnItsOwn;
    } const cases[] = {
        {"booking", "Booking %1: ", "column BBAccountID of table booking, in the row whose BBBookingID is", false},
        {"guest", "of booking %1: ", "column BBAccountID of table guest, in the row whose BBGuestID is", false},
        {"booking", "Booking %1: ", nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.roomOnItsOwn ? " (room on its own account)" : ""));
        const qint32 booking = bookTom();
        if (c.roomOnItsOwn)
            db().execute(QStringLiteral("update guest set bbaccountid = ?"), {addAccount(tom)});
        db().execute(QStringLiteral("update %1 set bbaccountid = 'abc'").arg(QLatin1String(c.table)));
        const QString before = stored();
        ScriptedUi ui;
        ui.expectMessage(QString::fromUtf8(c.opening).arg(booking));
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            ScriptedUi extras;
            if (c.named)
                extras.expectMessage(QStringLiteral("The room's extras were not opened."));
            else
                extras.expectModal(QStringLiteral("dlgExtras"), [](QDialog& x) { return int(x.result()); });
            child<QPushButton>(d, "cmdExtra")->click();
            EXPECT_TRUE(extras.done());
            if (c.named) {
                EXPECT_EQ(extras.messages().size(), 1u);
                EXPECT_TRUE(extras.messages().front().text.contains(QString::fromUtf8(c.named)))
                    << extras.messages().front().text.toStdString();
            }
            return int(QDialog::Rejected);
        });
        editor.initialise(main, 1, booking);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(stored(), before);
        forgetBookings();
    }
}

// View Rates is opened on the stay and rate sheet alone: over another value of
// the booking or of its room that another program damaged, the rates window
// opens, names what it cannot read itself, and OK stores the nights, the
// damaged value left as stored.
TEST_F(EditorDamagedTest, ViewRatesOpensOverADamagedValueItIsNotOpenedOn)
{
    struct Case {
        const char* table;
        const char* column;
        QVariant stored;
        const char* ratesTell; // what the rates window names, if anything
    } const cases[] = {
        {"booking", "deposit", QStringLiteral("abc"), nullptr},
        {"booking", "agentcomm", QStringLiteral("1e999"), nullptr},
        {"booking", "madeby", QByteArray("\x01", 1), nullptr},
        {"booking", "bookingid", QStringLiteral("abc"), nullptr},
        {"booking", "reserveduntil", QStringLiteral("2024-13-45 00:00:00"), nullptr},
        {"booking", "bbaccountid", 1e20, nullptr},
        {"guest", "guestid", QStringLiteral(""), nullptr},
        {"guest", "bbclient2id", QStringLiteral("abc"), nullptr},
        {"guest", "noadults", QStringLiteral("abc"), "the number of adults or children"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const qint32 booking = bookTom();
        db().execute(QStringLiteral("update %1 set %2 = ?").arg(QLatin1String(c.table), QLatin1String(c.column)),
                     {c.stored});
        const auto damaged = [&] {
            return db().scalar(
                QStringLiteral("select quote(%1) from %2").arg(QLatin1String(c.column), QLatin1String(c.table)));
        };
        const QVariant before = damaged();
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("could not be read in full"));
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            EXPECT_TRUE(child<QPushButton>(d, "cmdViewRates")->isEnabled());
            ScriptedUi rates;
            if (c.ratesTell)
                rates.expectMessage(QLatin1String(c.ratesTell));
            rates.expectModal(QStringLiteral("dlgRates"), [](QDialog& r) {
                child<QPushButton>(r, "cmdOK")->click();
                return r.result();
            });
            child<QPushButton>(d, "cmdViewRates")->click();
            EXPECT_TRUE(rates.done());
            EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), QStringLiteral("450.00"));
            return int(QDialog::Rejected);
        });
        editor.initialise(main, 1, booking);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(damaged(), before);
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from dailyrate where roomrate = 150")).toInt(), 3);
        forgetBookings();
    }
}

// Exit over what was typed asks whether to save, also over a value that
// cannot be read: Yes, while a value is still to be filled in (or a typed one
// is refused), says which and keeps the window and what was typed; No closes
// it. Once all is given, Yes stores it.
TEST_F(EditorDamagedTest, ExitOverTypedChangesAsksAndKeepsTheWindowWhileAValueIsMissing)
{
    const qint32 booking = bookTom();
    db().execute(QStringLiteral("update booking set deposit = 'abc'"));
    db().execute(QStringLiteral("update guest set child1 = 'abc'"));
    const QString before = stored();
    auto exit = [](QDialog& d, MsgAnswer answer, const QString& refusal) {
        ScriptedUi exit;
        exit.expectMessage(QStringLiteral("Do you want to save your changes?"), answer);
        if (!refusal.isNull())
            exit.expectMessage(refusal);
        child<QPushButton>(d, "cmdExit")->click();
        EXPECT_TRUE(exit.done());
    };
    for (const MsgAnswer last : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(last == MsgAnswer::Yes ? "saved" : "dropped");
        ScriptedUi ui;
        // One box names the booking and its room.
        ui.expectMessage(QStringLiteral("Room Rose of booking %1: ").arg(booking));
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            d.show();
            // The deposit alone: nothing else changed, yet it is asked about.
            child<QLineEdit>(d, "txtDeposit")->setText(QStringLiteral("60"));
            EXPECT_FALSE(child<QPushButton>(d, "cmdSave")->isEnabled());
            exit(d, MsgAnswer::Yes, QStringLiteral("Still to be filled in: Children 0-11."));
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(child<QLineEdit>(d, "txtDeposit")->text(), QStringLiteral("60"));
            // A typed figure the reader refuses keeps the window as well.
            child<QLineEdit>(d, "txtchild1")->setText(QStringLiteral("1"));
            child<QLineEdit>(d, "txtAgentComm")->setText(QStringLiteral("abc"));
            EXPECT_TRUE(child<QPushButton>(d, "cmdSave")->isEnabled());
            exit(d, MsgAnswer::Yes, QStringLiteral(""));
            EXPECT_TRUE(d.isVisible());
            child<QLineEdit>(d, "txtAgentComm")->setText(QStringLiteral("10"));
            if (last == MsgAnswer::Yes) {
                ScriptedUi exit;
                exit.expectMessage(QStringLiteral("Do you want to save your changes?"), MsgAnswer::Yes);
                exit.expectMessage(QStringLiteral("Would you like to check the rates?"), MsgAnswer::No);
                child<QPushButton>(d, "cmdExit")->click();
                EXPECT_TRUE(exit.done());
            } else {
                exit(d, MsgAnswer::No, QString());
            }
            EXPECT_FALSE(d.isVisible());
            return int(QDialog::Rejected);
        });
        editor.initialise(main, 1, booking);
        EXPECT_TRUE(ui.done());
        if (last == MsgAnswer::No) {
            EXPECT_EQ(stored(), before);
        }
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select quote(deposit) || quote(child1) from booking, guest")).toString(),
              QStringLiteral("60.01"));
}

// A booking whose rate sheet cannot be read saves in place, but a stay moved
// would price its new nights by it: Save goes off, and says why.
TEST_F(EditorDamagedTest, AStayIsNotMovedOverARateSheetThatCannotBeRead)
{
    const qint32 booking = bookTom();
    db().execute(QStringLiteral("update booking set bbratesheetid = 'abc'"));
    const QString before = stored();
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Booking %1: ").arg(booking));
    ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
        auto* save = child<QPushButton>(d, "cmdSave");
        EXPECT_TRUE(save->isEnabled());
        child<QDateEdit>(d, "dpTo")->setDate(arrival.addDays(4));
        EXPECT_FALSE(save->isEnabled());
        ScriptedUi refused;
        refused.expectMessage(QStringLiteral("cannot be filled in here: Rate Sheet."));
        EXPECT_FALSE(editor.cmdSave_Click());
        EXPECT_TRUE(refused.done());
        child<QDateEdit>(d, "dpTo")->setDate(arrival.addDays(3));
        EXPECT_TRUE(save->isEnabled());
        return int(QDialog::Rejected);
    });
    editor.initialise(main, 1, booking);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(stored(), before);
}

// The other bookings on the account take the new status by that column (and
// the reserve-until time that goes with it) alone, each journaled: a value
// another program damaged in one of them neither stops the save nor is
// written over.
TEST_F(EditorDamagedTest, TheBookingsOnTheAccountTakeTheStatusOverADamagedValue)
{
    for (const char* damage : {"deposit = 'abc'", "fromdate = 'abc'", "todate = ''", "madeby = X'00'",
                               "agentcomm = 1e999", "bookingdate = 'abc'", "bbratesheetid = 'abc'",
                               "exchangerate = 'abc'", "bookingid = ''"}) {
        SCOPED_TRACE(damage);
        const qint32 booking = bookTom();
        const qint32 account = db().scalar(QStringLiteral("select bbaccountid from booking")).toInt();
        const qint32 linked = addBooking(tom, arrival.addDays(10), 2, QStringLiteral("W"), account);
        addLeg(linked, 2, tom);
        db().execute(QStringLiteral("update booking set %1 where bbbookingid = ?").arg(QLatin1String(damage)),
                     {linked});
        const auto linkedRow = [&] {
            return db().scalar(QStringLiteral("select quote(bookingid) || quote(bookingdate) || quote(fromdate) || "
                                              "quote(todate) || quote(madeby) || quote(deposit) || "
                                              "quote(bbratesheetid) || quote(agentcomm) || quote(exchangerate) "
                                              "from booking where bbbookingid = ?"),
                               {linked})
                .toString();
        };
        const QString before = linkedRow();
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            child<QComboBox>(d, "cboStatus")->setCurrentIndex(0); // Confirmed
            ScriptedUi asked;
            asked.expectMessage(QStringLiteral("change the status of all bookings linked"), MsgAnswer::Yes);
            EXPECT_TRUE(editor.cmdSave_Click());
            EXPECT_TRUE(asked.done());
            return int(QDialog::Rejected);
        });
        editor.initialise(main, 1, booking);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(db().scalar(QStringLiteral("select status || reserveduntil from booking where bbbookingid = ?"),
                              {linked})
                      .toString(),
                  QStringLiteral("C1899-12-31 00:00:00"));
        EXPECT_EQ(linkedRow(), before);
        EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = 'booking' and bbtableid = ?"),
                        {linked}),
                  1);
        forgetBookings();
    }
}

// A stay moved over a two-room booking books and prices the new nights of
// every room from its room, party and rate code alone: another value of a
// room another program damaged keeps nothing from being saved and is left as
// stored; a room, party or rate code of the other room that cannot be read
// turns Save off and says which, and nothing is stored.
TEST_F(EditorDamagedTest, AStayMovedOverAnotherRoomsDamagedValue)
{
    struct Case {
        const char* leg; // "Rose", the room shown, or "Lily"
        const char* set;
        const char* refusal; // nullptr: saved
    } const cases[] = {
        {"Lily", "guestid = 'abc'", nullptr},
        {"Lily", "bbclientid = X'00'", nullptr},
        {"Lily", "bbclient2id = 1e999", nullptr},
        {"Lily", "bbaccountid = ''", nullptr},
        {"Rose", "bbaccountid = 'abc'", nullptr},
        {"Rose", "guestid = ''", nullptr},
        {"Lily", "noadults = 'abc'", "Lily: Adults. Open that room from View all rooms"},
        {"Lily", "child2 = X'00'", "Lily: Children 12-17."},
        {"Lily", "bbrateid = ''", "Lily: Rate Code."},
        {"Lily", "bbroomid = 'abc'", "a room whose number cannot be read: Room."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.leg), QLatin1String(c.set)).toStdString());
        const qint32 booking = bookTom();
        const qint32 lily = addLeg(booking, 2, tom);
        db().execute(QStringLiteral("update guest set bbrateid = 11 where bbguestid = ?"), {lily});
        for (int i = 0; i < 3; ++i)
            addNight(booking, 2, arrival.addDays(i), 120);
        const QString column = QString::fromLatin1(c.set).section(QLatin1Char(' '), 0, 0);
        db().execute(QStringLiteral("update guest set %1 where bbroomid = %2")
                         .arg(QLatin1String(c.set), QLatin1String(c.leg) == QLatin1String("Rose") ? "1" : "2"),
                     {});
        const auto damaged = [&] {
            return db().scalar(QStringLiteral("select group_concat(quote(%1), '|') from guest").arg(column)).toString();
        };
        const QString before = damaged();
        const QString storedBefore = stored();
        ScriptedUi ui;
        if (QLatin1String(c.leg) == QLatin1String("Rose"))
            ui.expectMessage(QStringLiteral("Room Rose of booking %1: ").arg(booking));
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            child<QDateEdit>(d, "dpTo")->setDate(arrival.addDays(4));
            EXPECT_EQ(child<QPushButton>(d, "cmdSave")->isEnabled(), !c.refusal);
            ScriptedUi save;
            if (c.refusal) {
                save.expectMessage(QString::fromUtf8(c.refusal));
            } else {
                save.expectMessage(QStringLiteral("Did you mean to change all the rooms?"), MsgAnswer::Yes);
                save.expectMessage(QStringLiteral("Would you like to check the rates?"), MsgAnswer::No);
            }
            EXPECT_EQ(editor.cmdSave_Click(), !c.refusal);
            EXPECT_TRUE(save.done());
            return int(QDialog::Rejected);
        });
        editor.initialise(main, 1, booking);
        EXPECT_TRUE(ui.done());
        if (c.refusal) {
            EXPECT_EQ(stored(), storedBefore);
        } else {
            EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate where bbroomid = 1")), 4);
            EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate where bbroomid = 2")), 4);
            EXPECT_EQ(damaged(), before);
        }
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

// A record read with a value it could not read is never written back whole.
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
    // Written by a window that mends what it can: the rest, the value that
    // could not be read left as stored.
    b.updateReadValues(db());
    leg.updateReadValues(db());
    EXPECT_EQ(db().scalar(QStringLiteral("select quote(deposit) || notes from booking")).toString(),
              QStringLiteral("'abc'changed"));
    EXPECT_EQ(db().scalar(QStringLiteral("select quote(noadults) || reference from guest")).toString(),
              QStringLiteral("X'00'changed"));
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
