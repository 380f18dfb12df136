/*
 * Checks each saving window of the accounts module while a second connection to the same database
 * file, standing for another front-desk PC, changes the file under it: the save is either refused
 * with one message, leaving the file exactly as the other PC left it, or stored with the other
 * PC's change kept. windows() pairs each window's save and its stored check with rows, each naming
 * one change by the other PC and its Kind; refusalOf derives the message a row expects, cases()
 * flattens the table into one parameterised test per row, and retries() takes each retryable
 * window's first Shown row for a test that saves again after the refusal. onOtherPc runs the other
 * PC's statements and snapshots the file into before, the state a refused save must leave. Fixed
 * tests then cover the extras and payments lists, Generate on a missing account, a window's own
 * writes, an invoice-reopen-invoice cycle and waiting on another PC's write lock.
 */
#include "EditorFixture.h"

#include "accounts/AccountValidator.h"
#include "accounts/ClientTranForm.h"
#include "accounts/ExtraForm.h"
#include "accounts/Extras.h"
#include "accounts/PaymentForm.h"
#include "accounts/PaymentTranEdit.h"
#include "app/SharedLookups.h"
#include "app/UnreadRows.h"
#include "clients/ClientHooks.h"
#include "support/SharedFile.h"

#include <QComboBox>
#include <QRadioButton>

namespace
{

// Two front-desk PCs on one file: this one (main) and the other, with a
// connection of its own. Smith's account holds a booking of two nights at
// 100.00, a dinner at 20.00 and a payment of 50.00 with its ledger row;
// Smith has a second open account, empty; Jones is another client. The
// invoices are numbered up to 1000, the pro formas up to 10.
class TwoPcs : public EditorTest
{
public:
    using EditorTest::addAccount;
    using EditorTest::addClient;
    using EditorTest::addPayment;
    using EditorTest::click;
    using EditorTest::count;
    using EditorTest::db;
    using EditorTest::doubleClickItem;
    using EditorTest::fetched;
    using EditorTest::main;
    using EditorTest::ui;
    using EditorTest::withEditor;

    void SetUp() override
    {
        // The base fixture runs first, so the database, the main window and the scripted UI exist
        // before any row is added.
        EditorTest::SetUp();
        // Room key 1 is the room the nights below use and the one the Generate rows' added night
        // names.
        db().execute(
            QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values(1, 1, 'Sea View', 1)"));
        smith = addClient(QStringLiteral("Smith"));
        acct = addAccount(smith);
        // The booking on Smith's account whose guest row becomes the room the extras hang on.
        booking = addBooking(acct, smith, 2, 4);
        room = addGuest(booking, 1, smith);
        // Two nights at 100.00 and the dinner at 20.00 make the 220.00 that the invoice statements
        // and the Generate window use.
        addNight(booking, 1, 2, 100);
        addNight(booking, 1, 3, 100);
        dinner = addExtra(room, acct, addStock(QStringLiteral("Dinner")), 2, 1, 20);
        // The 50.00 payment and its ledger row: a PMT with the payment's key as its number and the
        // amount negated.
        paid = addPayment(acct, 3, 50);
        addTran(smith, 3, QStringLiteral("PMT"), paid, -50);
        second = addAccount(smith);
        jones = addClient(QStringLiteral("Jones"));
        // The next invoice is therefore 1001 and the next pro forma 11, which the stored checks
        // and the other PC's statements rely on.
        db().execute(QStringLiteral("insert into trantype (trantype, lastnumber) values ('INV', 1000), ('PRO', 10)"));
        // A second connection to the same file; each of the other PC's changes goes through it
        // rather than through db().
        other = Database::open(db().path(), {});
    }

    // The other PC changes the file; what it holds then is what this PC's
    // refused action must leave.
    void onOtherPc(const QStringList& statements)
    {
        // Run one by one on the other connection, each committed before this PC's window acts on
        // the file.
        for (const QString& sql : statements)
            other->execute(sql);
        // Taken after the other PC's statements, so before holds the file with its change applied.
        // A row whose change does not end here must set before itself, or the parameterised test
        // stops at its check that the other PC acted.
        before = fileContents(db());
    }
    // Invoice 1001 for 220.00 (Smith's account unless said), its ledger row
    // and the closed account, as a Generate leaves them.
    QStringList invoiceStatements(qint32 account = 0) const
    {
        // 0 stands for Smith's own account, so invoiceStatements() invoices acct and
        // invoiceStatements(t.second) the empty one.
        const qint32 key = account ? account : acct;
        // Four steps as a Generate leaves them: the invoice number taken from the counter, the
        // invoice of 220 with VAT 28.7, its INV ledger row for Smith, and the account closed with
        // that invoice number.
        return {QStringLiteral("update trantype set lastnumber = 1001 where trantype = 'INV'"),
                QStringLiteral("insert into invoice (invoiceno, bbclientid, bbaccountid, amount, vat) "
                               "values (1001, %1, %2, 220, 28.7)")
                    .arg(smith)
                    .arg(key),
                QStringLiteral("insert into clienttran (bbclientid, trantype, tranno, amount, vat) "
                               "values (%1, 'INV', 1001, 220, 28.7)")
                    .arg(smith),
                QStringLiteral("update account set status = 'C', invoiceno = 1001 where bbaccountid = %1").arg(key)};
    }
    // Runs the invoice through the other PC and snapshots the file, so it can serve as a row's
    // change.
    void otherInvoices(qint32 account = 0) { onOtherPc(invoiceStatements(account)); }

    // Held open for the test's life, so its changes and any lock it takes are those of a live
    // second PC.
    std::unique_ptr<Database> other;
    // Empty until the other PC first acts.
    std::vector<std::string> before;
    // Filled by SetUp; 0 until then.
    qint32 smith = 0, acct = 0, second = 0, booking = 0, room = 0, dinner = 0, paid = 0, jones = 0;
};

// Each refusal is compared as given, so a window must show exactly one of these texts.
const QString changedElsewhere = QStringLiteral("was changed or removed on another PC");
const QString accountChanged = QStringLiteral("This account was changed on another PC");
const QString moveRefused = QStringLiteral("this item was to move from or to was invoiced or changed on another PC");
const QString chargeRefused = QStringLiteral("The account this was to be charged to was invoiced or changed");

// The text with its %1, %2... filled by the keys, in order.
template <typename... Keys> QString sql(const char* text, Keys... keys)
{
    // fromLatin1, so the statements must stay within Latin-1.
    QString filled = QString::fromLatin1(text);
    ((filled = filled.arg(keys)), ...);
    return filled;
}

// Declared ahead so Change can take the fixture, whose full type comes later.
class SharedAccounts;
using Change = std::function<void(SharedAccounts&)>;
// What the other PC did while this PC's window was open.
enum class Kind {
    Unrelated, // what the save neither writes nor decides by: stored
    Shown,     // what the window showed that decides its save, or what it writes: refused
    Gone,      // the row gone, or no longer live: refused
    Stamped,   // the synchronisation stamping online keys: stored
};

using Meanwhile = std::function<void()>;

// One change by the other PC and what the save that meets it must do.
struct Row {
    // The second half of the parameterised test's name, after the window's name and an underscore.
    const char* name;
    // Decides through refusalOf whether the save is refused and with which message.
    Kind kind;
    Change other; // the other PC's change
    // Once the save was stored: a query that gives 1 while the other PC's
    // change is still in the file.
    const char* kept = nullptr;
    QString refusal = {}; // the message, when not the window's own
};

// How the retry test saves a second time after a refusal over a Shown row.
enum class Retry {
    InPlace,   // in the same window, which shows the row afresh
    Reopening, // in the window opened again
    None,      // not tried: another table of the window tries it, or its refusals hold on a retry
};

// One saving window, its rows and how its saves are judged.
struct Window {
    // The first half of the test name, and the whole name of its retry test.
    const char* name;
    // Opens the window, does the person's work and saves, meanwhile run
    // while it is open. With a refusal expected: the message once, the file
    // left as it was, and the window keeps what was typed (the account
    // editor shows the account afresh); with retry, it then saves again in
    // the same window, which is stored.
    std::function<void(SharedAccounts&, const Meanwhile& meanwhile, const QString& refusal, bool retry)> save;
    // What a stored save wrote.
    std::function<void(SharedAccounts&)> stored;
    // Empty for a window that refuses nothing it shows; refusalOf then sends its Gone rows the
    // changed-elsewhere message.
    QString refusal; // the message when what it showed was changed
    // Where a save after its first refusal over what it showed is stored.
    Retry retry;
    std::vector<Row> rows;
};

// The parameter indexes cases(), or retries() in the subclass below.
class SharedAccounts : public TwoPcs, public ::testing::WithParamInterface<int>
{
public:
    // A null meanwhile means the other PC does nothing at this point.
    static void run(const Meanwhile& meanwhile)
    {
        if (meanwhile)
            meanwhile();
    }
    // The account editor after a refusal shows the account as it is, but
    // for a reference the person typed and was refused, which stays.
    void showsTheAccountAsStored(const QDialog& w, qint32 account, const QString& typedReference = {})
    {
        // The balance label must equal the stored balance formatted to two decimals, so after a
        // refusal the editor shows the file as it now stands.
        const double balance = Account::getBalanceOnAccount(db(), account);
        EXPECT_EQ(namedChild<QLabel>(w, "outBalance")->text(), QString::number(balance, 'f', 2));
        // Without a typed reference the box must show the stored one, which may be the other PC's.
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtReference")->text(),
                  typedReference.isEmpty() ? fetched(account).Reference : typedReference);
    }
    // The dialog named, which open() shows: type fills it in, the other PC
    // acts, and Save is pressed with the refusal expected, if any. Refused,
    // the dialog stays open with every box as typed, and is then cancelled.
    void saveInDialog(const QString& dialog, const std::function<void(QDialog&)>& type, const Meanwhile& meanwhile,
                      const QString& refusal, const std::function<void()>& open)
    {
        // The handler types first, lets the other PC act, and snapshots the boxes after that, so
        // the comparison after a refused Save covers only what the save did to them.
        ui.expectModal(dialog, [&](QDialog& d) {
            type(d);
            run(meanwhile);
            const QStringList typed = typedIn(d);
            // Registered before the click, since the message is met while Save runs.
            if (!refusal.isEmpty())
                ui.expectMessage(refusal);
            click(d, "cmdSave");
            // Stored: the dialog's own result as Save left it.
            if (refusal.isEmpty())
                return d.result();
            // A refused dialog must still be shown, with every box, list and option as typed.
            EXPECT_TRUE(d.isVisible()) << "the window stays open";
            EXPECT_EQ(typedIn(d), typed) << "with what was typed";
            // Cancelled, which closes the refused dialog without a second save.
            return int(QDialog::Rejected);
        });
        // Called after the expectation is registered, so the dialog it opens meets this handler.
        open();
    }
    static QStringList typedIn(const QDialog& d)
    {
        // Each line edit's text, each list's index and each option's state, as name=text,
        // name#index and name on/off, in the order findChildren gives them.
        QStringList boxes;
        for (const QLineEdit* box : d.findChildren<QLineEdit*>())
            boxes << box->objectName() + QLatin1Char('=') + box->text();
        for (const QComboBox* list : d.findChildren<QComboBox*>())
            boxes << list->objectName() + QLatin1Char('#') + QString::number(list->currentIndex());
        for (const QRadioButton* option : d.findChildren<QRadioButton*>())
            boxes << option->objectName() + (option->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
        return boxes;
    }
    qint32 scalar(const QString& query) { return db().scalar(query).toInt(); }
};

// The other PC runs text, its %1, %2... filled by the fixture's keys named.
template <typename... Keys> Change otherRuns(const char* text, Keys... keys)
{
    // Captures the text and the member pointers by value and applies them to the fixture only when
    // the change runs, after SetUp has filled the keys.
    return [=](SharedAccounts& t) { t.onOtherPc({sql(text, (t.*keys)...)}); };
}

// The extra editor on the dinner: its quantity becomes 3.
void changeDinner(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool)
{
    // Opens the extra editor on the dinner of the room; the Retry::Reopening in its window calls
    // this again for the second save.
    t.saveInDialog(
        QStringLiteral("dlgExtra"),
        [](QDialog& d) { namedChild<QLineEdit>(d, "txtQty")->setText(QStringLiteral("3.00")); }, meanwhile, refusal,
        [&t] { ExtraForm().initialise(t.main, t.room, t.dinner); });
}

// The room has an account of its own (the second); the extra editor moves
// the dinner onto it.
void moveDinnerToTheRoomsAccount(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool)
{
    // Runs on this PC before the editor opens, so the room's own account is what the window sees
    // rather than the other PC's change. The statement has no where clause and gives every guest
    // the second account.
    t.db().execute(sql("update guest set bbaccountid = %1", t.second));
    t.saveInDialog(
        QStringLiteral("dlgExtra"), [](QDialog& d) { namedChild<QRadioButton>(d, "opGuestAccount")->setChecked(true); },
        meanwhile, refusal, [&t] { ExtraForm().initialise(t.main, t.room, t.dinner); });
}

// The extra editor adds wine, 2 at 15.00, to the room.
void addWine(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool)
{
    // An extra key of 0 opens the editor on a new extra for the room.
    t.saveInDialog(
        QStringLiteral("dlgExtra"),
        [](QDialog& d) {
            namedChild<QLineEdit>(d, "txtQty")->setText(QStringLiteral("2.00"));
            namedChild<QLineEdit>(d, "txtPrice")->setText(QStringLiteral("15.00"));
        },
        meanwhile, refusal, [&t] { ExtraForm().initialise(t.main, t.room, 0); });
}

// The room's extras list deletes the dinner (the other PC acts while the
// question is open); a retry deletes it from the list as now shown.
void deleteDinner(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool retry)
{
    // Deleting from the extras list needs the password first.
    ASSERT_TRUE(t.main.enterPassword());
    t.ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& d) {
        // Selects the first row, answers Yes to the question and runs the other PC's change while
        // the question is open, then gives the reason; the refusal, when expected, follows the
        // reason.
        const auto remove = [&](const Meanwhile& m, const QString& r) {
            namedChild<QTableWidget>(d, "gdExtras")->selectRow(0);
            t.ui.expectMessage(QStringLiteral("Are you sure you want to delete this Extra?"), MsgAnswer::Yes, m);
            t.ui.expectInput(QStringLiteral("Enter reason:"), QStringLiteral("charged twice"));
            if (!r.isEmpty())
                t.ui.expectMessage(r);
            SharedAccounts::click(d, "cmdDelete");
        };
        remove(meanwhile, refusal);
        // A retry deletes once more in the same list, with no change by the other PC and no
        // refusal.
        if (!refusal.isEmpty() && retry)
            remove({}, {});
        // Accepted closes the extras list once its deletions are done.
        return int(QDialog::Accepted);
    });
    Extras().initialise(t.main, t.room);
}

