/*
 * Exercises the booking editor's Save, Calc Deposit and cancel paths against a real database under
 * a pinned clock. Bookings are built with bookTom and the fixture helpers, and the editor is
 * opened through open so that drive runs while dlgDetails is modal. Afterwards the tests read back
 * booking, guest, dailyrate, audit and dblog rows to check what Save wrote, or that a refusal or
 * failure wrote nothing. Notation::use sets the program's language and the system notation for a
 * case, and TearDown puts them back. EditorCancelTest reuses the fixture after entering the
 * password and also checks the room-occupancy cache and the deletion tables.
 */
#include "BookingFixture.h"

#include "accounts/AccountForm.h"
#include "app/MlStringModule.h"
#include "bookings/ViewBooking.h"
#include "clients/ClientHooks.h"
#include "platform/Clock.h"
#include "records/Booking.h"
#include "records/Guest.h"
#include "support/Notation.h"
#include "support/SharedFile.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{

// Tom Berg's booking of Rose (and Lily) from Monday 4 March 2024 for three
// nights at rate code 11, seen on Friday 1 March.
class EditorSaveTest : public BookingTest
{
protected:
    // The clock is pinned before any booking exists, so checks against now, such as the
    // provisional time and whether the guest has arrived, see the same moment every run; arrival
    // is three days after it.
    void SetUp() override
    {
        BookingTest::SetUp();
        Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    }
    void TearDown() override
    {
        // Both are set through static calls, so they are reset here or they would carry into the
        // next test.
        Clock::setNow(QDateTime());
        Notation::putBack();
    }

    // Books three nights from arrival with a leg in room 1 and, if asked, one in room 2, all at
    // rate code 11; every night of every leg costs 150, so two rooms give six dailyrate rows.
    qint32 bookTom(bool twoRooms)
    {
        const qint32 booking = addBooking(tom, arrival, 3);
        addLeg(booking, 1, tom);
        if (twoRooms)
            addLeg(booking, 2, tom);
        // Updates every guest row of the booking, so both legs get the rate code.
        db().execute(QStringLiteral("update guest set bbrateid = 11 where bbbookingid = ?"), {booking});
        for (int i = 0; i < 3; ++i) {
            addNight(booking, 1, arrival.addDays(i), 150);
            if (twoRooms)
                addNight(booking, 2, arrival.addDays(i), 150);
        }
        return booking;
    }
    // Opens the editor on room of booking, runs drive on it, then lets it go.
    void open(qint32 room, qint32 booking, const std::function<void(QDialog&)>& drive)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            drive(d);
            return QDialog::Rejected;
        });
        editor = std::make_unique<ViewBooking>();
        editor->initialise(main, room, booking);
    }
    // Nights as room, two-digit day and rate, ordered by room then date so comparisons do not
    // depend on insertion order; room 1 on the fifth at 150 reads 1 05 150.
    QStringList nights(qint32 booking)
    {
        Recordset rs = db().query(QStringLiteral("select caldate, bbroomid, roomrate from dailyrate where bbbookingid = ? "
                                                 "order by bbroomid, caldate"),
                                  {booking});
        QStringList got;
        for (; !rs.eof(); rs.moveNext())
            got << QStringLiteral("%1 %2 %3")
                       .arg(rs.getInt(QStringLiteral("bbroomid")))
                       .arg(rs.getDate(QStringLiteral("caldate")).toString(QStringLiteral("dd")))
                       .arg(rs.getDouble(QStringLiteral("roomrate")));
        return got;
    }
    // Notes in insertion order, so a test checks both the text and that only one entry was
    // written.
    QStringList audits()
    {
        Recordset rs = db().query(QStringLiteral("select notes from audit order by rowid"));
        QStringList got;
        for (; !rs.eof(); rs.moveNext())
            got << rs.getText(QStringLiteral("notes"));
        return got;
    }
    // The list gives the combo's item order by status code, so a code maps to its index; an
    // unknown code gives -1, which clears the selection.
    void selectStatus(QDialog& d, const QString& code)
    {
        child<QComboBox>(d, "cboStatus")->setCurrentIndex(QStringList({"C", "O", "P", "R", "S", "U", "W"}).indexOf(code));
    }

    qint32 tom = 0;
    qint32 ann = 0;
    const QDate arrival{2024, 3, 4};
    std::unique_ptr<ViewBooking> editor;
};

// Audit texts show dates in the program's short form, so expected texts are built with the same
// formatter.
QString date(const QDate& d)
{
    return shortDateText(d);
}

