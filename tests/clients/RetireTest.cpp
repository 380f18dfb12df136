/*
 * Checks retiring a client. retireClient moves every reference to the old client onto a
 * replacement in bookings, guests, accounts and transactions, and marks the old client inactive.
 * It writes one update journal row per changed record and one audit row, and a failure part way
 * leaves the file unchanged. The ClientDelete window drives this: two client searches fill the
 * retire and replacement labels, then Retire checks the choice, asks for confirmation, retires and
 * redraws the calendar. A second Database connection on the same file plays another PC that
 * changes data between choosing and retiring. The tests check which of these changes lead to a
 * refusal and that a refusal writes nothing.
 */
#include "ClientFixture.h"

#include "clients/ClientDelete.h"
#include "clients/ClientFinder.h"
#include "clients/ClientRetire.h"
#include "platform/DbError.h"
#include "support/ClientPick.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/SharedFile.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using RetireTest = ClientTest;

TEST_F(RetireTest, EveryReferenceMovesWithItsJournalRowAndOneAuditRow)
{
    const qint32 old = addClient({.first = QStringLiteral("Ana"), .surname = QStringLiteral("Ruiz")});
    const qint32 other = addPerson(QStringLiteral("Bob"), QStringLiteral("Lee"));
    const qint32 keep = addPerson(QStringLiteral("Cat"), QStringLiteral("Poe"));
    const qint32 account = addAccount(old);
    const qint32 b1 = addBooking(old, QDate(2024, 3, 1), 2, account);
    const qint32 b2 = addBooking(other, QDate(2024, 3, 5), 1);
    // One guest row names Ana in both columns, yet it must get only one journal row.
    const qint32 both = addGuest(b1, 1, old, old);  // guest and second guest
    const qint32 second = addGuest(b2, 2, other, old);
    // Cat's guest row does not name Ana, so it must stay as it is and get no journal row.
    const qint32 untouched = addGuest(b2, 3, keep, 0);
    const qint32 tran = addTran(old, QDate(2024, 3, 1), QStringLiteral("INV"), 1, 100);
    addExtra(old, QStringLiteral("P"), QStringLiteral("111"));
    // The journal is emptied after setup, so the counts below see only what retiring writes.
    db().execute(QStringLiteral("delete from dblog"));

    retireClient(db(), QStringLiteral("zoe"), old, other);

    // With a select that returns one value, count yields that value, here the booking's booker.
    EXPECT_EQ(count(QStringLiteral("select madeby from booking where bbbookingid = ?"), {b1}), other);
    EXPECT_EQ(count(QStringLiteral("select bbclientid from guest where bbguestid = ?"), {both}), other);
    EXPECT_EQ(count(QStringLiteral("select bbclient2id from guest where bbguestid = ?"), {both}), other);
    EXPECT_EQ(count(QStringLiteral("select bbclient2id from guest where bbguestid = ?"), {second}), other);
    EXPECT_EQ(count(QStringLiteral("select invoiceto from account where bbaccountid = ?"), {account}), other);
    EXPECT_EQ(count(QStringLiteral("select bbclientid from clienttran where bbclienttranid = ?"), {tran}), other);
    EXPECT_EQ(db().scalar(QStringLiteral("select active from client where bbclientid = ?"), {old}).toString(),
              QStringLiteral("N"));
    // Extra details stay with the retired client; only rows that reference the client are moved.
    EXPECT_EQ(count(QStringLiteral("select count(*) from clientextra where bbclientid = ?"), {old}), 1);
    // One "U" row per changed record, none for the untouched ones.
    struct Row {
        const char* table;
        qint32 key;
    };
    // Six records change, and each must have exactly one U row, even the guest row where two
    // columns changed.
    const Row journaled[] = {{"booking", b1},    {"guest", both},   {"guest", second},
                             {"account", account}, {"clienttran", tran}, {"client", old}};
    for (const Row& r : journaled)
        EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = ? and bbtableid = ? and "
                                       "logtype = 'U'"),
                        {QLatin1String(r.table), r.key}),
                  1)
            << r.table;
    // A total of six rows shows that nothing was journaled for the untouched guest or for the
    // extras.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 6);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbguestid = ? and bbclientid = ?"),
                    {untouched, keep}),
              1);
    EXPECT_EQ(db().scalar(QStringLiteral("select notes from audit")).toString(),
              QStringLiteral("Client Retired (Client ID (%1) retired and replaced with Client ID (%2))").arg(old).arg(other));
    EXPECT_EQ(db().scalar(QStringLiteral("select username from audit")).toString(), QStringLiteral("zoe"));
    // Once retired, the client no longer turns up in a search by name.
    EXPECT_TRUE(findClients(db(), QStringLiteral("ana"), {}, {}, {}).isEmpty());
}

