/*
 * Checks the wording and stamping of audit lines. The first two tests drive SecurityAudit
 * directly: how a note and reason are trimmed and joined, when the time and user are taken, and
 * when an entered reason counts. The AuditLines fixture builds two bookings on one database, logs
 * in as "admin", and offers helpers that script a modal window by its object name. The last test
 * then runs each window or procedure that writes an audit line in a fixed order. It compares only
 * the notes each step adds.
 */
#include "ContextFixture.h"
#include "bookings/BookingFixture.h"

#include "accounts/ExtraForm.h"
#include "accounts/Extras.h"
#include "accounts/PaymentForm.h"
#include "accounts/PaymentTranEdit.h"
#include "app/MlStringModule.h"
#include "app/SecurityAudit.h"
#include "bookings/AddRoom.h"
#include "bookings/BookingCreation.h"
#include "bookings/RoomSwap.h"
#include "bookings/SourceCodeMT.h"
#include "bookings/ViewBooking.h"
#include "clients/ClientRetire.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "rates/viewRates.h"
#include "records/Account.h"
#include "support/ScriptedUi.h"

#include <QDateEdit>
#include <QListWidget>
#include <QTableWidget>

namespace {

using AuditTest = ContextTest;

// Newest note by rowid, so each case reads only the row its own addAudit just wrote.
QString lastNotes(Database& db)
{
    return db.scalar(QStringLiteral("select notes from audit order by rowid desc limit 1")).toString();
}

// Note and reason are each trimmed, then stored as "note (reason)". For example "  Rooms swapped "
// and " Guest IDs 3/4  " give "Rooms swapped (Guest IDs 3/4)". An empty reason still leaves the
// brackets, as in "Client Retired ()".
TEST_F(AuditTest, EntryIsTrimmedNoteAndDetailStampedWhenWritten)
{
    struct Case {
        QString note;
        QString reason;
        QString stored;
    };
    const Case cases[] = {
        {QStringLiteral("  Rooms swapped "), QStringLiteral(" Guest IDs 3/4  "), QStringLiteral("Rooms swapped (Guest IDs 3/4)")},
        {QStringLiteral("New payment added "), QStringLiteral("A/C ID 9"), QStringLiteral("New payment added (A/C ID 9)")},
        {QStringLiteral("Client Retired"), QString(), QStringLiteral("Client Retired ()")},
    };
    // One audit object is reused for every write, so the user set once on it stamps all four rows.
    SecurityAudit audit;
    UserStruct user;
    user.UserName = QStringLiteral("zoe");
    audit.User(user);
    for (const Case& c : cases) {
        audit.AuditNote = c.note;
        audit.Reason = c.reason;
        audit.addAudit(db());
        EXPECT_EQ(lastNotes(db()), c.stored);
    }
    // The time is the moment of writing, not of creating the object.
    Clock::setNow(QDateTime(QDate(2024, 1, 15), QTime(10, 7, 30)));
    // This fourth write repeats the last note and reason; only its time and user are checked. The
    // count of 4 is the three cases plus this one.
    audit.addAudit(db());
    Recordset rs = db().query(QStringLiteral("select * from audit order by rowid desc limit 1"));
    EXPECT_EQ(rs.getDate(QStringLiteral("auditdate")), QDateTime(QDate(2024, 1, 15), QTime(10, 7, 30)));
    EXPECT_EQ(rs.getText(QStringLiteral("UserName")), QStringLiteral("zoe"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from audit where username = 'zoe'")).toInt(), 4);
}

// enterReason reports true only when the trimmed answer is non-empty. An answer of blanks, or a
// cancelled prompt (nullopt), returns false and leaves Reason empty rather than holding the
// blanks.
TEST_F(AuditTest, ReasonMustHoldMoreThanBlanks)
{
    struct Case {
        std::optional<QString> answer;
        bool given;
        QString reason;
    };
    const Case cases[] = {
        {QStringLiteral("  guest ill "), true, QStringLiteral("guest ill")},
        {QStringLiteral("   "), false, QString()},
        {std::nullopt, false, QString()},
    };
    for (const Case& c : cases) {
        // A fresh ScriptedUi per case, so each prompt answers exactly one enterReason call.
        ScriptedUi ui;
        ui.expectInput(QStringLiteral("Enter reason:"), c.answer);
        SecurityAudit audit;
        EXPECT_EQ(audit.enterReason(), c.given);
        EXPECT_EQ(audit.Reason, c.reason);
    }
}

// Tom Berg's booking of Rose (on an open account, source "Agency") and Ann
// Lee's of Lily and Tulip (source "Web"), both from Monday 4 March 2024 for
// three nights at 150 a night; a stock of wine and dinner; logged in as
// "admin", seen on Friday 1 March.
class AuditLines : public BookingTest {
protected:
    // The clock is fixed before logging in. Every date the windows show or write then falls on
    // Friday 1 March.
    void SetUp() override
    {
        BookingTest::SetUp();
        Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        ASSERT_TRUE(main.enterPassword());
        room(4, 1, QStringLiteral("Tulip"));
        rateSheet(1, QStringLiteral("AGENT"), QStringLiteral("ZAR"));
        tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
        account = addAccount(tom);
        toms = addBooking(tom, arrival, 3, QStringLiteral("W"), account, QStringLiteral("P"), QStringLiteral("Agency"));
        tomsLeg = addLeg(toms, 1, tom);
        anns = addBooking(ann, arrival, 3, QStringLiteral("W"), 0, QStringLiteral("P"), QStringLiteral("Web"));
        annsLily = addLeg(anns, 2, ann);
        addLeg(anns, 4, ann);
        // Every guest leg gets rate id 11 before the nightly prices are added.
        db().execute(QStringLiteral("update guest set bbrateid = 11"));
        // Three nights from arrival for each leg, that is Tom's Rose (1) and Ann's Lily (2) and
        // Tulip (4), each at 150.
        for (int n = 0; n < 3; ++n)
            for (const auto& [b, r] : {std::pair(toms, 1), std::pair(anns, 2), std::pair(anns, 4)})
                addNight(b, r, arrival.addDays(n), 150);
        for (const char* item : {"Wine", "Dinner"})
            db().execute(QStringLiteral("insert into stock (stockname, active, price, vatcode) values (?, 'Y', 10, 1)"),
                         {QString::fromLatin1(item)});
        // The wine's stock id is kept because the "extra changed" line names the old item by this
        // id, not by its name.
        wine = db().scalar(QStringLiteral("select bbstockid from stock where stockname = 'Wine'")).toInt();
    }
    // Clears the fixed time so later tests see the real clock again.
    void TearDown() override { Clock::setNow(QDateTime()); }

    // All audit notes in write order. A case takes those past the count it saw before acting, so
    // earlier cases' lines never enter its comparison.
    QStringList notes()
    {
        QStringList all;
        for (Recordset rs = db().query(QStringLiteral("select notes from audit order by rowid")); !rs.eof();
             rs.moveNext())
            all << rs.getText(QStringLiteral("notes"));
        return all;
    }
    // Runs drive on the window of that object name while start shows it.
    static void inWindow(const char* name, const std::function<void(QDialog&)>& drive,
                         const std::function<void()>& start)
    {
        // The scripted UI is set up before start, so the modal opened inside start is caught by
        // its object name. The answer given back is whatever result drive left on the dialog, such
        // as accepted by a button's click.
        ScriptedUi ui;
        ui.expectModal(QLatin1String(name), [&](QDialog& d) {
            drive(d);
            return d.result();
        });
        start();
    }
    void inEditor(qint32 booking, qint32 roomID, const std::function<void(QDialog&, ViewBooking&)>& drive)
    {
        // The editor outlives both lambdas, so drive can call its methods while its own window is
        // up.
        ViewBooking editor;
        inWindow("dlgDetails", [&](QDialog& d) { drive(d, editor); }, [&] { editor.initialise(main, roomID, booking); });
    }
    static void choose(QDialog& d, const char* combo, const QString& text)
    {
        auto* list = child<QComboBox>(d, combo);
        // findText gives -1 when the text is absent, which leaves the combo with no item chosen.
        list->setCurrentIndex(list->findText(text));
    }
    static void type(QDialog& d, const char* box, const QString& text) { child<QLineEdit>(d, box)->setText(text); }
    static void click(QDialog& d, const char* button) { child<QPushButton>(d, button)->click(); }
    // Highest payment id, taken as the payment the last case added. It is read again when the
    // expected lines are built, after the case has acted.
    qint32 payment() { return db().scalar(QStringLiteral("select max(bbpaymentid) from payment")).toInt(); }
    Account stored(qint32 key)
    {
        Account a;
        // EXPECT rather than ASSERT, so a failed fetch is reported and the test goes on with the
        // unfetched account.
        EXPECT_TRUE(a.fetch(db(), key));
        return a;
    }
    void editPaymentTran(const QString& reference, qint32 toAccount)
    {
        inWindow("dlgPaymentTranEdit", [&](QDialog& d) {
            type(d, "txtReference", reference);
            auto* list = child<QComboBox>(d, "cboAccount");
            // Picks the account by its item data, the account id, not by the shown text.
            list->setCurrentIndex(list->findData(toAccount));
            click(d, "cmdSave");
        }, [&] { PaymentTranEdit().initialise(main, tom, payment()); });
    }

    const QDate arrival{2024, 3, 4};
    qint32 tom = 0, ann = 0, account = 0, toms = 0, tomsLeg = 0, anns = 0, annsLily = 0, wine = 0;
};

// Every kind of audit line, as the window or procedure that writes it stores
// it. The cases run in order on one database, each adding its own lines.
TEST_F(AuditLines, EveryLineAsTheProgramStoresIt)
{
    // Arrival as the program shows a short date. Both the date-change and rate-change lines begin
    // their span with it.
    const QString day4 = shortDateText(arrival);
    // Set inside the acts. They are read by the line lambdas, which run only after their act.
    qint32 made = 0, other = 0, retired = 0;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<QStringList()> lines;
    };
    const Case cases[] = {
        {"a booking made at the desk",
         [&] {
             NewBooker booker;
             booker.MadeBy = tom;
             booker.ShortName = QStringLiteral("Ber");
             // One room (3) with rate 11 and 2 adults, 1 to 3 April. Its id is kept for the next
             // case's room and for this line.
             made = createDeskBooking(main, {2024, 4, 1}, {2024, 4, 3}, booker, {{3, 11, 2, 0, 0}}).BBBookingID;
         },
         [&] { return QStringList{QStringLiteral("New Booking (%1)").arg(made)}; }},
        {"a room added to it",
         [&] {
             inWindow("dlgAddRoom", [&](QDialog& d) {
                 choose(d, "cboRooms", QStringLiteral("Lily"));
                 type(d, "txtnoadults", QStringLiteral("2"));
                 ScriptedUi ui;
                 ui.expectMessage(QStringLiteral("Are you sure you want to add this room"), MsgAnswer::Yes);
                 // The confirm box is queued just before the click that raises it. The ScriptedUi
                 // here lives only for this drive.
                 click(d, "cmdOK");
             }, [&] { AddRoom().initialise(main, made, 0, 3, QStringLiteral("W"), tom, {2024, 4, 1}, {2024, 4, 3}); });
         },
         [&] { return QStringList{QStringLiteral("Booking ID %1 New Room (Lily ID 2)").arg(made)}; }},
        {"the editor saving other dates and another room",
         [&] {
             inEditor(toms, 1, [&](QDialog& d, ViewBooking& editor) {
                 child<QDateEdit>(d, "dpTo")->setDate({2024, 3, 6});
                 // Moves Tom's booking from Rose (1) to Iris (3). Together with the earlier
                 // departure this gives two lines.
                 editor.takeChosenRoom(3);
                 ScriptedUi ui;
                 ui.expectMessage(QStringLiteral("Would you like to check the rates?"), MsgAnswer::No);
                 EXPECT_TRUE(editor.cmdSave_Click());
             });
         },
         [&] {
             // Three nights from 4 March end on 7 March; the new departure is 6 March.
             return QStringList{QStringLiteral("Date Change: %1-%2 to %1-%3 (Booking ID %4)")
                                    .arg(day4, shortDateText({2024, 3, 7}), shortDateText({2024, 3, 6}))
                                    .arg(toms),
                                QStringLiteral("Room Change: Rose to Iris (Booking ID %1 Room IDs: 1/3)").arg(toms)};
         }},
        {"the nightly rates saved on another rate sheet with one price changed",
         [&] {
             inWindow("dlgRates", [&](QDialog& d) {
                 // The first night's price cell goes from 150 to 175. Choosing sheet index 1 is
                 // declined as a new sheet, so the nights keep their prices. The only rate line is
                 // for 4 March, in Iris, which is now Tom's room.
                 child<QTableWidget>(d, "gdRates")->item(0, 2)->setText(QStringLiteral("175"));
                 ScriptedUi ui;
                 ui.expectMessage(QStringLiteral("new rate sheet"), MsgAnswer::No);
                 child<QComboBox>(d, "cboRateSheet")->setCurrentIndex(1);
                 click(d, "cmdOK");
             }, [&] { viewRates().initialise(main, toms, arrival, arrival.addDays(1), 0); });
         },
         [&] {
             return QStringList{
                 QStringLiteral("Ratesheet Change: From ID 0 to 1 (Booking ID %1)").arg(toms),
                 QStringLiteral("Booking (ID %1) Rate Change: %2 - Iris (3) (From %3 to %4)")
                     .arg(QString::number(toms), day4, formatAmount(150), formatAmount(175))};
         }},
        {"two rooms swapped",
         [&] {
             inWindow("dlgRoomSwap", [&](QDialog& d) {
                 auto* list = child<QListWidget>(d, "lstRooms");
                 // Clicking entries 0 and 1 swaps Ann's Lily leg with Tom's Iris leg. After this
                 // Ann's booking holds room 3, which the last case opens.
                 ASSERT_EQ(list->count(), 3);  // Lily (Ann), Iris (Tom), Tulip (Ann)
                 emit list->itemClicked(list->item(0));
                 emit list->itemClicked(list->item(1));
                 click(d, "cmdOK");
             }, [&] { RoomSwap().initialise(main, arrival); });
         },
         [&] { return QStringList{QStringLiteral("Rooms swapped (Guest IDs %1/%2)").arg(annsLily).arg(tomsLeg)}; }},
        {"a source renamed",
         [&] {
             inWindow("dlgSourceCodeMT", [&](QDialog& d) {
                 // The combo texts carry each source's booking count, here one each.
                 choose(d, "cboWrong", QStringLiteral("Agency ( 1 )"));
                 choose(d, "cboRight", QStringLiteral("Web ( 1 )"));
                 ScriptedUi ui;
                 ui.expectMessage(QStringLiteral("You have chosen to replace:"), MsgAnswer::Yes)
                     .expectMessage(QStringLiteral("Replace has been successful"));
                 click(d, "cmdReplace");
                 // The window stays open after a replace, so it is closed by hand once the line is
                 // written.
                 d.reject();
             }, [&] { SourceCodeMT().initialise(main); });
         },
         [&] { return QStringList{QStringLiteral("Source renamed (Old source (Agency) replaced with new source (Web))")}; }},
        {"a client retired",
         [&] {
             retired = addClient(QStringLiteral("Tom"), QStringLiteral("Burg"));
             // Called with the logged-in user's name, so this line too counts toward the final
             // "admin" check.
             retireClient(db(), main.getUser().UserName, retired, tom);
         },
         [&] {
             return QStringList{QStringLiteral("Client Retired (Client ID (%1) retired and replaced with Client ID (%2))")
                                    .arg(retired)
                                    .arg(tom)};
         }},
        {"an extra changed",
         [&] {
             db().execute(QStringLiteral("insert into extra (bbguestid, bbaccountid, bbstockid, qty, price, extradate) "
                                         "values (?, ?, ?, 2, 10, ?)"),
                          {tomsLeg, account, wine, arrival});
             // The extra is inserted straight into the table; its new id is what the form edits.
             const qint32 extra = qint32(db().lastInsertId());
             inWindow("dlgExtra", [&](QDialog& d) {
                 choose(d, "cboStock", QStringLiteral("Dinner"));
                 type(d, "txtQty", QStringLiteral("3.00"));
                 type(d, "txtPrice", QStringLiteral("12"));
                 click(d, "cmdSave");
             }, [&] { ExtraForm().initialise(main, tomsLeg, extra); });
         },
         [&] {
             // The old side shows quantity 2 and the wine's stock id. The new side shows the typed
             // "3.00" and the name "Dinner".
             return QStringList{QStringLiteral("Extra changed from 2 x %1 (%2) to 3.00 x Dinner (%3) (Account ID %4)")
                                    .arg(QString::number(wine), formatCurrencyAmount(10), formatCurrencyAmount(12))
                                    .arg(account)};
         }},
        {"an extra deleted",
         [&] {
             ScriptedUi ui;
             // Both queued answers, the confirm and the reason, are consumed by the delete clicked
             // inside this modal.
             ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& d) {
                 child<QTableWidget>(d, "gdExtras")->selectRow(0);
                 click(d, "cmdDelete");
                 return int(QDialog::Accepted);
             });
             ui.expectMessage(QStringLiteral("Are you sure you want to delete this Extra?"), MsgAnswer::Yes);
             ui.expectInput(QStringLiteral("Enter reason:"), QStringLiteral("charged twice"));
             Extras().initialise(main, tomsLeg);
         },
         [&] {
             // The reason entered at the prompt closes the line in brackets.
             return QStringList{QStringLiteral("Extra Deleted. A/C ID %1: 3 x Dinner @ %2 (charged twice)")
                                    .arg(QString::number(account), formatCurrencyAmount(12))};
         }},
        {"a payment added",
         [&] {
             inWindow("dlgPayment", [&](QDialog& d) {
                 type(d, "txtAmount", QStringLiteral("50"));
                 type(d, "txtReference", QStringLiteral("A1"));
                 click(d, "cmdSave");
             }, [&] { PaymentForm().initialise(main, stored(account), 0); });
         },
         [&] { return QStringList{QStringLiteral("New payment added (A/C ID %1)").arg(account)}; }},
        {"its reference changed in the payment window",
         [&] {
             inWindow("dlgPayment", [&](QDialog& d) {
                 type(d, "txtReference", QStringLiteral("B2"));
                 click(d, "cmdSave");
             }, [&] { PaymentForm().initialise(main, stored(account), payment()); });
         },
         [&] {
             return QStringList{QStringLiteral("Payment change for A/C %1 (Old Ref: 'A1' changed to 'B2')").arg(account)};
         }},
        {"its reference and account changed from the ledger",
         [&] {
             other = addAccount(tom);
             // One save from the ledger writes two lines, reference first and then account.
             editPaymentTran(QStringLiteral("C3"), other);
         },
         [&] {
             return QStringList{QStringLiteral("Ref changed from 'B2' to 'C3' (Payment ID %1 changed.)").arg(payment()),
                                QStringLiteral("Account ID changed from %1 to %2 (Payment ID %3 changed.)")
                                    .arg(account)
                                    .arg(other)
                                    .arg(payment())};
         }},
        {"a reference and an account given where there were none",
         [&] {
             // Clears reference and account on every payment. The old values in the next lines are
             // therefore empty, which leaves a double space before "to".
             db().execute(QStringLiteral("update payment set reference = '', bbaccountid = 0"));
             editPaymentTran(QStringLiteral("D4"), account);
         },
         [&] {
             return QStringList{QStringLiteral("Ref changed  to 'D4' (Payment ID %1 changed.)").arg(payment()),
                                QStringLiteral("Account ID changed  to %1 (Payment ID %2 changed.)")
                                    .arg(account)
                                    .arg(payment())};
         }},
        {"one room of a booking cancelled",
         [&] {
             // Cancels only Tulip (4) from Ann's booking.
             inEditor(anns, 4, [&](QDialog& d, ViewBooking&) {
                 ScriptedUi ui;
                 ui.expectMessage(QStringLiteral("Cancel this leg of the booking?"), MsgAnswer::Yes);
                 ui.expectInput(QStringLiteral("reason"), QStringLiteral("one room enough"));
                 click(d, "cmdDeleteRoom");
             });
         },
         [&] { return QStringList{QStringLiteral("Booking ID %1, Tulip (4) cancelled. (one room enough)").arg(anns)}; }},
        {"the whole booking cancelled",
         [&] {
             // Room 3 here is Iris, which the swap gave to Ann. Cancelling it writes the
             // booking-level line.
             inEditor(anns, 3, [&](QDialog& d, ViewBooking&) {
                 ScriptedUi ui;
                 ui.expectMessage(QStringLiteral("Cancel this booking and free the room"), MsgAnswer::Yes);
                 ui.expectInput(QStringLiteral("reason"), QStringLiteral("flight cancelled"));
                 click(d, "cmdDelete");
             });
         },
         [&] { return QStringList{QStringLiteral("Booking (ID %1) cancelled. (flight cancelled)").arg(anns)}; }},
    };
    for (const Case& c : cases) {
        // Names the failing case in any mismatch, since all cases share one test.
        SCOPED_TRACE(c.what);
        const qsizetype before = notes().size();
        c.act();
        // Lines joined with newlines and compared as std::string, so a mismatch prints both texts
        // whole.
        EXPECT_EQ(notes().mid(before).join(QLatin1Char('\n')).toStdString(),
                  c.lines().join(QLatin1Char('\n')).toStdString());
    }
    // Each case's lines were written under the "admin" login, and there was no other user.
    EXPECT_EQ(count(QStringLiteral("select count(*) from audit where username <> 'admin'")), 0);
}
} // namespace