// Each refusal shows its own message, writes nothing and keeps the edits;
// where several apply, only the earliest in the order is shown.
TEST_F(EditorSaveTest, RefusalsComeInOrderAndWriteNothing)
{
    // Two rooms, so changing dates raises the multi-room question; the other bookings supply the
    // clashes.
    const qint32 booking = bookTom(true);
    const qint32 other = addBooking(ann, arrival.addDays(3), 2); // 7-9 March on Rose
    addLeg(other, 1, ann);
    addLeg(addBooking(ann, arrival, 3, QStringLiteral("U")), 3, ann); // Iris unavailable 4-7 March

    struct Case {
        const char* name;
        std::function<void(QDialog&)> edit;
        std::vector<const char*> messages;  // expected, in order; answers Yes to questions, No to the multi-room one
    };
    // The cases follow the order Save checks in; the third also ticks checked in, which would be
    // refused too, to show availability is reported first.
    const std::vector<Case> cases = {
        {"leaving before arrival",
         [](QDialog& d) { child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 3)); },
         {"Leaving date is before the Arrival date."}},
        {"leaving on arrival",
         [](QDialog& d) { child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 4)); },
         {"Leaving date is the same as the Arrival date."}},
        {"another booking in the way (before the check-in refusal)",
         [](QDialog& d) {
             child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 8));
             child<QCheckBox>(d, "ckCheckedIn")->click();
         },
         {"No availability for these dates"}},
        {"moved to a room an unavailable booking holds",
         [this](QDialog&) { editor->takeChosenRoom(3); },
         {"No availability for these dates"}},
        {"multi-room dates, No",
         [](QDialog& d) { child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 6)); },
         {"Did you mean to change all the rooms?", "Use 'Split Booking'"}},
        {"checked in before arrival",
         [](QDialog& d) { child<QCheckBox>(d, "ckCheckedOut")->click(); },
         {"You cannot set the Checked In/Out as the guest hasn't arrived yet."}},
        {"provisional a minute ago",
         [this](QDialog& d) {
             selectStatus(d, QStringLiteral("P"));
             child<QDateTimeEdit>(d, "dpReserved")->setDateTime(Clock::now().addSecs(-60));
         },
         {"The Provisional date is less than now. Must be a time in the future."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1, booking, [&](QDialog& d) {
            c.edit(d);
            // Read after the edit, so the check below can show that a refusal keeps the typed
            // date.
            const QDate editedTo = child<QDateEdit>(d, "dpTo")->date();
            ScriptedUi ui;
            // Only the multi-room question, the one starting with Did, is answered No; every other
            // message is acknowledged with OK.
            for (const char* m : c.messages)
                ui.expectMessage(QString::fromUtf8(m), QString::fromUtf8(m).startsWith(QStringLiteral("Did"))
                                                           ? MsgAnswer::No
                                                           : MsgAnswer::OK);
            child<QPushButton>(d, "cmdSave")->click();
            EXPECT_TRUE(ui.done());
            // Answering No to the multi-room question puts the leaving date back to the stored
            // one, so that case alone expects the original date in the box.
            if (QString::fromUtf8(c.messages.back()).startsWith(QStringLiteral("Use")))
                EXPECT_EQ(child<QDateEdit>(d, "dpTo")->date(), QDate(2024, 3, 7));
            else
                EXPECT_EQ(child<QDateEdit>(d, "dpTo")->date(), editedTo);
        });
        // Whatever the refusal, the stored booking, guest rows, audit and all six nights must be
        // as bookTom left them.
        Booking stored;
        ASSERT_TRUE(stored.fetch(db(), booking));
        EXPECT_EQ(stored.ToDate.date(), QDate(2024, 3, 7));
        EXPECT_EQ(stored.Status, QStringLiteral("W"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from guest where checkinout <> ''")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbbookingid = ? and bbroomid = 3"), {booking}),
                  0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from audit")), 0);
        EXPECT_EQ(nights(booking).size(), 6);
    }
}

TEST_F(EditorSaveTest, ADateChangeRepricesOnlyAddedNightsOfEveryLegAndAuditsOnce)
{
    const qint32 booking = bookTom(true);
    const qint32 before = addBooking(ann, arrival.addDays(-2), 2); // leaves Rose on the new arrival day
    addLeg(before, 1, ann);
    // One adult on the second leg, so its added night is priced differently from the first leg's.
    db().execute(QStringLiteral("update guest set noadults = 1 where bbbookingid = ? and bbroomid = 2"), {booking});
    open(1, booking, [&](QDialog& d) {
        // Moving both ends by one day drops the first night, keeps two and adds one at the end.
        child<QDateEdit>(d, "dpFrom")->setDate(QDate(2024, 3, 5));
        child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 8));
        EXPECT_TRUE(editor->changed());
        ScriptedUi ui;
        // Yes applies the new dates to both legs; No to the rates question skips the rate check.
        ui.expectMessage(QStringLiteral("Did you mean to change all the rooms?"), MsgAnswer::Yes);
        ui.expectMessage(QStringLiteral("Would you like to check the rates?"), MsgAnswer::No);
        EXPECT_TRUE(editor->cmdSave_Click());
        EXPECT_TRUE(ui.done());
        // After a good save the loaded values become the saved ones, so nothing is changed and the
        // stored arrival has moved.
        EXPECT_FALSE(editor->changed());
        EXPECT_EQ(editor->storedArrival(), QDate(2024, 3, 5));
        // Nothing left to ask: the saved values are the loaded ones now.
        ScriptedUi quiet;
        EXPECT_TRUE(editor->cmdSave_Click());
        EXPECT_TRUE(quiet.messages().empty());
    });
    Booking stored;
    ASSERT_TRUE(stored.fetch(db(), booking));
    EXPECT_EQ(stored.FromDate.date(), QDate(2024, 3, 5));
    EXPECT_EQ(stored.ToDate.date(), QDate(2024, 3, 8));
    // 4 March dropped, 5 and 6 keep their price, 7 March priced per leg (two adults, one adult).
    EXPECT_EQ(nights(booking), QStringList({"1 05 150", "1 06 150", "1 07 160", "2 05 150", "2 06 150", "2 07 100"}));
    // One audit line for the whole booking, not one per leg, with old and new ranges and the
    // booking id.
    EXPECT_EQ(audits(), QStringList({QStringLiteral("Date Change: ") + date(arrival) + "-" + date(QDate(2024, 3, 7)) +
                                     " to " + date(QDate(2024, 3, 5)) + "-" + date(QDate(2024, 3, 8)) +
                                     " (Booking ID " + QString::number(booking) + ")"}));
}