// A value another program damaged, in the client retired or in a row that
// names it, does not stop the retiring: only the column naming the client is
// written, each row journaled, and the damaged value left as it is.
TEST_F(RetireTest, DamagedValuesInTheRowsMovedDoNotStopIt)
{
    const qint32 old = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    const qint32 other = addPerson(QStringLiteral("Bob"), QStringLiteral("Lee"));
    const qint32 account = addAccount(old);
    const qint32 booking = addBooking(old, QDate(2024, 3, 1), 2, account);
    const qint32 guest = addGuest(booking, 1, old, old);
    const qint32 tran = addTran(old, QDate(2024, 3, 1), QStringLiteral("INV"), 1, 100);
    // Each table gets a value of a kind its column does not expect: text in a date, a blob, an
    // overflowing number, an empty text and text in an amount.
    db().execute(QStringLiteral("update client set datecreated = 'abc' where bbclientid = ?"), {old});
    db().execute(QStringLiteral("update booking set deposit = X'00'"));
    db().execute(QStringLiteral("update guest set noadults = 1e999"));
    db().execute(QStringLiteral("update account set vatcode = ''"));
    db().execute(QStringLiteral("update clienttran set amount = 'abc'"));
    db().execute(QStringLiteral("delete from dblog"));

    retireClient(db(), QStringLiteral("zoe"), old, other);

    EXPECT_EQ(count(QStringLiteral("select madeby from booking where bbbookingid = ?"), {booking}), other);
    EXPECT_EQ(count(QStringLiteral("select bbclientid from guest where bbguestid = ?"), {guest}), other);
    EXPECT_EQ(count(QStringLiteral("select bbclient2id from guest where bbguestid = ?"), {guest}), other);
    EXPECT_EQ(count(QStringLiteral("select invoiceto from account where bbaccountid = ?"), {account}), other);
    EXPECT_EQ(count(QStringLiteral("select bbclientid from clienttran where bbclienttranid = ?"), {tran}), other);
    // The active flag is changed to N while the damaged creation date keeps its text.
    EXPECT_EQ(db().scalar(QStringLiteral("select active || '|' || datecreated from client where bbclientid = ?"), {old})
                  .toString(),
              QStringLiteral("N|abc"));
    // quote() shows that the deposit is still the same blob and was not converted.
    EXPECT_EQ(db().scalar(QStringLiteral("select quote(deposit) from booking")).toString(), QStringLiteral("X'00'"));
    EXPECT_EQ(db().scalar(QStringLiteral("select clienttran.amount || account.vatcode from clienttran, account"))
                  .toString(),
              QStringLiteral("abc"));
    // One U row each for booking, guest, account, clienttran and client.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where logtype = 'U'")), 5);
    EXPECT_EQ(count(QStringLiteral("select count(*) from audit")), 1);
}