// The payment editor gives Smith's payment the reference "cash at desk".
void referencePayment(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool)
{
    t.saveInDialog(
        QStringLiteral("dlgPayment"),
        [](QDialog& d) { namedChild<QLineEdit>(d, "txtReference")->setText(QStringLiteral("cash at desk")); },
        meanwhile, refusal, [&t] { PaymentForm().initialise(t.main, t.fetched(t.acct), t.paid); });
}

// The payment editor records a deposit of 40.00 on one of Smith's accounts.
void newPayment(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, qint32 account)
{
    // A payment key of 0 opens the editor on a new payment for the account given.
    t.saveInDialog(
        QStringLiteral("dlgPayment"),
        [](QDialog& d) {
            namedChild<QLineEdit>(d, "txtAmount")->setText(QStringLiteral("40.00"));
            namedChild<QLineEdit>(d, "txtReference")->setText(QStringLiteral("deposit"));
        },
        meanwhile, refusal, [&t, account] { PaymentForm().initialise(t.main, t.fetched(account), 0); });
}

// Smith's payment opened from his ledger: the account chosen and, when
// given, the reference typed, then saved.
void editPaymentFromTheLedger(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, qint32 to,
                              const QString& reference)
{
    t.saveInDialog(
        QStringLiteral("dlgPaymentTranEdit"),
        [&](QDialog& d) {
            // findData picks the entry carrying the account key; if the account is not offered it
            // gives -1 and the list is left with no selection.
            auto* accounts = namedChild<QComboBox>(d, "cboAccount");
            accounts->setCurrentIndex(accounts->findData(to));
            if (!reference.isEmpty())
                namedChild<QLineEdit>(d, "txtReference")->setText(reference);
        },
        meanwhile, refusal,
        [&] {
            PaymentTranEdit editor;
            editor.initialise(t.main, t.smith, t.paid);
            // dataChanged must report a change only when the save was stored.
            EXPECT_EQ(editor.dataChanged(), refusal.isEmpty());
        });
}

// The client editor's ledger entry: a payment of 30.00 received from Smith.
void enterLedgerPayment(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool)
{
    t.saveInDialog(
        QStringLiteral("dlgClientTran"),
        [](QDialog& d) { namedChild<QLineEdit>(d, "txtAmount")->setText(QStringLiteral("30.00")); }, meanwhile, refusal,
        [&] {
            ClientTranForm editor;
            editor.initialise(t.main, t.smith);
            // NewData must report new data only when the entry was stored.
            EXPECT_EQ(editor.NewData(), refusal.isEmpty());
        });
}