TEST_F(EditorSaveTest, ShorteningDropsTheNightsAfterTheNewLeavingDayAndPricesNothing)
{
    const qint32 booking = bookTom(false);
    db().execute(QStringLiteral("update guest set bbrateid = 0")); // manual rates: an added night would cost 0
    open(1, booking, [&](QDialog& d) {
        // Leaving one day earlier removes only the last night.
        child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 6));
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Would you like to check the rates?"), MsgAnswer::No);
        EXPECT_TRUE(editor->cmdSave_Click());
        // Two kept nights at 150 make 300.00, so the shortened booking was not repriced.
        EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), QStringLiteral("300.00"));
    });
    EXPECT_EQ(nights(booking), QStringList({"1 04 150", "1 05 150"}));
}

TEST_F(EditorSaveTest, DepositAndCommissionAreShownAndReadInTheProgramsNotationWhateverTheSystems)
{
    // Leaving a box rewrites it as an amount in the program's notation.
    const qint32 booking = bookTom(false);
    // The starting values for every case; the commission is never edited and is checked only for
    // how it shows on opening and that it survives the save.
    db().execute(QStringLiteral("update booking set deposit = 40, agentcomm = 7.5"));
    // Each case gives the language code, the system notation, the text typed into the deposit box,
    // the commission text shown on opening, the deposit text after leaving the box and the stored
    // deposit. In the first case 55,5 shows as 55,50 and stores 55.5, while 0.850 in the same
    // language shows 0,85 and stores 0.85; a blank shows 0.00 and stores 0.
    struct Case {
        int language;
        const char* system;
        const char* typed;
        const char* opened;
        const char* shown;
        double deposit;
    } const cases[] = {
        {3082, "en_US", "55,5", "7,50", "55,50", 55.5},
        {3082, "en_US", "0.850", "7,50", "0,85", 0.85},
        {1033, "de_DE", "55.5", "7.50", "55.50", 55.5},
        {1033, "de_DE", " ", "7.50", "0.00", 0},
    };
    for (const auto& c : cases) {
        // Notation::use switches the notation for the case and returns a label for the trace.
        SCOPED_TRACE(Notation::use(c.language, c.system, c.typed));
        open(1, booking, [&](QDialog& d) {
            auto* commission = child<QLineEdit>(d, "txtAgentComm");
            auto* deposit = child<QLineEdit>(d, "txtDeposit");
            EXPECT_EQ(commission->text(), QLatin1String(c.opened));
            deposit->setText(QString::fromLatin1(c.typed));
            // Emitting editingFinished stands in for the user leaving the box, which is when the
            // editor rewrites the text.
            emit deposit->editingFinished();
            EXPECT_EQ(deposit->text(), QLatin1String(c.shown));
            EXPECT_TRUE(editor->cmdSave_Click());
        });
        Booking stored;
        ASSERT_TRUE(stored.fetch(db(), booking));
        EXPECT_EQ(stored.Deposit, c.deposit);
        EXPECT_EQ(stored.AgentComm, 7.5);
    }
}