TEST_F(RetireTest, AFailurePartWayLeavesEverythingAsItWas)
{
    const qint32 old = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    const qint32 other = addPerson(QStringLiteral("Bob"), QStringLiteral("Lee"));
    const qint32 b1 = addBooking(old, QDate(2024, 3, 1), 2);
    addGuest(b1, 1, old);
    db().execute(QStringLiteral("delete from dblog"));
    // The hook fails the audit insert, so the checks below show that none of the other changes
    // made in the same call remain.
    db().setStatementHook([](const QString& sql) {
        if (sql.contains(QLatin1String("insert into audit"), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(retireClient(db(), QStringLiteral("zoe"), old, other), DbError);
    // The hook is removed before reading back, so later statements are not intercepted.
    db().setStatementHook(nullptr);
    EXPECT_EQ(count(QStringLiteral("select madeby from booking where bbbookingid = ?"), {b1}), old);
    EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbclientid = ?"), {old}), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select active from client where bbclientid = ?"), {old}).toString(),
              QStringLiteral("Y"));
    // Neither journal rows nor an audit row survive the failure.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from audit")), 0);
}

TEST_F(RetireTest, TheDialogChecksTheChoiceAsksAndRedrawsTheCalendar)
{
    const qint32 old = addClient({.first = QStringLiteral("Ana"), .surname = QStringLiteral("Ruiz")});
    const qint32 company = addClient({.type = QStringLiteral("C"), .company = QStringLiteral("Acme")});
    const qint32 booking = addBooking(old, QDate(2024, 3, 1), 2);
    // The calendar is emptied before it is redrawn, so it reads the new client's label.
    main.cacheGuest(old, QStringLiteral("Rui"));
    // The draw fails the test if the retired client's label is still cached, so the cache must be
    // cleared before the redraw.
    main.onDraw = [&] { EXPECT_FALSE(main.calendar().hasLabel(old)); };

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientDelete"), [&](QDialog& d) {
        auto click = [&d](const char* name) { namedChild<QPushButton>(d, name)->click(); };
        auto* retireLabel = namedChild<QLabel>(d, "lblClientRetire");
        auto* replaceLabel = namedChild<QLabel>(d, "lblClientReplace");
        // Each click on cmdRetire uses up the next scripted message, in order.
        click("cmdRetire");             // nothing chosen
        click("cmdClientRetire");
        EXPECT_EQ(retireLabel->text(), QStringLiteral("%1 - Ana Ruiz").arg(old));
        // With only the client to retire chosen, the same prompt appears again, because the
        // replacement is still missing.
        click("cmdRetire");             // one chosen
        click("cmdClientReplace");
        click("cmdRetire");             // the same client twice
        click("cmdClientReplace");
        // A company client's label is its key, a dash, then the company name followed by a space.
        EXPECT_EQ(replaceLabel->text(), QStringLiteral("%1 - Acme ").arg(company));
        click("cmdRetire");             // answered No
        // Answering No leaves both choices in place.
        EXPECT_EQ(retireLabel->text(), QStringLiteral("%1 - Ana Ruiz").arg(old));
        click("cmdRetire");
        // After a retire that goes through, both labels are cleared.
        EXPECT_TRUE(retireLabel->text().isEmpty());
        EXPECT_TRUE(replaceLabel->text().isEmpty());
        return int(QDialog::Rejected);
    });
    ui.expectMessage(QStringLiteral("Please select the client to be retired"));
    ui.expectModal(QStringLiteral("dlgClientSearch"), pickClientKey(old));
    ui.expectMessage(QStringLiteral("Please select the client to be retired"));
    ui.expectModal(QStringLiteral("dlgClientSearch"), pickClientKey(old));
    ui.expectMessage(QStringLiteral("You have chosen the same client."));
    ui.expectModal(QStringLiteral("dlgClientSearch"), pickClientKey(company));
    ui.expectMessage(QStringLiteral("Are you ready to retire this client?"), MsgAnswer::No);
    ui.expectMessage(QStringLiteral("Are you ready to retire this client?"), MsgAnswer::Yes);
    ui.expectMessage(QStringLiteral("This client has been retired"));
    ClientDelete retire;
    retire.initialise(main);
    EXPECT_EQ(count(QStringLiteral("select madeby from booking where bbbookingid = ?"), {booking}), company);
    EXPECT_EQ(count(QStringLiteral("select count(*) from audit")), 1);
    // Only the confirmed retire redraws, and it redraws once.
    EXPECT_EQ(main.draws, 1);
    // The fourth message is the first confirmation, and its default button is No.
    EXPECT_EQ(ui.messages().at(3).buttons, MsgButtons::YesNoDefaultNo);
}