// The account editor on Smith's account: type (which lets the other PC act,
// or else the first question does), then press button and answer the
// questions, with the refusal expected; refused, the window shows the
// account afresh, and a retry types and presses again.
using Typing = std::function<void(QDialog&, const Meanwhile&)>;
// The other PC acts in one of three places: inside the typing, at the first question when there is
// no typing, or just before the click when there is neither. done is the message a stored press
// gives, when it gives one.
void pressInTheEditor(SharedAccounts& t, const char* button, const QStringList& questions, const Typing& type,
                      const Meanwhile& meanwhile, const QString& refusal, bool retry, const QString& done = {})
{
    t.withEditor(t.acct, [&](AccountForm&, QDialog& w) {
        const auto press = [&](const Meanwhile& m, const QString& r) {
            if (type)
                type(w, m);
            for (qsizetype i = 0; i < questions.size(); ++i)
                t.ui.expectMessage(questions[i], MsgAnswer::Yes, i == 0 && !type ? m : Meanwhile());
            if (!type && questions.isEmpty())
                SharedAccounts::run(m);
            // A refusal replaces the done message, since a refused press never reaches it.
            if (!r.isEmpty())
                t.ui.expectMessage(r);
            else if (!done.isEmpty())
                t.ui.expectMessage(done);
            SharedAccounts::click(w, button);
        };
        press(meanwhile, refusal);
        if (refusal.isEmpty())
            return;
        // Only the reference save keeps what was typed; every other press expects the box to show
        // the stored reference.
        const bool typedReference = QLatin1String(button) == QLatin1String("cmdSaveReference");
        t.showsTheAccountAsStored(w, t.acct, typedReference ? QStringLiteral("deposit paid") : QString());
        // The retry presses again with no change by the other PC and no refusal, so it must be
        // stored in the same window.
        if (retry)
            press({}, {});
    });
}

const QString generateQuestion = QStringLiteral("Are you sure you want to generate an invoice?");
const QString reopenQuestion = QStringLiteral("Are you sure you wish to re-open this account?");
const QString closeQuestion = QStringLiteral("Closing an account manually");

void saveReference(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool retry)
{
    pressInTheEditor(
        t, "cmdSaveReference", {},
        [](QDialog& w, const Meanwhile& m) {
            // The other PC acts after the reference is typed and before the button is pressed.
            namedChild<QLineEdit>(w, "txtReference")->setText(QStringLiteral("deposit paid"));
            SharedAccounts::run(m);
        },
        meanwhile, refusal, retry, QStringLiteral("Account reference was saved."));
}

// The account is handed to Jones, whom the client search picks; the client
// editor opened on him is saved as it stands, and the other PC acts then.
void handToJones(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool retry)
{
    const qint32 jones = t.jones;
    // The client search returns Jones without a dialog, so the account is handed to him.
    clientSearchHook() = [jones](AppContext&) { return jones; };
    // The hook that closes a client's empty accounts is the real one for this window.
    clientHooks().closeEmptyAccountsForClient = closeEmptyAccountsForClient;
    pressInTheEditor(
        t, "cmdInvoiceToChange", {},
        [&t](QDialog&, const Meanwhile& m) {
            // The client editor opens on Jones and is saved unchanged with OK; the other PC acts
            // only after that, just before the handover is written.
            t.ui.expectModal(QStringLiteral("dlgClient"), [m](QDialog& d) {
                namedChild<QPushButton>(d, "cmdOK")->click();
                SharedAccounts::run(m);
                return int(QDialog::Accepted);
            });
        },
        meanwhile, refusal, retry);
    // Restored so that later tests get no fixed answer from the client search.
    clientSearchHook() = nullptr;
}

// A change of what the account holds or is invoiced to, for the rows of
// several account editor windows.
const Change extraRepriced = otherRuns("update extra set price = 999 where bbextraid = %1", &TwoPcs::dinner);
const Change otherPayment = otherRuns("insert into payment (bbaccountid, paymentdate, paymenttype, reference, amount) "
                                      "values (%1, '2024-03-04 00:00:00', '1', 'EFT 2', 30)",
                                      &TwoPcs::acct);
const Change referenceElsewhere =
    otherRuns("update account set reference = 'Smith wedding' where bbaccountid = %1", &TwoPcs::acct);
// Client key 90 is chosen so the kept checks can name Brown's key directly.
void handedToBrown(SharedAccounts& t)
{
    t.onOtherPc({"insert into client (bbclientid, surname, active) values (90, 'Brown', 'Y')",
                 sql("update account set invoiceto = 90 where bbaccountid = %1", t.acct)});
}
const Change closedByHand = otherRuns("update account set status = 'C' where bbaccountid = %1", &TwoPcs::acct);
// Stamps every account, Smith's two included.
const Change accountKeysStamped = otherRuns("update account set accountid = 7000 + bbaccountid");
void itemKeysStamped(SharedAccounts& t)
{
    // Every booking, guest, extra and account gets a synchronisation key at once.
    t.onOtherPc({"update booking set bookingid = 8001", "update guest set guestid = 8002",
                 "update extra set extraid = 8003", "update account set accountid = 7000 + bbaccountid"});
}
// Counts Smith's two accounts; count(*) = 2 gives the 1 that the kept check expects.
const char* accountKeysKept = "select count(*) = 2 from account where accountid > 7000";
// Gives 1 only when the booking, guest and extra keys and the account key 7001 are all still in
// the file.
const char* itemKeysKept = "select count(*) from booking, guest, extra, account "
                           "where bookingid = 8001 and guestid = 8002 and extraid = 8003 and accountid = 7001";
const char* repricedKept = "select count(*) from extra where price = 999";
const char* otherPaymentKept = "select count(*) from payment where reference = 'EFT 2'";

const Change paymentReferenceElsewhere =
    otherRuns("update payment set reference = 'EFT 1187' where bbpaymentid = %1", &TwoPcs::paid);
const Change paymentMovedToTheSecondAccount =
    otherRuns("update payment set bbaccountid = %1 where bbpaymentid = %2", &TwoPcs::second, &TwoPcs::paid);
const Change paymentRemoved = otherRuns("delete from payment where bbpaymentid = %1", &TwoPcs::paid);
void paymentKeysStamped(SharedAccounts& t)
{
    t.onOtherPc({"update payment set paymentid = 6001", "update clienttran set clienttranid = 6002"});
}
const char* paymentKeysKept = "select count(*) from payment, clienttran where paymentid = 6001 and clienttranid = 6002";
// The payment and its ledger row both carry the reference typed.
void paymentReferenceStored(SharedAccounts& t)
{
    // Checks the payment and its PMT ledger row, matched by the payment's key as the ledger
    // number, both carry the typed reference.
    EXPECT_EQ(t.scalar(sql("select count(*) from payment p, clienttran c where p.bbpaymentid = %1 and "
                           "c.tranno = p.bbpaymentid and c.trantype = 'PMT' and p.reference = 'cash at desk' "
                           "and c.reference = p.reference",
                           t.paid)),
              1);
}
const Change dinnerRepricedTo25 = otherRuns("update extra set price = 25 where bbextraid = %1", &TwoPcs::dinner);
const Change dinnerMovedToAnotherDay =
    otherRuns("update extra set extradate = '2024-03-03 00:00:00' where bbextraid = %1", &TwoPcs::dinner);
const Change dinnerMovedToTheSecondAccount =
    otherRuns("update extra set bbaccountid = %1 where bbextraid = %2", &TwoPcs::second, &TwoPcs::dinner);
const Change dinnerRemoved = otherRuns("delete from extra where bbextraid = %1", &TwoPcs::dinner);
const Change roomCancelled = otherRuns("delete from guest where bbguestid = %1", &TwoPcs::room);
// No where clause: every booking moves to the second account.
const Change bookingMovedToTheSecondAccount = otherRuns("update booking set bbaccountid = %1", &TwoPcs::second);
const Change secondAccountHandedToJones =
    otherRuns("update account set invoiceto = %1 where bbaccountid = %2", &TwoPcs::jones, &TwoPcs::second);
void otherInvoicesTheAccount(SharedAccounts& t)
{
    t.otherInvoices();
}
void otherInvoicesTheSecondAccount(SharedAccounts& t)
{
    t.otherInvoices(t.second);
}
// Gives 1 while Smith's account is still invoiced to Brown, the other PC's change.
const char* accountToBrownKept = "select count(*) from account where invoiceto = 90";

// Smith's booking, through the moving dialog, to another account of his:
// the first offered (the second account; a third is opened first, so that
// a retry has one to go to).
void moveBooking(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool retry)
{
    // A third account of Smith's, opened before the window, so the retry has an account left to
    // move the booking to.
    t.addAccount(t.smith);
    t.withEditor(t.acct, [&](AccountForm&, QDialog& w) {
        const auto move = [&](const Meanwhile& m, const QString& r) {
            // The other PC acts while the moving dialog is open and before the account is chosen;
            // the nested chooser selects the first account it offers.
            t.ui.expectModal(QStringLiteral("dlgClientAccounts"), [&](QDialog& d) {
                SharedAccounts::run(m);
                t.ui.expectModal(QStringLiteral("dlgClientAccounts2"), [](QDialog& c) {
                    SharedAccounts::click(c, "cmdSelect");
                    return c.result();
                });
                if (!r.isEmpty())
                    t.ui.expectMessage(r);
                SharedAccounts::click(d, "cmdAccountChange");
                return d.result();
            });
            // Row 0 of the editor's items is the booking; double-clicking it opens the moving
            // dialog.
            t.doubleClickItem(w, 0);
        };
        move(meanwhile, refusal);
        if (refusal.isEmpty())
            return;
        t.showsTheAccountAsStored(w, t.acct);
        // After a refusal the invoice number box shows 1001 only when the account now holds an
        // invoice, as after the invoicing rows, and is empty otherwise.
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(),
                  t.fetched(t.acct).InvoiceNo.value_or(0) ? QStringLiteral("1001") : QString());
        if (retry)
            move({}, {});
    });
}