// A figure typed with a third decimal is stored as the box shows it once
// left, whether Save follows leaving the box or is taken with the focus
// still in it; the box then shows the figure stored.
TEST_F(EditorSaveTest, ADepositOrCommissionTypedWithAThirdDecimalIsStoredAsShown)
{
    const qint32 booking = bookTom(false);
    // Each box, each case of the shared table and both orders: leaving the box before Save, or
    // saving with the text as typed.
    for (const char* box : {"txtDeposit", "txtAgentComm"}) {
        for (const Notation::ThirdDecimal& c : Notation::thirdDecimals) {
            for (const bool leaveFirst : {true, false}) {
                SCOPED_TRACE(Notation::use(c.language, c.system, c.typed) + " in " + box
                             + (leaveFirst ? ", left" : ", saved in the box"));
                // Reset every round, since each round saves into the same booking.
                db().execute(QStringLiteral("update booking set deposit = 40, agentcomm = 7.5"));
                open(1, booking, [&](QDialog& d) {
                    auto* amount = child<QLineEdit>(d, box);
                    amount->setText(QString::fromLatin1(c.typed));
                    if (leaveFirst) {
                        emit amount->editingFinished();
                        EXPECT_EQ(amount->text(), QLatin1String(c.shown));
                    }
                    ScriptedUi ui;
                    EXPECT_TRUE(editor->cmdSave_Click());
                    // Even when Save reads the box without it being left first, the box ends
                    // showing the figure that is stored.
                    EXPECT_EQ(amount->text(), QLatin1String(c.shown));
                });
                Booking stored;
                ASSERT_TRUE(stored.fetch(db(), booking));
                EXPECT_EQ(box == std::string("txtDeposit") ? stored.Deposit : stored.AgentComm, c.stored);
            }
        }
    }
}

// A text the chosen language's reader refuses, in either box, is never stored
// as 0: Save shows the one message, the box keeps what was typed for
// correcting, and nothing in the file changes (the other edit neither).
TEST_F(EditorSaveTest, ARefusedDepositOrCommissionStopsTheSaveAndChangesNothing)
{
    const qint32 booking = bookTom(false);
    db().execute(QStringLiteral("update booking set deposit = 40, agentcomm = 7.5"));
    for (const char* box : {"txtDeposit", "txtAgentComm"}) {
        for (const Notation::RefusedText& c : Notation::refusedTexts) {
            SCOPED_TRACE(Notation::use(c.language, c.system, c.typed) + " in " + box);
            // The message depends on the language, so it comes from the same helper as the cases.
            const QString message = Notation::invalidAmountMessage(c.language);
            open(1, booking, [&](QDialog& d) {
                // A snapshot of the whole database before any edit, compared after the refused
                // save.
                const std::vector<std::string> before = fileContents(db());
                // A second edit, which must not be written either, because the refusal stops the
                // whole save.
                child<QPlainTextEdit>(d, "txtNotes")->setPlainText(QStringLiteral("late arrival"));
                auto* amount = child<QLineEdit>(d, box);
                amount->setText(QString::fromLatin1(c.typed));
                emit amount->editingFinished();
                // Leaving the box does not rewrite a refused text; it stays as typed.
                EXPECT_EQ(amount->text(), QLatin1String(c.typed));
                ScriptedUi ui;
                ui.expectMessage(message);
                EXPECT_FALSE(editor->cmdSave_Click());
                ASSERT_EQ(ui.messages().size(), 1u);
                EXPECT_EQ(ui.messages()[0].title, Notation::invalidAmountTitle(c.language));
                EXPECT_EQ(amount->text(), QLatin1String(c.typed));
                EXPECT_EQ(fileContents(db()), before);
            });
            Booking stored;
            ASSERT_TRUE(stored.fetch(db(), booking));
            EXPECT_EQ(stored.Deposit, 40);
            EXPECT_EQ(stored.AgentComm, 7.5);
            EXPECT_EQ(stored.Notes, QString());
        }
    }
}

// Calc Deposit puts the deposit into its box as the language shows amounts,
// and Save stores that figure: a quarter of 18501.10 shows as 4625.28 and is
// stored so, not as the 4625.275 behind it. A deposit read from the booking
// and left alone is saved unchanged, though its box shows it to the cent.
TEST_F(EditorSaveTest, ADepositCalcDepositWorksOutIsStoredAsItShows)
{
    const qint32 booking = bookTom(false);
    // The three 150 nights become one of 18501.10 and two free ones, so the total is 18501.10.
    db().execute(QStringLiteral("delete from dailyrate where bbbookingid = ?"), {booking});
    addNight(booking, 1, arrival, 18501.1);
    addNight(booking, 1, arrival.addDays(1), 0);
    addNight(booking, 1, arrival.addDays(2), 0);
    // A quarter of 18501.10 is 4625.275, shown as 4625.28 in either notation. Worked out by Calc
    // Deposit, 4625.28 is stored; read from the booking and left alone, 4625.275 is written back.
    const struct {
        int language;
        const char* system;
        bool worked;  // else read from the booking
        const char* shown;
        double stored;
    } cases[] = {
        {1033, "de_DE", true, "4625.28", 4625.28},   {3082, "en_US", true, "4625,28", 4625.28},
        {1033, "de_DE", false, "4625.28", 4625.275}, {3082, "en_US", false, "4625,28", 4625.275},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Notation::use(c.language, c.system, c.worked ? "worked out" : "read"));
        // Worked cases start from a zero deposit for Calc Deposit to fill; read cases start from
        // the unrounded figure.
        db().execute(QStringLiteral("update booking set deposit = ?, notes = '' where bbbookingid = ?"),
                     {c.worked ? 0.0 : 4625.275, booking});
        open(1, booking, [&](QDialog& d) {
            if (c.worked)
                child<QPushButton>(d, "cmdCalcDeposit")->click();
            EXPECT_EQ(child<QLineEdit>(d, "txtDeposit")->text(), QLatin1String(c.shown));
            // The notes edit gives Save something to write, so the deposit goes through the same
            // write.
            child<QPlainTextEdit>(d, "txtNotes")->setPlainText(QStringLiteral("late arrival"));
            ScriptedUi ui;
            EXPECT_TRUE(editor->cmdSave_Click());
        });
        Booking stored;
        ASSERT_TRUE(stored.fetch(db(), booking));
        EXPECT_EQ(stored.Deposit, c.stored);
        EXPECT_EQ(stored.Notes, QStringLiteral("late arrival"));
    }
}