// Ana and her replacement Bob are chosen in the window; the other PC changes
// the file before Retire is pressed. Ana or Bob no longer there or active is
// found so under the write lock: nothing is moved, and that choice counts as
// not chosen (the other stays). Anything else (what the labels show, another
// client, the online keys) is no reason to refuse: Ana is retired.
TEST_F(RetireTest, TheRetireWindowRefusesOnlyAClientGoneOrRetired)
{
    // Each case is a change the other PC makes after both clients are chosen. It gives the message
    // Retire must end with, where absent meaning the retire succeeds, and which choice survives a
    // refusal.
    struct Case {
        const char* name;
        const char* otherPc; // ? for Ana, ?2 for Bob
        const char* message; // none: retired
        // False where Ana is the client that is gone, so her label is cleared and Bob's kept.
        bool anaKept = true;
    } cases[] = {
        {"unrelated: another client's phone", "update client set phoneno = '1' where firstname = 'Cat'", nullptr},
        {"unrelated: a payment on Ana's account",
         "insert into payment (bbaccountid, amount) select bbaccountid, 50 from account where invoiceto = ?1", nullptr},
        {"shown, deciding nothing: Ana's name", "update client set surname = 'Ruiz-Poe' where bbclientid = ?1",
         nullptr},
        {"gone: the replacement retired", "update client set active = 'N' where bbclientid = ?2",
         "The replacement client has been retired"},
        {"gone: the replacement removed", "delete from client where bbclientid = ?2", "Error fetching client - "},
        {"retired: Ana retired already", "update client set active = 'N' where bbclientid = ?1",
         "was changed or removed on another PC", false},
        {"gone: Ana removed", "delete from client where bbclientid = ?1", "was changed or removed on another PC",
         false},
        {"stamped: both clients' online keys", "update client set clientid = bbclientid + 700", nullptr},
    };
    // A second connection on the same file plays the other PC.
    auto other = Database::open(db().path(), {});
    // Cat is added once, before the loop, so the phone change in the first case hits a single row
    // that is checked at the end.
    const qint32 cat = addPerson(QStringLiteral("Cat"), QStringLiteral("Poe"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own Ana and Bob, with their own account and booking, because a case
        // that passes retires that Ana.
        const qint32 old = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
        const qint32 replacement = addPerson(QStringLiteral("Bob"), QStringLiteral("Lee"));
        const qint32 booking = addBooking(old, QDate(2024, 3, 1), 2, addAccount(old));
        addGuest(booking, 1, old);
        std::vector<std::string> before;
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgClientDelete"), [&](QDialog& d) {
            auto click = [&d](const char* name) { namedChild<QPushButton>(d, name)->click(); };
            click("cmdClientRetire");
            click("cmdClientReplace");
            other->execute(QString::fromLatin1(c.otherPc)
                               .replace(QLatin1String("?1"), QString::number(old))
                               .replace(QLatin1String("?2"), QString::number(replacement)));
            // The file is captured after the other PC's change and before Retire, so a refusal can
            // be shown to write nothing.
            before = fileContents(db());
            click("cmdRetire");
            if (c.message) {
                // The one chosen that is no longer a client is dropped.
                EXPECT_EQ(namedChild<QLabel>(d, "lblClientReplace")->text().isEmpty(), c.anaKept);
                EXPECT_EQ(namedChild<QLabel>(d, "lblClientRetire")->text().isEmpty(), !c.anaKept);
            }
            return int(QDialog::Rejected);
        });
        ui.expectModal(QStringLiteral("dlgClientSearch"), pickClientKey(old));
        ui.expectModal(QStringLiteral("dlgClientSearch"), pickClientKey(replacement));
        ui.expectMessage(QStringLiteral("Are you ready to retire this client?"), MsgAnswer::Yes);
        ui.expectMessage(QString::fromLatin1(c.message ? c.message : "This client has been retired"));
        ClientDelete retire;
        retire.initialise(main);
        EXPECT_TRUE(ui.done());
        if (c.message) {
            // A refused case must leave the file exactly as the other PC left it.
            EXPECT_EQ(fileContents(db()), before);
            continue;
        }
        // The name and online-key changes do not stop the retire: Ana is inactive and her booking
        // now belongs to Bob.
        EXPECT_EQ(count(QStringLiteral("select count(*) from client where bbclientid = ? and active = 'N'"), {old}), 1);
        EXPECT_EQ(count(QStringLiteral("select madeby from booking where bbbookingid = ?"), {booking}), replacement);
    }
    // Cat's phone, set in the first case, survives all the later retirements.
    EXPECT_EQ(count(QStringLiteral("select count(*) from client where bbclientid = ? and phoneno = '1'"), {cat}), 1);
}