// Smith's booking moved to Jones, whom the client search picks: he has no
// open account, so one is opened for him.
void moveBookingToJones(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool)
{
    const qint32 jones = t.jones;
    // The client search returns Jones, whom the move then makes the new account's client.
    clientSearchHook() = [jones](AppContext&) { return jones; };
    t.withEditor(t.acct, [&](AccountForm&, QDialog& w) {
        t.ui.expectModal(QStringLiteral("dlgClientAccounts"), [&](QDialog& d) {
            SharedAccounts::run(meanwhile);
            if (!refusal.isEmpty())
                t.ui.expectMessage(refusal);
            SharedAccounts::click(d, "cmdInvoiceToChange");
            return d.result();
        });
        t.doubleClickItem(w, 0);
        // Refused, the editor must show the account as stored; no retry is made from this window.
        if (!refusal.isEmpty())
            t.showsTheAccountAsStored(w, t.acct);
    });
    clientSearchHook() = nullptr;
}

// The dinner, through the moving dialog, to a new account of the client.
void moveDinnerToANewAccount(SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool retry)
{
    t.withEditor(t.acct, [&](AccountForm&, QDialog& w) {
        const auto move = [&](const Meanwhile& m, const QString& r) {
            t.ui.expectModal(QStringLiteral("dlgClientAccounts"), [&](QDialog& d) {
                SharedAccounts::run(m);
                // Answers Yes to moving the item to a new account before the refusal, if any, is
                // met.
                t.ui.expectMessage(QStringLiteral("Are you sure you want to move this item to a new account"),
                                   MsgAnswer::Yes);
                if (!r.isEmpty())
                    t.ui.expectMessage(r);
                SharedAccounts::click(d, "cmdNewAccount");
                return d.result();
            });
            // Row 1 of the editor's items is the dinner.
            t.doubleClickItem(w, 1);
        };
        move(meanwhile, refusal);
        if (!refusal.isEmpty() && retry)
            move({}, {});
    });
}

qint32 dinnerAccount(SharedAccounts& t)
{
    // The account the dinner is on now, read from the file.
    return t.scalar(sql("select bbaccountid from extra where bbextraid = %1", t.dinner));
}