// A deposit or commission the program wrote into its box (one the service
// sent, or a share of a large total) may pass what a person may type; left
// untouched it is saved as it stands, in either language, and the box keeps it
// through leaving it.
TEST_F(EditorSaveTest, AnUntouchedDepositPastWhatCanBeTypedIsKept)
{
    const qint32 booking = bookTom(false);
    db().execute(QStringLiteral("update booking set deposit = 2.5e15, agentcomm = 1.25e15"));
    for (int language : {1033, 3082}) {
        SCOPED_TRACE(Notation::use(language, "en_US", "untouched"));
        open(1, booking, [&](QDialog& d) {
            // The notes differ per language, so the check below tells the two saves apart.
            child<QPlainTextEdit>(d, "txtNotes")->setPlainText(QStringLiteral("late arrival %1").arg(language));
            // Leaving both boxes must neither reformat nor refuse the untouched figures.
            for (const char* box : {"txtDeposit", "txtAgentComm"})
                emit child<QLineEdit>(d, box)->editingFinished();
            ScriptedUi ui;
            EXPECT_TRUE(editor->cmdSave_Click());
        });
        Booking stored;
        ASSERT_TRUE(stored.fetch(db(), booking));
        EXPECT_EQ(stored.Deposit, 2.5e15);
        EXPECT_EQ(stored.AgentComm, 1.25e15);
        EXPECT_EQ(stored.Notes, QStringLiteral("late arrival %1").arg(language));
    }
}

// An amount the rates give that cannot be worked out exactly is told in the
// chosen language after the editor's own words; nothing is written.
TEST_F(EditorSaveTest, AnAmountOutOfRangeIsToldInTheChosenLanguage)
{
    const qint32 booking = bookTom(false);
    // Every rate column at 1e308, so the price of any added night cannot be worked out exactly.
    db().execute(QStringLiteral("update rates set pax1 = 1e308, pax2 = 1e308, wpax1 = 1e308, wpax2 = 1e308"));
    for (const auto& [language, text] :
         {std::pair{1033, "The changes could not be saved; they are still in the window. An amount is too large, or "
                          "has too many digits, to be worked out exactly."},
          std::pair{3082, "No se pudieron guardar los cambios; siguen en la ventana. Un importe es demasiado grande, o "
                          "tiene demasiados dígitos, para calcularlo con exactitud."}}) {
        SCOPED_TRACE(language);
        Notation::use(language, "en_US");
        open(1, booking, [&](QDialog& d) {
            const std::vector<std::string> before = fileContents(db());
            // Extending the stay adds a night priced from these rates, which is what fails.
            child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 8));
            ScriptedUi ui;
            // Only the language changes between rounds; the system notation stays the same.
            ui.expectMessage(QString::fromUtf8(text));
            EXPECT_FALSE(editor->cmdSave_Click());
            ASSERT_EQ(ui.messages().size(), 1u);
            EXPECT_EQ(ui.messages()[0].text, QString::fromUtf8(text));
            EXPECT_EQ(fileContents(db()), before);
        });
    }
}

TEST_F(EditorSaveTest, ARoomChangeMovesTheNightsAndTheLegFieldsAreStored)
{
    const qint32 booking = bookTom(false);
    open(1, booking, [&](QDialog& d) {
        // These stand in for the room and client pickers.
        editor->takeChosenRoom(3);
        editor->setSecondGuest(ann);
        child<QLineEdit>(d, "txtnoadults")->setText(QStringLiteral("3"));
        child<QLineEdit>(d, "txtReference")->setText(QStringLiteral("REF 9"));
        child<QLineEdit>(d, "txtDeposit")->setText(QStringLiteral("55.5"));
        // The surrounding spaces are trimmed on save, as the stored notes show.
        child<QPlainTextEdit>(d, "txtNotes")->setPlainText(QStringLiteral("  late arrival "));
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Would you like to check the rates?"), MsgAnswer::No);
        EXPECT_TRUE(editor->cmdSave_Click());
    });
    Guest leg;
    // The editor object outlives the closed dialog, so its leg id can still be read.
    ASSERT_TRUE(leg.fetch(db(), editor->legID()));
    EXPECT_EQ(leg.BBRoomID, 3);
    EXPECT_EQ(leg.NoAdults, 3);
    EXPECT_EQ(leg.BBClient2ID, ann);
    EXPECT_EQ(leg.Reference, QStringLiteral("REF 9"));
    Booking stored;
    ASSERT_TRUE(stored.fetch(db(), booking));
    EXPECT_EQ(stored.Notes, QStringLiteral("late arrival"));
    EXPECT_DOUBLE_EQ(stored.Deposit, 55.5);
    // The three nights keep their prices and move from room 1 to room 3.
    EXPECT_EQ(nights(booking), QStringList({"3 04 150", "3 05 150", "3 06 150"}));
    EXPECT_EQ(audits(), QStringList({QStringLiteral("Room Change: Rose to Iris (Booking ID %1 Room IDs: 1/3)").arg(booking)}));
}