// Ana was retired on another PC while chosen here: refused, she is no longer
// chosen and Bob still is; Cat, chosen in her place, is retired.
TEST_F(RetireTest, AfterARefusalTheNextChoiceIsRetired)
{
    const qint32 ana = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    const qint32 bob = addPerson(QStringLiteral("Bob"), QStringLiteral("Lee"));
    const qint32 cat = addPerson(QStringLiteral("Cat"), QStringLiteral("Poe"));
    const qint32 booking = addBooking(cat, QDate(2024, 3, 1), 2);
    auto other = Database::open(db().path(), {});
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientDelete"), [&](QDialog& d) {
        auto click = [&d](const char* name) { namedChild<QPushButton>(d, name)->click(); };
        click("cmdClientRetire");
        click("cmdClientReplace");
        // On the other PC, Ana is retired and renamed, while Bob is only renamed.
        other->execute(QStringLiteral("update client set active = 'N', surname = 'Ruiz-Poe' where bbclientid = ?"),
                       {ana});
        other->execute(QStringLiteral("update client set surname = 'Lee-Ray' where bbclientid = ?"), {bob});
        click("cmdRetire");
        EXPECT_TRUE(namedChild<QLabel>(d, "lblClientRetire")->text().isEmpty());
        // Bob stays chosen, and his label is read again so it shows the new surname.
        EXPECT_EQ(namedChild<QLabel>(d, "lblClientReplace")->text(), QStringLiteral("%1 - Bob Lee-Ray").arg(bob));
        // The search fills the empty retire slot with Cat, while Bob is still the replacement.
        click("cmdClientRetire");
        click("cmdRetire");
        return int(QDialog::Rejected);
    });
    ui.expectModal(QStringLiteral("dlgClientSearch"), pickClientKey(ana));
    ui.expectModal(QStringLiteral("dlgClientSearch"), pickClientKey(bob));
    ui.expectMessage(QStringLiteral("Are you ready to retire this client?"), MsgAnswer::Yes);
    ui.expectMessage(QStringLiteral("was changed or removed on another PC"));
    ui.expectModal(QStringLiteral("dlgClientSearch"), pickClientKey(cat));
    ui.expectMessage(QStringLiteral("Are you ready to retire this client?"), MsgAnswer::Yes);
    ui.expectMessage(QStringLiteral("This client has been retired"));
    ClientDelete retire;
    retire.initialise(main);
    EXPECT_TRUE(ui.done());
    // Cat's booking now belongs to Bob, which shows that the second Retire used the new choice.
    EXPECT_EQ(count(QStringLiteral("select madeby from booking where bbbookingid = ?"), {booking}), bob);
}

} // namespace