const std::vector<Window>& windows()
{
    // Built once; cases() and retries() hold pointers into it, which stay valid because the list
    // is never changed.
    static const std::vector<Window> list = {
        {"ExtraEditor",
         changeDinner,
         [](SharedAccounts& t) { EXPECT_EQ(t.scalar(sql("select qty from extra where bbextraid = %1", t.dinner)), 3); },
         changedElsewhere,
         Retry::Reopening,
         {
             {"ItsPrice", Kind::Shown, dinnerRepricedTo25, "select count(*) from extra where qty = 3 and price = 25"},
             {"ItsDay", Kind::Shown, dinnerMovedToAnotherDay},
             {"ItsAccount", Kind::Shown, dinnerMovedToTheSecondAccount},
             {"ItsAccountInvoiced", Kind::Shown, otherInvoicesTheAccount, nullptr, chargeRefused},
             {"AnotherExtraOfTheRoom", Kind::Unrelated,
              otherRuns("insert into extra (bbguestid, bbaccountid, bbstockid, extradate, qty, price) "
                        "select bbguestid, bbaccountid, bbstockid, extradate, 2, 15 from extra "
                        "where bbextraid = %1",
                        &TwoPcs::dinner),
              "select count(*) from extra where qty = 2 and price = 15"},
             {"ItsAccountHandedToAnotherClient", Kind::Unrelated, handedToBrown, accountToBrownKept},
             {"APaymentOnItsAccount", Kind::Unrelated, otherPayment, otherPaymentKept},
             {"ItsRemoval", Kind::Gone, dinnerRemoved},
             {"ItsRoomCancelled", Kind::Gone, roomCancelled},
             {"TheKeysOfTheExtraItsRoomBookingAndAccount", Kind::Stamped, itemKeysStamped, itemKeysKept},
         }},
        {"ExtraEditorMovingToTheRoomsAccount",
         moveDinnerToTheRoomsAccount,
         [](SharedAccounts& t) { EXPECT_EQ(dinnerAccount(t), t.second); },
         chargeRefused,
         Retry::None,
         {
             {"TheAccountItLeavesInvoiced", Kind::Shown, otherInvoicesTheAccount},
             {"TheAccountItJoinsInvoiced", Kind::Shown, otherInvoicesTheSecondAccount},
             {"TheAccountItJoinsHandedToAnotherClient", Kind::Unrelated, secondAccountHandedToJones,
              "select count(*) from account where invoiceto <> (select bbclientid from client where surname = "
              "'Smith')"},
             {"TheRoomsOwnAccountUnlinked", Kind::Gone, otherRuns("update guest set bbaccountid = 0"), nullptr,
              chargeRefused},
             {"TheAccountsKeys", Kind::Stamped, accountKeysStamped, accountKeysKept},
         }},
        {"NewExtra",
         addWine,
         [](SharedAccounts& t) {
             // Compared with the booking's current account, so the check holds after the booking
             // has moved.
             EXPECT_EQ(t.scalar(sql("select count(*) from extra where qty = 2 and price = 15 and bbaccountid = "
                                    "(select bbaccountid from booking where bbbookingid = %1)",
                                    t.booking)),
                       1);
         },
         chargeRefused,
         Retry::Reopening,
         {
             {"TheBookingMovedToAnotherAccount", Kind::Shown, bookingMovedToTheSecondAccount,
              "select count(*) from extra e, booking b where e.qty = 2 and e.bbaccountid = b.bbaccountid and "
              "b.bbaccountid = 2"},
             {"TheAccountInvoiced", Kind::Shown, otherInvoicesTheAccount},
             {"TheDinnersPrice", Kind::Unrelated, dinnerRepricedTo25, "select count(*) from extra where price = 25"},
             {"TheAccountHandedToAnotherClient", Kind::Unrelated, handedToBrown, accountToBrownKept},
             {"TheRoomCancelled", Kind::Gone, roomCancelled, nullptr, changedElsewhere},
             {"TheRoomBookingAndAccountKeys", Kind::Stamped, itemKeysStamped, itemKeysKept},
         }},
        {"ExtrasListDelete",
         deleteDinner,
         [](SharedAccounts& t) {
             // The dinner is gone and one audit line names it, so the deletion was audited once.
             EXPECT_EQ(t.scalar(sql("select count(*) from extra where bbextraid = %1", t.dinner)), 0);
             EXPECT_EQ(t.scalar("select count(*) from audit where notes like '%Dinner%'"), 1);
         },
         changedElsewhere,
         Retry::InPlace,
         {
             {"ItsQuantity", Kind::Shown, otherRuns("update extra set qty = 4 where bbextraid = %1", &TwoPcs::dinner),
              "select count(*) from audit where notes like '%4 x Dinner%'"},
             {"ItsDay", Kind::Shown, dinnerMovedToAnotherDay},
             {"ItsAccount", Kind::Shown, dinnerMovedToTheSecondAccount},
             {"AnotherExtraOfTheRoom", Kind::Unrelated,
              otherRuns("insert into extra (bbguestid, bbaccountid, bbstockid, extradate, qty, price) "
                        "values (%1, %2, 1, '2024-03-03 00:00:00', 2, 15)",
                        &TwoPcs::room, &TwoPcs::acct),
              "select count(*) from extra where qty = 2 and price = 15"},
             {"APaymentOnItsAccount", Kind::Unrelated, otherPayment, otherPaymentKept},
             {"ItsRemoval", Kind::Gone, dinnerRemoved},
             {"ItsAccountInvoiced", Kind::Gone, otherInvoicesTheAccount, nullptr,
              QStringLiteral("The parent account is closed for this extra.")},
             {"TheExtrasAndAccountsKeys", Kind::Stamped, itemKeysStamped, accountKeysKept},
         }},
        {"PaymentEditor",
         referencePayment,
         paymentReferenceStored,
         changedElsewhere,
         Retry::Reopening,
         {
             {"ItsReference", Kind::Shown, paymentReferenceElsewhere,
              "select count(*) from audit where notes like '%EFT 1187%cash at desk%'"},
             {"ItsAccount", Kind::Unrelated, paymentMovedToTheSecondAccount,
              // The audit line names the account it is on now.
              "select count(*) from audit where notes like 'Payment change for A/C 2 %'"},
             {"ItsAccountInvoiced", Kind::Unrelated, otherInvoicesTheAccount, "select count(*) from invoice"},
             {"AnotherPaymentOnTheAccount", Kind::Unrelated, otherPayment, otherPaymentKept},
             {"ItsRemoval", Kind::Gone, paymentRemoved},
             {"ThePaymentAndLedgerRowKeys", Kind::Stamped, paymentKeysStamped, paymentKeysKept},
         }},
        {"NewPayment",
         [](SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool) {
             newPayment(t, meanwhile, refusal, t.acct);
         },
         [](SharedAccounts& t) {
             EXPECT_EQ(t.scalar("select count(*) from payment p, clienttran c where p.reference = 'deposit' and "
                                "p.amount = 40 and c.trantype = 'PMT' and c.tranno = p.bbpaymentid and c.amount = -40 "
                                "and c.bbclientid = (select invoiceto from account where bbaccountid = p.bbaccountid)"),
                       1);
         },
         changedElsewhere,
         Retry::Reopening,
         {
             // Opened again, it records the payment on the account as it is now.
             {"TheAccountInvoiced", Kind::Shown, otherInvoicesTheAccount, "select count(*) from invoice"},
             {"TheAccountClosedByHand", Kind::Shown, closedByHand},
             {"TheAccountHandedToAnotherClient", Kind::Unrelated, handedToBrown,
              // The ledger row goes to whoever the account is invoiced to now.
              "select count(*) from clienttran where bbclientid = 90"},
             {"AnotherPaymentOnTheAccount", Kind::Unrelated, otherPayment, otherPaymentKept},
             {"TheAccountsRemoval", Kind::Gone, otherRuns("delete from account where bbaccountid = %1", &TwoPcs::acct)},
             {"TheAccountsKey", Kind::Stamped, accountKeysStamped, accountKeysKept},
         }},
        {"NewPaymentOnAnEmptyAccount",
         [](SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool) {
             newPayment(t, meanwhile, refusal, t.second);
         },
         [](SharedAccounts& t) {
             EXPECT_EQ(t.scalar(sql("select count(*) from payment where reference = 'deposit' and bbaccountid = %1",
                                    t.second)),
                       1);
         },
         changedElsewhere,
         Retry::Reopening,
         {
             {"ClosedByCloseEmptyAccounts", Kind::Shown,
              [](SharedAccounts& t) {
                  // closeAllEmptyAccounts runs on the other connection and does not pass through
                  // onOtherPc, so before is taken here by hand.
                  closeAllEmptyAccounts(*t.other);
                  t.before = fileContents(t.db());
              },
              "select count(*) from account where status = 'C'"},
             {"AnotherAccountsItemsAndPayments", Kind::Unrelated,
              [](SharedAccounts& t) {
                  // Each part snapshots the file itself, so before ends up holding both changes.
                  otherPayment(t);
                  extraRepriced(t);
              },
              repricedKept},
         }},
        {"PaymentFromTheLedgerReference",
         [](SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool) {
             editPaymentFromTheLedger(t, meanwhile, refusal, t.acct, QStringLiteral("cash at desk"));
         },
         paymentReferenceStored,
         changedElsewhere,
         Retry::Reopening,
         {
             {"ItsReference", Kind::Shown, paymentReferenceElsewhere,
              "select count(*) from audit where notes like 'Ref changed from ''EFT 1187'' to ''cash at desk''%'"},
             {"ItsAccount", Kind::Unrelated,
              // Only its reference is written: the other PC's move stays.
              paymentMovedToTheSecondAccount, "select count(*) from payment where bbaccountid = 2"},
             {"AnotherPaymentOnTheAccount", Kind::Unrelated, otherPayment, otherPaymentKept},
             {"ItsRemoval", Kind::Gone, paymentRemoved},
             {"ThePaymentAndLedgerRowKeys", Kind::Stamped, paymentKeysStamped, paymentKeysKept},
         }},
        {"PaymentFromTheLedgerAccount",
         [](SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool) {
             editPaymentFromTheLedger(t, meanwhile, refusal, t.second, {});
         },
         [](SharedAccounts& t) {
             EXPECT_EQ(t.scalar(sql("select bbaccountid from payment where bbpaymentid = %1", t.paid)), t.second);
         },
         chargeRefused,
         Retry::Reopening,
         {
             {"ItsAccount", Kind::Shown,
              otherRuns("update payment set bbaccountid = 0 where bbpaymentid = %1", &TwoPcs::paid),
              "select count(*) from audit where notes like 'Account ID changed  to 2 %'", changedElsewhere},
             {"TheAccountItJoinsInvoiced", Kind::Shown, otherInvoicesTheSecondAccount},
             {"TheAccountItLeavesInvoiced", Kind::Shown, otherInvoicesTheAccount},
             {"TheAccountItJoinsHandedToAnotherClient", Kind::Shown, secondAccountHandedToJones},
             {"ItsReference", Kind::Unrelated,
              // Only its account is written: the other PC's reference stays.
              paymentReferenceElsewhere, "select count(*) from payment where reference = 'EFT 1187'"},
             {"ItsRemoval", Kind::Gone, paymentRemoved, nullptr, changedElsewhere},
             {"ThePaymentAndAccountKeys", Kind::Stamped,
              [](SharedAccounts& t) {
                  // Only the payment key and the account keys are stamped, so the kept check reads
                  // the payment's key alone.
                  t.onOtherPc(
                      {"update payment set paymentid = 6001", "update account set accountid = 7000 + bbaccountid"});
              },
              "select count(*) from payment where paymentid = 6001"},
         }},
        {"LedgerEntry",
         enterLedgerPayment,
         [](SharedAccounts& t) {
             // A payment of 30.00 is stored as a ledger row of -30 for Smith.
             EXPECT_EQ(t.scalar(sql("select count(*) from clienttran where bbclientid = %1 and amount = -30", t.smith)),
                       1);
         },
         {},
         Retry::None,
         {
             {"AnotherLedgerRowOfTheClient", Kind::Unrelated,
              otherRuns("insert into clienttran (bbclientid, trantype, tranno, amount) "
                        "values (%1, 'JNL', 7, 12)",
                        &TwoPcs::smith),
              "select count(*) from clienttran where trantype = 'JNL' and amount = 12"},
             {"TheClientsPhone", Kind::Unrelated,
              otherRuns("update client set phoneno = '021 555 0199' where bbclientid = %1", &TwoPcs::smith),
              "select count(*) from client where phoneno = '021 555 0199'"},
             {"TheClientsRemoval", Kind::Gone, otherRuns("delete from client where bbclientid = %1", &TwoPcs::smith)},
             {"TheClientRetired", Kind::Gone,
              [](SharedAccounts& t) {
                  // Smith's ledger rows move to Jones and Smith is made inactive, so the entry's
                  // client is no longer live.
                  t.onOtherPc({sql("update clienttran set bbclientid = %1 where bbclientid = %2", t.jones, t.smith),
                               sql("update client set active = 'N' where bbclientid = %1", t.smith)});
              }},
             {"TheClientsKey", Kind::Stamped, otherRuns("update client set clientid = 5001"),
              "select count(*) = 2 from client where clientid = 5001"},
         }},
        {"AccountReference",
         saveReference,
         [](SharedAccounts& t) { EXPECT_EQ(t.fetched(t.acct).Reference, QStringLiteral("deposit paid")); },
         accountChanged,
         Retry::InPlace,
         {
             {"ItsReference", Kind::Shown, referenceElsewhere},
             {"ThePaymentsAndItems", Kind::Unrelated,
              [](SharedAccounts& t) {
                  otherPayment(t);
                  extraRepriced(t);
              },
              repricedKept},
             {"ItsClient", Kind::Unrelated, handedToBrown, accountToBrownKept},
             {"AProFormaIssued", Kind::Unrelated,
              otherRuns("update account set proformano = 11 where bbaccountid = %1", &TwoPcs::acct),
              "select count(*) from account where proformano = 11"},
             {"TheAccountClosedByHand", Kind::Gone, closedByHand},
             {"TheAccountInvoiced", Kind::Gone, otherInvoicesTheAccount},
             {"TheAccountsKey", Kind::Stamped, accountKeysStamped, accountKeysKept},
         }},
        {"AccountHandedToAnotherClient",
         handToJones,
         [](SharedAccounts& t) {
             // The account is invoiced to Jones and its payment's ledger row has followed it.
             EXPECT_EQ(t.fetched(t.acct).InvoiceTo, t.jones);
             EXPECT_EQ(
                 t.scalar(sql("select bbclientid from clienttran where trantype = 'PMT' and tranno = %1", t.paid)),
                 t.jones);
         },
         accountChanged,
         Retry::InPlace,
         {
             {"ItsClient", Kind::Shown, handedToBrown},
             {"ItsReference", Kind::Unrelated, referenceElsewhere,
              "select count(*) from account where reference = 'Smith wedding'"},
             {"AnotherPaymentOnIt", Kind::Unrelated,
              [](SharedAccounts& t) {
                  otherPayment(t);
                  // The other PC's second payment with its ledger row for Smith, so the kept check
                  // can see both ledger rows follow the account to Jones.
                  t.onOtherPc({sql("insert into clienttran (bbclientid, trantype, tranno, amount) "
                                   "select %1, 'PMT', bbpaymentid, -30 from payment where reference = 'EFT 2'",
                                   t.smith)});
              },
              // Its ledger row follows the account to its new client too.
              "select count(*) = 2 from clienttran where trantype = 'PMT' and bbclientid = "
              "(select invoiceto from account where bbaccountid = 1)"},
             {"TheAccountClosedByHand", Kind::Gone, closedByHand},
             {"TheAccountsKey", Kind::Stamped, accountKeysStamped, accountKeysKept},
         }},
        {"AccountClosedByHand",
         [](SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool retry) {
             // Closing by hand asks one question, which carries the other PC's change.
             pressInTheEditor(t, "cmdOpenClose", {closeQuestion}, {}, meanwhile, refusal, retry);
         },
         [](SharedAccounts& t) {
             EXPECT_EQ(t.fetched(t.acct).Status, QStringLiteral("C"));
             // Closed by hand: the status is C and no invoice number is set.
             EXPECT_EQ(t.fetched(t.acct).InvoiceNo, 0);
         },
         accountChanged,
         Retry::InPlace,
         {
             {"ItsClient", Kind::Shown, handedToBrown, accountToBrownKept},
             {"ItsItemsAndReference", Kind::Unrelated,
              [](SharedAccounts& t) {
                  extraRepriced(t);
                  referenceElsewhere(t);
              },
              "select count(*) from account, extra where reference = 'Smith wedding' and price = 999"},
             {"TheAccountInvoiced", Kind::Gone, otherInvoicesTheAccount},
             {"TheAccountsKey", Kind::Stamped, accountKeysStamped, accountKeysKept},
         }},
        {"Generate",
         [](SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool retry) {
             // Generate asks one question, which carries the other PC's change.
             pressInTheEditor(t, "cmdInvoice", {generateQuestion}, {}, meanwhile, refusal, retry);
         },
         [](SharedAccounts& t) {
             const Account a = t.fetched(t.acct);
             EXPECT_EQ(a.Status, QStringLiteral("C"));
             EXPECT_GT(a.InvoiceNo, 1000);
             // The invoice and its INV ledger row must both carry the account's new invoice
             // number.
             EXPECT_EQ(t.scalar(sql("select count(*) from invoice i, clienttran c where i.bbaccountid = %1 and "
                                    "i.invoiceno = %2 and c.trantype = 'INV' and c.tranno = i.invoiceno",
                                    t.acct, a.InvoiceNo.value_or(0))),
                       1);
         },
         accountChanged,
         Retry::InPlace,
         {
             // The window showed 220.00: no invoice at 1,199.00 without a word.
             {"AnExtrasPrice", Kind::Shown, extraRepriced, "select count(*) from invoice where amount = 1199"},
             {"AnExtrasQuantity", Kind::Shown,
              otherRuns("update extra set qty = 2 where bbextraid = %1", &TwoPcs::dinner)},
             {"ANightsPrice", Kind::Shown,
              otherRuns("update dailyrate set roomrate = 120 where caldate like '%-03 %'")},
             {"ANightAdded", Kind::Shown,
              otherRuns("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                        "values ('2024-03-04 00:00:00', %1, 1, 100)",
                        &TwoPcs::booking)},
             {"AnExtraAdded", Kind::Shown,
              otherRuns("insert into extra (bbguestid, bbaccountid, bbstockid, extradate, qty, price) "
                        "values (%1, %2, 1, '2024-03-03 00:00:00', 1, 15)",
                        &TwoPcs::room, &TwoPcs::acct)},
             {"TheBookingMovedToAnotherAccount", Kind::Shown, bookingMovedToTheSecondAccount},
             {"TheAccountInvoiced", Kind::Shown, otherInvoicesTheAccount},
             {"ItsClient", Kind::Shown, handedToBrown},
             {"APayment", Kind::Unrelated, otherPayment, otherPaymentKept},
             // The rates window saved on the other PC with nothing changed:
             // the same nights at the same prices, written again in another order.
             {"TheNightsWrittenAgainAsTheyWere", Kind::Unrelated,
              [](SharedAccounts& t) {
                  // The same nights at the same prices, deleted and written back in descending
                  // date order through a temporary table, so only the rows' order in the file
                  // changes and Generate must still store.
                  t.onOtherPc({"create temp table nights as select * from dailyrate order by caldate desc",
                               "delete from dailyrate",
                               "insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                               "select caldate, bbbookingid, bbroomid, roomrate from nights",
                               "drop table nights"});
              },
              "select count(*) = 2 from dailyrate where roomrate = 100"},
             {"AnotherAccountInvoiced", Kind::Unrelated, otherInvoicesTheSecondAccount,
              "select count(*) from invoice where invoiceno = 1001 and bbaccountid = 2"},
             {"ItsReferenceAndProForma", Kind::Unrelated,
              [](SharedAccounts& t) {
                  referenceElsewhere(t);
                  // Both changes go through onOtherPc, so before holds the reference and the pro
                  // forma number together.
                  t.onOtherPc({sql("update account set proformano = 11 where bbaccountid = %1", t.acct)});
              },
              "select count(*) from account where reference = 'Smith wedding' and proformano = 11"},
             {"TheAccountClosedByHand", Kind::Gone, closedByHand},
             {"TheAccountsKey", Kind::Stamped, accountKeysStamped, accountKeysKept},
             {"TheItemsKeys", Kind::Stamped, itemKeysStamped, itemKeysKept},
         }},
        {"ProForma",
         [](SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool retry) {
             // The pro forma is pressed without a question, so the other PC acts just before the
             // click.
             pressInTheEditor(t, "cmdProforma", {}, {}, meanwhile, refusal, retry);
         },
         [](SharedAccounts& t) { EXPECT_GT(t.fetched(t.acct).ProformaNo, 10); },
         accountChanged,
         Retry::InPlace,
         {
             {"AnExtrasPrice", Kind::Shown, extraRepriced, repricedKept},
             {"AProFormaIssued", Kind::Shown,
              [](SharedAccounts& t) {
                  // Pro forma 11 taken on the other PC, the number this PC's window would have
                  // issued next.
                  t.onOtherPc({"update trantype set lastnumber = 11 where trantype = 'PRO'",
                               sql("update account set proformano = 11 where bbaccountid = %1", t.acct)});
              }},
             {"APayment", Kind::Unrelated, otherPayment, otherPaymentKept},
             {"TheAccountsKey", Kind::Stamped, accountKeysStamped, accountKeysKept},
         }},
        {"Reopen",
         [](SharedAccounts& t, const Meanwhile& meanwhile, const QString& refusal, bool retry) {
             // The invoice is written on this PC before the editor opens, so the window shows an
             // invoiced account to re-open.
             for (const QString& statement : t.invoiceStatements())
                 t.db().execute(statement);
             pressInTheEditor(t, "cmdOpenClose", {reopenQuestion}, {}, meanwhile, refusal, retry);
         },
         [](SharedAccounts& t) {
             const Account a = t.fetched(t.acct);
             EXPECT_EQ(a.Status, QStringLiteral("O"));
             EXPECT_EQ(a.InvoiceNo, 0);
             // Re-opening must write a credit note of -220 for Smith whose reference names the
             // invoice it reverses.
             EXPECT_EQ(t.scalar(sql("select count(*) from clienttran where trantype = 'CRN' and bbclientid = %1 and "
                                    "amount = -220 and reference like 'Reverse Inv %'",
                                    t.smith)),
                       1);
         },
         accountChanged,
         Retry::InPlace,
         {
             {"ReopenedAndInvoicedAgain", Kind::Shown,
              [](SharedAccounts& t) {
                  // The other PC credits invoice 1001, issues 1002 and puts it on the account, so
                  // the window's view of the invoice is stale.
                  t.onOtherPc({"insert into creditnote (creditnoteno, invoiceno) values (1, 1001)",
                               sql("insert into clienttran (bbclientid, trantype, tranno, amount, vat) "
                                   "values (%1, 'CRN', 1, -220, -28.7)",
                                   t.smith),
                               "update trantype set lastnumber = 1002 where trantype = 'INV'",
                               sql("insert into invoice (invoiceno, bbclientid, bbaccountid, amount, vat) "
                                   "values (1002, %1, %2, 220, 28.7)",
                                   t.smith, t.acct),
                               sql("update account set invoiceno = 1002 where bbaccountid = %1", t.acct)});
              },
              "select count(*) from clienttran where trantype = 'CRN' and reference = 'Reverse Inv 1002'"},
             {"Reopened", Kind::Shown,
              otherRuns("update account set status = 'O', invoiceno = 0 where bbaccountid = %1", &TwoPcs::acct)},
             {"TheInvoicesAmount", Kind::Shown, otherRuns("update invoice set amount = 250")},
             {"AnotherClientToInvoice", Kind::Unrelated, handedToBrown, accountToBrownKept},
             {"APaymentAndItsReference", Kind::Unrelated,
              [](SharedAccounts& t) {
                  otherPayment(t);
                  referenceElsewhere(t);
              },
              "select count(*) from account where reference = 'Smith wedding'"},
             {"TheInvoicesRemoval", Kind::Gone, otherRuns("delete from invoice")},
             {"TheAccountAndInvoiceKeys", Kind::Stamped,
              [](SharedAccounts& t) {
                  t.onOtherPc(
                      {"update account set accountid = 7000 + bbaccountid", "update invoice set invoiceid = 4001"});
              },
              "select count(*) from account, invoice where accountid = 7001 and invoiceid = 4001"},
         }},
        {"ItemMove",
         moveBooking,
         [](SharedAccounts& t) {
             // Exactly one booking has left Smith's first account.
             EXPECT_EQ(t.scalar(sql("select count(*) from booking where bbaccountid <> %1", t.acct)), 1);
         },
         moveRefused,
         Retry::InPlace,
         {
             {"TheAccountItJoinsInvoiced", Kind::Shown, otherInvoicesTheSecondAccount,
              "select count(*) from booking where bbaccountid = 3"},
             {"TheAccountItJoinsHandedToAnotherClient", Kind::Shown, secondAccountHandedToJones},
             {"TheAccountItLeavesInvoiced", Kind::Shown, otherInvoicesTheAccount},
             {"TheAccountItLeavesHandedToAnotherClient", Kind::Shown, handedToBrown},
             {"TheBookingMovedToAnotherAccount", Kind::Shown, bookingMovedToTheSecondAccount, nullptr,
              changedElsewhere},
             {"ThePricesAndReferenceOfTheAccount", Kind::Unrelated,
              [](SharedAccounts& t) {
                  extraRepriced(t);
                  referenceElsewhere(t);
              },
              "select count(*) from account, extra where reference = 'Smith wedding' and price = 999"},
             {"TheBookingCancelled", Kind::Gone,
              [](SharedAccounts& t) {
                  t.onOtherPc({sql("delete from guest where bbbookingid = %1", t.booking),
                               sql("delete from booking where bbbookingid = %1", t.booking)});
              },
              nullptr, changedElsewhere},
             {"TheBookingAndAccountKeys", Kind::Stamped, itemKeysStamped, itemKeysKept},
         }},
        {"ItemMoveToAnotherClient",
         moveBookingToJones,
         [](SharedAccounts& t) {
             // The booking's account is now invoiced to Jones.
             EXPECT_EQ(t.scalar(sql("select invoiceto from account a, booking b where a.bbaccountid = b.bbaccountid "
                                    "and b.bbbookingid = %1",
                                    t.booking)),
                       t.jones);
         },
         moveRefused,
         Retry::None,
         {
             {"TheAccountItLeavesInvoiced", Kind::Shown, otherInvoicesTheAccount},
             {"TheOtherClientsPhone", Kind::Unrelated,
              otherRuns("update client set phoneno = '021 555 0199' where bbclientid = %1", &TwoPcs::jones),
              "select count(*) from client where phoneno = '021 555 0199'"},
             {"TheOtherClientRetired", Kind::Gone,
              otherRuns("update client set active = 'N' where bbclientid = %1", &TwoPcs::jones), nullptr,
              changedElsewhere},
             {"TheOtherClientsRemoval", Kind::Gone,
              otherRuns("delete from client where bbclientid = %1", &TwoPcs::jones), nullptr, changedElsewhere},
             {"TheClientsKeys", Kind::Stamped, otherRuns("update client set clientid = 5000 + bbclientid"),
              "select count(*) = 2 from client where clientid > 5000"},
         }},
        {"ItemMoveOfAnExtraToANewAccount",
         moveDinnerToANewAccount,
         [](SharedAccounts& t) { EXPECT_GT(dinnerAccount(t), t.second); },
         moveRefused,
         Retry::InPlace,
         {
             {"TheAccountHandedToAnotherClient", Kind::Shown, handedToBrown,
              "select count(*) from account a, extra e where a.bbaccountid = e.bbaccountid and a.invoiceto = 90"},
             {"TheExtraMovedToAnotherAccount", Kind::Shown, dinnerMovedToTheSecondAccount, nullptr, changedElsewhere},
             {"TheExtrasPrice", Kind::Unrelated, extraRepriced, repricedKept},
             {"TheExtrasRemoval", Kind::Gone, dinnerRemoved, nullptr, changedElsewhere},
             {"TheExtraAndAccountKeys", Kind::Stamped, itemKeysStamped, itemKeysKept},
         }},
    };
    return list;
}