// A number of its accounts another program damaged, on the booking's account
// or on the room's own, shuts nothing: the editor names only who the
// booking's account is invoiced to, which it shows (empty), opens the account
// editor from its Account button (which does not name again what the editor
// named), saves the booking as ever, and the accounts stay as stored.
TEST_F(EditorSaveTest, ADamagedNumberOfItsAccountsShutsNothingAndStaysAsStored)
{
    // Quoting each column turns all account rows into one text value, so any rewrite of them,
    // damaged cells included, shows as a difference.
    const QString accounts = QStringLiteral("select group_concat(quote(invoiceto) || quote(proformano) || "
                                            "quote(invoiceno) || quote(accountid) || quote(vatcode), '|') from "
                                            "(select * from account order by bbaccountid)");
    // Routes the Account button to the real account form, so the test sees the dlgAccount modal.
    clientHooks().accountForm = [](AppContext& main, qint32 account, qint32 guest) {
        showAccountForm(main, account, guest);
    };
    // Every column, on either account, damaged three ways: text, a blob and an out-of-range
    // number.
    for (const char* column : {"InvoiceTo", "ProformaNo", "InvoiceNo", "AccountID", "VatCode"})
        for (const bool roomsOwn : {false, true})
            for (const char* damaged : {"'abc'", "X'00'", "1e999"}) {
                SCOPED_TRACE(std::string(column) + " = " + damaged +
                             (roomsOwn ? " on the room's account" : " on the booking's account"));
                // A fresh booking each round, with one account on the booking and a separate one
                // on its leg.
                const qint32 account = addAccount(tom);
                const qint32 own = addAccount(tom);
                const qint32 booking = addBooking(tom, arrival, 3, QStringLiteral("W"), account);
                addLeg(booking, 1, tom, own);
                addNight(booking, 1, arrival, 150);
                const qint32 damagedAccount = roomsOwn ? own : account;
                db().execute(QStringLiteral("update account set %1 = %2 where bbaccountid = ?")
                                 .arg(QLatin1String(column), QLatin1String(damaged)),
                             {damagedAccount});
                const QVariant stored = db().scalar(accounts);
                // Only a damaged InvoiceTo on the booking's account is named as the editor opens
                // and leaves its label empty. Other damage on the booking's account is named only
                // when the Account button is clicked. Damage on the leg's account is never named.
                const bool shown = !roomsOwn && QLatin1String(column) == QLatin1String("InvoiceTo");
                const QString named = QStringLiteral("Account %1: ").arg(damagedAccount);
                ScriptedUi ui;
                if (shown)
                    ui.expectMessage(named + QStringLiteral("Invoice To ("));
                ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
                    EXPECT_EQ(child<QLabel>(d, "lblInvoiceTo")->text().isEmpty(), shown);
                    if (!roomsOwn) {
                        if (!shown)  // named once already, by the editor it opens from
                            ui.expectMessage(named);
                        ui.expectModal(QStringLiteral("dlgAccount"), [](QDialog&) { return QDialog::Rejected; });
                        child<QPushButton>(d, "cmdAccount")->click();
                        EXPECT_TRUE(ui.done());
                    }
                    child<QLineEdit>(d, "txtReference")->setText(QStringLiteral("REF 7"));
                    EXPECT_TRUE(editor->cmdSave_Click());
                    return QDialog::Rejected;
                });
                // Built here rather than through open, because the InvoiceTo message is expected
                // before dlgDetails appears.
                editor = std::make_unique<ViewBooking>();
                editor->initialise(main, 1, booking);
                EXPECT_TRUE(ui.done());
                Guest leg;
                ASSERT_TRUE(leg.fetch(db(), editor->legID()));
                EXPECT_EQ(leg.Reference, QStringLiteral("REF 7"));
                EXPECT_EQ(leg.BBAccountID, own);
                // The account rows read exactly as before, damage included, so the save left them
                // alone.
                EXPECT_EQ(db().scalar(accounts), stored);
            }
}