// The message a row's change meets: none when the save is stored.
QString refusalOf(const Window& window, const Row& row)
{
    // A row's own message takes precedence over anything the window would give.
    if (!row.refusal.isEmpty())
        return row.refusal;
    switch (row.kind) {
    case Kind::Shown:
        return window.refusal;
    case Kind::Gone:
        // A Gone row in a window with no message of its own, or one whose message is the charge
        // refusal, expects the changed-elsewhere message instead: LedgerEntry's removal and
        // retirement rows get changedElsewhere, while AccountReference's Gone rows get
        // accountChanged.
        return window.refusal.isEmpty() || window.refusal == chargeRefused ? changedElsewhere : window.refusal;
    default:
        // Unrelated and Stamped rows expect no message: the save is stored.
        return {};
    }
}

struct Case {
    // Points into the list windows() holds.
    const Window* window;
    const Row* row;
};

const std::vector<Case>& cases()
{
    // Built once by walking every window's rows in table order, so each index names the same case
    // on every call.
    static const std::vector<Case> list = [] {
        std::vector<Case> all;
        for (const Window& w : windows())
            for (const Row& r : w.rows)
                all.push_back({&w, &r});
        return all;
    }();
    return list;
}

QString caseName(const Case& c)
{
    // For example "ExtraEditor_ItsPrice"; the window names and row names together keep each name
    // unique.
    return QLatin1String(c.window->name) + QLatin1Char('_') + QLatin1String(c.row->name);
}