// Nor does a creation date or rate sheet of its booker or guest that another
// program damaged: the editor opens, saves the booking, and leaves the client
// as stored.
TEST_F(EditorSaveTest, ADamagedDateOrRateSheetOfItsClientsShutsNothing)
{
    // The same quoting over every client's creation date and rate sheet.
    const QString clients = QStringLiteral("select group_concat(quote(datecreated) || quote(bbratesheetid), '|') from "
                                           "(select * from client order by bbclientid)");
    for (const char* column : {"datecreated", "bbratesheetid"})
        for (const char* damaged : {"'abc'", "X'00'", "1e999"}) {
            SCOPED_TRACE(std::string(damaged) + " in " + column);
            const qint32 booking = bookTom(false);
            // The leg's guest becomes the second client, so the booker and the guest are different
            // clients, and the update below damages every client row.
            db().execute(QStringLiteral("update guest set bbclientid = ? where bbbookingid = ?"), {ann, booking});
            db().execute(QStringLiteral("update client set %1 = %2")
                             .arg(QLatin1String(column), QLatin1String(damaged)));
            const QVariant stored = db().scalar(clients);
            open(1, booking, [&](QDialog& d) {
                child<QLineEdit>(d, "txtReference")->setText(QStringLiteral("REF 8"));
                EXPECT_TRUE(editor->cmdSave_Click());
            });
            Guest leg;
            ASSERT_TRUE(leg.fetch(db(), editor->legID()));
            EXPECT_EQ(leg.Reference, QStringLiteral("REF 8"));
            EXPECT_EQ(db().scalar(clients), stored);
        }
}

TEST_F(EditorSaveTest, AFailedSaveWritesNothingKeepsTheEditsAndSaysSo)
{
    const qint32 booking = bookTom(false);
    // The trigger aborts any update of guest rows, so the save fails; the checks below show
    // nothing it wrote remains.
    db().execute(QStringLiteral("create trigger refuse before update on guest begin select raise(abort, 'disk full'); end"));
    int journal = 0;
    open(1, booking, [&](QDialog& d) {
        // Counted with the editor open, so only rows added by the save are compared.
        journal = count(QStringLiteral("select count(*) from dblog"));
        child<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 3, 8));
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("The changes could not be saved"));
        EXPECT_FALSE(editor->cmdSave_Click());
        EXPECT_TRUE(ui.done());
        EXPECT_TRUE(editor->changed());
        // The stored leaving day stays old while the box keeps the edit, so the booking still
        // counts as changed for another try.
        EXPECT_EQ(editor->storedLeaving(), QDate(2024, 3, 7));
        EXPECT_EQ(child<QDateEdit>(d, "dpTo")->date(), QDate(2024, 3, 8));
    });
    Booking stored;
    ASSERT_TRUE(stored.fetch(db(), booking));
    EXPECT_EQ(stored.ToDate.date(), QDate(2024, 3, 7));
    EXPECT_EQ(nights(booking).size(), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from audit")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), journal);
}

TEST_F(EditorSaveTest, StatusFollowsToLinkedBookingsOnlyWhenAskedAndUnavailableDropsPrices)
{
    const qint32 account = addAccount(tom);
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        // Each round starts with empty booking and guest tables, so both answers see the same two
        // bookings.
        db().execute(QStringLiteral("delete from booking"));
        db().execute(QStringLiteral("delete from guest"));
        const qint32 booking = bookTom(false);
        db().execute(QStringLiteral("update booking set bbaccountid = ?"), {account});
        // A second booking on the same account counts as linked; it starts at status W.
        const qint32 linked = addBooking(tom, arrival.addDays(10), 2, QStringLiteral("W"), account);
        addLeg(linked, 2, tom);
        open(1, booking, [&](QDialog& d) {
            // The answer decides only the linked booking's status; the edited booking is saved
            // either way.
            selectStatus(d, QStringLiteral("U"));
            ScriptedUi ui;
            ui.expectMessage(QStringLiteral("change the status of all bookings linked"), answer);
            EXPECT_TRUE(editor->cmdSave_Click());
            EXPECT_TRUE(ui.done()); // no rates question for an unavailable booking
        });
        Booking other;
        ASSERT_TRUE(other.fetch(db(), linked));
        EXPECT_EQ(other.Status, answer == MsgAnswer::Yes ? QStringLiteral("U") : QStringLiteral("W"));
        // An unavailable booking keeps no priced nights, whichever answer was given.
        EXPECT_TRUE(nights(booking).isEmpty());
    }
}

} // namespace