// Each saving window of the accounts, opened before the other PC changed
// the file: what the window showed that decides its save, or what it
// writes, and the row gone or no longer live, refuse the save with one
// message and leave the file as the other PC left it; anything else, the
// synchronisation's keys included, is stored with the other PC's change kept.
TEST_P(SharedAccounts, ASaveMeetsTheOtherPcsChange)
{
    const Window* window = cases()[GetParam()].window;
    const Row* row = cases()[GetParam()].row;
    const QString refusal = refusalOf(*window, *row);
    // The meanwhile runs the row's change at the moment the window's save routine chooses; no
    // retry in this test.
    window->save(
        *this, [this, row] { row->other(*this); }, refusal, false);
    // Every dialog and message the script expected must have been met, and no other.
    EXPECT_TRUE(ui.done());
    // The row's change must have run, or before would still be empty.
    ASSERT_FALSE(before.empty()) << "the other PC never acted";
    if (!refusal.isEmpty()) {
        // A refused save must leave the file byte for byte as the other PC left it.
        EXPECT_EQ(fileContents(db()), before);
        return;
    }
    // Stored: the window's check of what it wrote, then the row's check that the other PC's change
    // is still there.
    window->stored(*this);
    if (row->kept) {
        EXPECT_EQ(scalar(QLatin1String(row->kept)), 1) << row->kept;
    }
}

// One instance per entry of cases(), named by caseName.
INSTANTIATE_TEST_SUITE_P(Cases, SharedAccounts, ::testing::Range(0, int(cases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return caseName(cases()[info.param]).toStdString();
                         });

class RetryAfterARefusal : public SharedAccounts
{
};

std::vector<Case> retries()
{
    std::vector<Case> list;
    for (const Window& w : windows()) {
        // The first Shown row of the window, the one the retry test reuses.
        const auto shown =
            std::find_if(w.rows.begin(), w.rows.end(), [](const Row& r) { return r.kind == Kind::Shown; });
        // Windows that make no retry and windows without a Shown row are left out.
        if (w.retry != Retry::None && shown != w.rows.end())
            list.push_back({&w, &*shown});
    }
    return list;
}

// After its refusal a window shows the row as it is now, in place or opened
// again: the next save is stored, and keeps the other PC's change.
TEST_P(RetryAfterARefusal, TheNextSaveIsStored)
{
    const Window* window = retries()[GetParam()].window;
    const Row* row = retries()[GetParam()].row;
    const QString refusal = refusalOf(*window, *row);
    // InPlace saves again inside the refused window; Reopening needs a second save call that opens
    // the window afresh.
    const bool inPlace = window->retry == Retry::InPlace;
    window->save(
        *this, [this, row] { row->other(*this); }, refusal, inPlace);
    // The window opened again, with no change by the other PC and no refusal, so it must be
    // stored.
    if (!inPlace)
        window->save(*this, {}, {}, false);
    EXPECT_TRUE(ui.done());
    // The stored checks and the kept check must hold after the second save; the file is not
    // compared with before here.
    window->stored(*this);
    if (row->kept) {
        EXPECT_EQ(scalar(QLatin1String(row->kept)), 1) << row->kept;
    }
}

// Named by the window alone, since retries() holds at most one row per window.
INSTANTIATE_TEST_SUITE_P(Windows, RetryAfterARefusal, ::testing::Range(0, int(retries().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(retries()[info.param].window->name);
                         });

// The room's extras list shows the dinner; the other PC deletes it before
// the person double-clicks it: the one message (not an internal error), no
// editor, and the list then shows the room's extras as they are.
TEST_F(TwoPcs, AnExtraOpenedFromTheListAfterItsRemovalElsewhereIsTold)
{
    ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& d) {
        auto* list = namedChild<QTableWidget>(d, "gdExtras");
        // The list shows the room's one extra, the dinner.
        EXPECT_EQ(list->rowCount(), 1);
        // The dinner is deleted after the list shows it and before it is opened; before is taken
        // after the deletion.
        onOtherPc({sql("delete from extra where bbextraid = %1", dinner)});
        ui.expectMessage(changedElsewhere);
        list->setCurrentCell(0, 1);
        emit list->cellDoubleClicked(0, 1);
        // After the message the list refills from the file and shows no extras.
        EXPECT_EQ(list->rowCount(), 0);
        return int(QDialog::Accepted);
    });
    Extras().initialise(main, room);
    EXPECT_TRUE(ui.done());
    // Exactly one message: the double-click meets changedElsewhere and nothing more.
    EXPECT_EQ(ui.messages().size(), 1u);
    // Opening the removed extra writes nothing to the file.
    EXPECT_EQ(fileContents(db()), before);
}