namespace
{

class EditorCancelTest : public EditorSaveTest
{
protected:
    void SetUp() override
    {
        EditorSaveTest::SetUp();
        ASSERT_TRUE(main.enterPassword()); // no users: "admin", unasked
    }
    // Refills the cache for that one night before asking, so the answer reflects the database.
    bool booked(qint32 room, const QDate& night)
    {
        main.fillCache(night, night);
        return main.roomIsBooked(night, room);
    }
};

TEST_F(EditorCancelTest, CancellingATwoRoomBookingLogsJournalsKeepsNightsAndFreesTheCells)
{
    const qint32 booking = bookTom(true);
    // Filled before the cancel and not again, so the checks after it show the cancel freeing the
    // cached cells itself.
    main.fillCache(arrival, arrival.addDays(3));
    ASSERT_TRUE(booked(1, arrival) && booked(2, arrival.addDays(2)));
    open(1, booking, [&](QDialog& d) {
        ScriptedUi ui;
        // Yes deletes the whole booking rather than this leg; the reason typed next ends up in the
        // audit text.
        ui.expectMessage(QStringLiteral("This booking has multiple rooms. Do you mean to delete the whole booking?"),
                         MsgAnswer::Yes);
        ui.expectInput(QStringLiteral("reason"), QStringLiteral("flight cancelled"));
        child<QPushButton>(d, "cmdDelete")->click();
        EXPECT_TRUE(ui.done());
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where bbbookingid = ?"), {booking}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbbookingid = ?"), {booking}), 0);
    // Deleted rows are copied to the del tables with the user, and one D journal row is written
    // per deleted row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from bookingdel where bbbookingid = ? and deluser = 'admin'"), {booking}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guestdel where bbbookingid = ?"), {booking}), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where logtype = 'D' and tablename = 'booking'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where logtype = 'D' and tablename = 'guest'")), 2);
    // The nights are left in place, all six.
    EXPECT_EQ(nights(booking).size(), 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(main.roomIsBooked(arrival.addDays(i), 1));
        EXPECT_FALSE(main.roomIsBooked(arrival.addDays(i), 2));
    }
    EXPECT_EQ(audits(), QStringList({QStringLiteral("Booking (ID %1) cancelled. (flight cancelled)").arg(booking)}));
}

TEST_F(EditorCancelTest, NothingIsCancelledWithoutRightReasonOrWhileExtrasExist)
{
    const qint32 booking = bookTom(true);
    // The room 2 leg's id, needed to hang an extra on it.
    const qint32 secondLeg = qint32(
        db().scalar(QStringLiteral("select bbguestid from guest where bbbookingid = ? and bbroomid = 2"), {booking}).toInt());
    auto untouched = [&] {
        EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbbookingid = ?"), {booking}), 2);
        EXPECT_EQ(count(QStringLiteral("select count(*) from booking where bbbookingid = ?"), {booking}), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from audit")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from guestdel")), 0);
    };
    // No reason given.
    open(1, booking, [&](QDialog& d) {
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Cancel this leg of the booking?"), MsgAnswer::Yes);
        // An empty reason abandons the cancel.
        ui.expectInput(QStringLiteral("reason"), QString());
        child<QPushButton>(d, "cmdDeleteRoom")->click();
        EXPECT_TRUE(ui.done());
    });
    untouched();
    // An extra on the other leg blocks the booking but not this room.
    addExtra(secondLeg, 0, 5);
    open(1, booking, [&](QDialog& d) {
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Cannot cancel booking while a room has extras."));
        child<QPushButton>(d, "cmdDelete")->click();
        EXPECT_TRUE(ui.done());
    });
    untouched();
    open(2, booking, [&](QDialog& d) {
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Cannot cancel room while it has extras."));
        child<QPushButton>(d, "cmdDeleteRoom")->click();
        EXPECT_TRUE(ui.done());
    });
    untouched();
    // A desk user without the right.
    logInDeskUser(false);
    open(1, booking, [&](QDialog& d) {
        ScriptedUi ui;
        // The permission check refuses before any question is asked.
        ui.expectMessage(QStringLiteral("permission doesn't allow"));
        child<QPushButton>(d, "cmdDeleteRoom")->click();
        EXPECT_TRUE(ui.done());
    });
    untouched();
}

TEST_F(EditorCancelTest, CancellingARoomRemovesOnlyThatLeg)
{
    const qint32 booking = bookTom(true);
    main.fillCache(arrival, arrival.addDays(3));
    open(1, booking, [&](QDialog& d) {
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Cancel this leg of the booking?"), MsgAnswer::Yes);
        ui.expectInput(QStringLiteral("reason"), QStringLiteral("one room enough"));
        child<QPushButton>(d, "cmdDeleteRoom")->click();
        EXPECT_TRUE(ui.done());
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where bbbookingid = ?"), {booking}), 1);
    EXPECT_EQ(count(QStringLiteral("select bbroomid from guest where bbbookingid = ?"), {booking}), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guestdel where bbroomid = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where logtype = 'D' and tablename = 'guest'")), 1);
    EXPECT_EQ(nights(booking).size(), 6);
    // Only room 1's cells are freed; room 2 stays booked.
    EXPECT_FALSE(main.roomIsBooked(arrival, 1));
    EXPECT_TRUE(main.roomIsBooked(arrival, 2));
    EXPECT_EQ(audits(),
              QStringList({QStringLiteral("Booking ID %1, Rose (1) cancelled. (one room enough)").arg(booking)}));
}

} // namespace