// The way a payment is added, from the account editor (which the booking
// editor and the client's accounts open too) through its payments list: the
// other PC closes the empty account meanwhile. The payment is refused with the
// one message; the list then takes the account as it is, so the next payment
// is stored, and the editor shows the account closed.
TEST_F(TwoPcs, APaymentAddedFromTheAccountEditorMeetsTheAccountClosedElsewhere)
{
    // Adds a payment of 40.00 from the payments list; a refused payment dialog is cancelled, a
    // stored one returns its own result.
    const auto addPaymentInTheList = [this](QDialog& list, const QString& refusal) {
        ui.expectModal(QStringLiteral("dlgPayment"), [this, &refusal](QDialog& d) {
            namedChild<QLineEdit>(d, "txtAmount")->setText(QStringLiteral("40.00"));
            if (!refusal.isEmpty())
                ui.expectMessage(refusal);
            click(d, "cmdSave");
            return refusal.isEmpty() ? d.result() : int(QDialog::Rejected);
        });
        click(list, "cmdAddPayment");
    };
    // The second account is empty, so its status label starts blank.
    withEditor(second, [&](AccountForm&, QDialog& w) {
        EXPECT_EQ(namedChild<QLabel>(w, "lblStatus")->text(), QString());
        ui.expectModal(QStringLiteral("dlgPayments"), [&](QDialog& list) {
            // The other PC closes every empty account, the second one among them, while the
            // payments list is open; before is taken straight after.
            closeAllEmptyAccounts(*other);
            before = fileContents(db());
            addPaymentInTheList(list, changedElsewhere);
            EXPECT_EQ(fileContents(db()), before);
            // The refused payment leaves the list without payments.
            EXPECT_EQ(namedChild<QTableWidget>(list, "gdPayment")->rowCount(), 0);
            // The list now holds the account as it stands, so the same payment is stored.
            addPaymentInTheList(list, {});
            EXPECT_EQ(namedChild<QTableWidget>(list, "gdPayment")->rowCount(), 1);
            return int(QDialog::Rejected);
        });
        click(w, "cmdPayments");
        // After the list closes the editor shows the account closed, with the 40.00 payment in its
        // total.
        EXPECT_EQ(namedChild<QLabel>(w, "lblStatus")->text(), QStringLiteral("- Account is Closed -"));
        EXPECT_EQ(namedChild<QLabel>(w, "lblPayments")->text(), QStringLiteral("40.00"));
    });
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(fetched(second).Status, QStringLiteral("C"));
    // Exactly one payment of 40 is on the second account.
    EXPECT_EQ(db().scalar(sql("select count(*) from payment where bbaccountid = %1 and amount = 40", second)).toInt(),
              1);
}

// An editor opened on an account that is not there: Generate is refused
// without using a number.
TEST_F(TwoPcs, GenerateOnAnAccountThatIsNotThereUsesNoNumber)
{
    // Opening the editor on account 999 finds no client and gives this message first.
    ui.expectMessage(QStringLiteral("Could not find client (0)"));
    withEditor(999, [this](AccountForm&, QDialog& w) {
        before = fileContents(db());
        // The order must be the question, then the account-changed refusal, then the missing
        // client again.
        ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
        ui.expectMessage(accountChanged);
        ui.expectMessage(QStringLiteral("Could not find client (0)"));
        click(w, "cmdInvoice");
    });
    EXPECT_TRUE(ui.done());
    // Nothing was written, not even the invoice counter, so no invoice number was used.
    EXPECT_EQ(fileContents(db()), before);
}

// What a window stored itself never makes its next save stale: the account
// editor's second reference, and the extra editor's new extra after it gave
// the room an account of its own as it opened (both accounts were invoiced).
TEST_F(TwoPcs, ASaveAfterTheWindowsOwnWritesIsStored)
{
    withEditor(acct, [this](AccountForm&, QDialog& w) {
        // Two reference saves in the one editor: the window's own first save must not make its
        // second stale.
        for (const char* reference : {"Smith wedding", "deposit paid"}) {
            namedChild<QLineEdit>(w, "txtReference")->setText(QLatin1String(reference));
            ui.expectMessage(QStringLiteral("Account reference was saved."));
            click(w, "cmdSaveReference");
        }
    });
    EXPECT_EQ(fetched(acct).Reference, QStringLiteral("deposit paid"));

    // Closes every account on this PC, Smith's two included, before the extra editor opens.
    db().execute(QStringLiteral("update account set status = 'C'"));
    ui.expectModal(QStringLiteral("dlgExtra"), [](QDialog& d) {
        namedChild<QLineEdit>(d, "txtQty")->setText(QStringLiteral("1.00"));
        namedChild<QLineEdit>(d, "txtPrice")->setText(QStringLiteral("20.00"));
        click(d, "cmdSave");
        return d.result();
    });
    ExtraForm editor;
    editor.initialise(main, room, 0);
    EXPECT_TRUE(ui.done());
    // The new extra must sit on the account its guest row now holds, and that account must not be
    // 0.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from extra e join guest g on g.bbguestid = e.bbguestid "
                                         "where e.bbaccountid = g.bbaccountid and g.bbaccountid > 0"))
                  .toInt(),
              1);
}

// The account editor's own invoice, then its re-opening, then its second
// invoice, all in one window while the synchronisation stamps the account's
// key after each: every step is stored, the key kept.
TEST_F(TwoPcs, InvoiceReopenAndInvoiceAgainInOneWindow)
{
    withEditor(acct, [this](AccountForm&, QDialog& w) {
        // Stamps Smith's account with the key given, through the other PC, between the editor's
        // steps.
        const auto stamp = [this](int key) {
            onOtherPc({QStringLiteral("update account set accountid = %1 where bbaccountid = %2").arg(key).arg(acct)});
        };
        stamp(7001);
        ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
        click(w, "cmdInvoice");
        stamp(7002);
        ui.expectMessage(QStringLiteral("Are you sure you wish to re-open this account?"), MsgAnswer::Yes);
        click(w, "cmdOpenClose");
        stamp(7003);
        ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
        click(w, "cmdInvoice");
        // The second invoice takes the next number after 1001.
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QStringLiteral("1002"));
    });
    EXPECT_TRUE(ui.done());
    const Account a = fetched(acct);
    EXPECT_EQ(a.AccountID, 7003);
    EXPECT_EQ(a.InvoiceNo, 1002);
    // The re-opening wrote one credit note reversing invoice 1001.
    EXPECT_EQ(count(QStringLiteral("clienttran where trantype = 'CRN' and reference = 'Reverse Inv 1001'")), 1);
}

// The other PC is in the middle of a write as this PC closes the empty
// accounts (which reads before it writes): this PC waits for the other's
// commit, as for any statement, instead of failing at once with "database is
// locked"; both writes are stored.
TEST_F(TwoPcs, ClosingEmptyAccountsWaitsForTheOtherPcsWrite)
{
    using namespace std::chrono_literals;
    // Two paths that close empty accounts, each run against the other PC's write.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"the client window's opening", [this] {
             // Passed by reference to the call, which may fill it; it is not read afterwards.
             UnreadRows leftOpen;
             closeEmptyAccountsForClient(db(), smith, leftOpen);
         }},
        {"the accounts menu", [this] { closeAllEmptyAccounts(db()); }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        // Reopens the second account each round, so there is an empty open account to close.
        db().execute(QStringLiteral("update account set status = 'O' where bbaccountid = ?"), {second});
        // The other PC's write on acct's reference, given 300 ms, is under way as the closing
        // runs.
        WriteLockElsewhere otherPc(
            db().path(),
            QStringLiteral("update account set reference = 'deposit paid' where bbaccountid = %1").arg(acct), 300ms);
        act();
        // The other PC's write went through while this PC waited.
        EXPECT_TRUE(otherPc.committed());
        // The empty second account is closed, Smith's account with its items stays open, and the
        // other PC's reference is kept.
        EXPECT_EQ(fetched(second).Status, QStringLiteral("C"));
        EXPECT_EQ(fetched(acct).Status, QStringLiteral("O"));
        EXPECT_EQ(fetched(acct).Reference, QStringLiteral("deposit paid"));
    }
}

} // namespace
