#include "EditorFixture.h"

#include "accounts/AccountValidator.h"
#include "accounts/ClientTranForm.h"
#include "accounts/ExtraForm.h"
#include "accounts/Extras.h"
#include "accounts/PaymentForm.h"
#include "accounts/PaymentTranEdit.h"
#include "support/SharedFile.h"

#include <QComboBox>
#include <QRadioButton>

namespace
{

// Two front-desk PCs on one file: this one (main) and the other, with a
// connection of its own. Smith's account holds a booking of two nights at
// 100.00 and a dinner at 20.00; Smith has a second open account, empty; the
// invoices are numbered up to 1000.
class TwoPcs : public EditorTest
{
public:
    using EditorTest::addClient;
    using EditorTest::addPayment;
    using EditorTest::db;
    using EditorTest::doubleClickItem;
    using EditorTest::main;
    using EditorTest::ui;
    using EditorTest::withEditor;

    void SetUp() override
    {
        EditorTest::SetUp();
        db().execute(
            QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values(1, 1, 'Sea View', 1)"));
        smith = addClient(QStringLiteral("Smith"));
        acct = addAccount(smith);
        booking = addBooking(acct, smith, 2, 4);
        room = addGuest(booking, 1, smith);
        addNight(booking, 1, 2, 100);
        addNight(booking, 1, 3, 100);
        dinner = addExtra(room, acct, addStock(QStringLiteral("Dinner")), 2, 1, 20);
        second = addAccount(smith);
        db().execute(QStringLiteral("insert into trantype (trantype, lastnumber) values ('INV', 1000)"));
        other = Database::open(db().path(), {});
    }

    // The other PC changes the file; what it holds then is what this PC's
    // refused action must leave.
    void onOtherPc(const QStringList& statements)
    {
        for (const QString& sql : statements)
            other->execute(sql);
        before = fileContents(db());
    }
    // Invoice 1001 for 220.00 (Smith's account unless said), its ledger row
    // and the closed account, as the other PC's Generate leaves them.
    void otherInvoices(qint32 account = 0)
    {
        onOtherPc(
            {QStringLiteral("update trantype set lastnumber = 1001 where trantype = 'INV'"),
             QStringLiteral("insert into invoice (invoiceno, bbclientid, bbaccountid, amount, vat) "
                            "values (1001, %1, %2, 220, 28.7)")
                 .arg(smith)
                 .arg(account ? account : acct),
             QStringLiteral("insert into clienttran (bbclientid, trantype, tranno, amount, vat) "
                            "values (%1, 'INV', 1001, 220, 28.7)")
                 .arg(smith),
             QStringLiteral("update account set status = 'C', invoiceno = 1001 where bbaccountid = %1")
                 .arg(account ? account : acct)});
    }

    std::unique_ptr<Database> other;
    std::vector<std::string> before;
    qint32 smith = 0, acct = 0, second = 0, booking = 0, room = 0, dinner = 0;
};

const QString changedElsewhere = QStringLiteral("was changed or removed on another PC");
const QString accountChanged = QStringLiteral("This account was changed on another PC");
const QString moveRefused = QStringLiteral("this item was to move from or to was invoiced or changed on another PC");
const QString chargeRefused = QStringLiteral("The account this was to be charged to was invoiced or changed");

QString sql(const char* text, qint32 key)
{
    return QString::fromLatin1(text).arg(key);
}

class SharedAccounts : public TwoPcs, public ::testing::WithParamInterface<int>
{
public:
    // Moves Smith's booking to his second account after meanwhile() ran on
    // the other PC; the move is refused and the account window lists the
    // account as it is.
    void moveBooking(const std::function<void()>& meanwhile)
    {
        withEditor(acct, [&](AccountForm&, QDialog& w) {
            ui.expectModal(QStringLiteral("dlgClientAccounts"), [&](QDialog& d) {
                meanwhile();
                ui.expectModal(QStringLiteral("dlgClientAccounts2"), [](QDialog& c) {
                    click(c, "cmdSelect");
                    return c.result();
                });
                ui.expectMessage(moveRefused);
                click(d, "cmdAccountChange");
                return d.result();
            });
            doubleClickItem(w, 0);
            EXPECT_EQ(namedChild<QTableWidget>(w, "gdItems")->rowCount(), 2);
            EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(),
                      fetched(acct).InvoiceNo ? QStringLiteral("1001") : QString());
        });
    }
    // The extra editor on the room (a new extra for key 0): drive works in
    // it while the other PC acts, and the save is refused with refusal; the
    // window stays open with what was typed.
    void editExtra(qint32 extraID, const std::function<void(QDialog&)>& drive,
                   const QString& refusal = chargeRefused)
    {
        ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
            drive(d);
            const QString quantity = namedChild<QLineEdit>(d, "txtQty")->text();
            ui.expectMessage(refusal);
            click(d, "cmdSave");
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(namedChild<QLineEdit>(d, "txtQty")->text(), quantity);
            return int(QDialog::Rejected);
        });
        ExtraForm editor;
        editor.initialise(main, room, extraID);
    }
    // A payment of 50.00 on Smith's account, opened from his ledger and
    // allocated to the account given (and given the reference, when one is)
    // after meanwhile() ran on the other PC; the save is refused with refusal.
    void movePayment(qint32 to, const std::function<void()>& meanwhile, const QString& refusal,
                     const QString& reference = QString())
    {
        const qint32 paid = addPayment(acct, 3, 50);
        addTran(smith, 3, QStringLiteral("PMT"), paid, -50);
        ui.expectModal(QStringLiteral("dlgPaymentTranEdit"), [&](QDialog& d) {
            meanwhile();
            auto* accounts = namedChild<QComboBox>(d, "cboAccount");
            accounts->setCurrentIndex(accounts->findData(to));
            if (!reference.isEmpty())
                namedChild<QLineEdit>(d, "txtReference")->setText(reference);
            ui.expectMessage(refusal);
            click(d, "cmdSave");
            return d.result();
        });
        PaymentTranEdit editor;
        editor.initialise(main, smith, paid);
        EXPECT_FALSE(editor.dataChanged());
    }
};


struct Case {
    const char* name;
    std::function<void(SharedAccounts&)> act;
};

// Each window below was opened before the other PC changed what it shows:
// the action is refused with its message, writes nothing and uses no number.
const std::vector<Case>& cases()
{
    static const std::vector<Case> list = {
        {"GenerateOnAnAccountInvoicedMeanwhile",
         [](SharedAccounts& t) {
             t.withEditor(t.acct, [&t](AccountForm&, QDialog& w) {
                 t.ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes,
                                    [&t] { t.otherInvoices(); });
                 t.ui.expectMessage(accountChanged);
                 namedChild<QPushButton>(w, "cmdInvoice")->click();
                 // The window now shows the account as it is.
                 EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QStringLiteral("1001"));
             });
         }},
        {"ReopenOfAnAccountReopenedMeanwhile",
         [](SharedAccounts& t) {
             t.otherInvoices();
             t.withEditor(t.acct, [&t](AccountForm&, QDialog& w) {
                 t.ui.expectMessage(QStringLiteral("Are you sure you wish to re-open this account?"), MsgAnswer::Yes,
                                    [&t] {
                                        t.onOtherPc({QStringLiteral("insert into creditnote (creditnoteno, invoiceno) "
                                                                    "values (1, 1001)"),
                                                     sql("insert into clienttran (bbclientid, trantype, tranno, amount,"
                                                         " vat) values (%1, 'CRN', 1, -220, -28.7)",
                                                         t.smith),
                                                     sql("update account set status = 'O', invoiceno = 0 "
                                                         "where bbaccountid = %1",
                                                         t.acct)});
                                    });
                 t.ui.expectMessage(accountChanged);
                 namedChild<QPushButton>(w, "cmdOpenClose")->click();
                 EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QString());
             });
         }},
        {"GenerateOnAnAccountThatIsNotThere",
         [](SharedAccounts& t) {
             t.ui.expectMessage(QStringLiteral("Could not find client (0)"));
             t.withEditor(999, [&t](AccountForm&, QDialog& w) {
                 t.before = fileContents(t.db());
                 t.ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
                 t.ui.expectMessage(accountChanged);
                 t.ui.expectMessage(QStringLiteral("Could not find client (0)"));
                 namedChild<QPushButton>(w, "cmdInvoice")->click();
             });
         }},
        {"MoveOfABookingCancelledMeanwhile",
         [](SharedAccounts& t) {
             t.withEditor(t.acct, [&t](AccountForm&, QDialog& w) {
                 t.ui.expectModal(QStringLiteral("dlgClientAccounts"), [&t](QDialog& d) {
                     t.onOtherPc({sql("delete from guest where bbbookingid = %1", t.booking),
                                  sql("delete from booking where bbbookingid = %1", t.booking)});
                     t.ui.expectModal(QStringLiteral("dlgClientAccounts2"), [](QDialog& c) {
                         namedChild<QPushButton>(c, "cmdSelect")->click();
                         return c.result();
                     });
                     t.ui.expectMessage(changedElsewhere);
                     namedChild<QPushButton>(d, "cmdAccountChange")->click();
                     return d.result();
                 });
                 t.doubleClickItem(w, 0);
                 // The window shows the account as it is: the booking has gone.
                 EXPECT_EQ(namedChild<QTableWidget>(w, "gdItems")->rowCount(), 1);
             });
         }},
        {"MoveOfAnExtraDeletedMeanwhile",
         [](SharedAccounts& t) {
             t.withEditor(t.acct, [&t](AccountForm&, QDialog& w) {
                 t.ui.expectModal(QStringLiteral("dlgClientAccounts"), [&t](QDialog& d) {
                     t.onOtherPc({sql("delete from extra where bbextraid = %1", t.dinner)});
                     t.ui.expectMessage(QStringLiteral("Are you sure you want to move this item to a new account"),
                                        MsgAnswer::Yes);
                     t.ui.expectMessage(changedElsewhere);
                     namedChild<QPushButton>(d, "cmdNewAccount")->click();
                     return d.result();
                 });
                 t.doubleClickItem(w, 1);
             });
         }},
        {"ExtraEditorOnAnExtraDeletedMeanwhile",
         [](SharedAccounts& t) {
             t.ui.expectModal(QStringLiteral("dlgExtra"), [&t](QDialog& d) {
                 t.onOtherPc({sql("delete from extra where bbextraid = %1", t.dinner)});
                 t.ui.expectMessage(changedElsewhere);
                 namedChild<QPushButton>(d, "cmdSave")->click();
                 EXPECT_EQ(d.result(), QDialog::Rejected);
                 return d.result();
             });
             ExtraForm editor;
             editor.initialise(t.main, t.room, t.dinner);
         }},
        {"PaymentEditorOnAPaymentDeletedMeanwhile",
         [](SharedAccounts& t) {
             const qint32 paid = t.addPayment(t.acct, 3, 50);
             t.ui.expectModal(QStringLiteral("dlgPayment"), [&t, paid](QDialog& d) {
                 t.onOtherPc({sql("delete from payment where bbpaymentid = %1", paid)});
                 namedChild<QLineEdit>(d, "txtReference")->setText(QStringLiteral("cash at desk"));
                 t.ui.expectMessage(changedElsewhere);
                 namedChild<QPushButton>(d, "cmdSave")->click();
                 return d.result();
             });
             PaymentForm editor;
             editor.initialise(t.main, t.acct, paid);
         }},
        {"MoveOffAnAccountInvoicedMeanwhile",
         [](SharedAccounts& t) { t.moveBooking([&t] { t.otherInvoices(); }); }},
        {"MoveOntoAnAccountInvoicedMeanwhile",
         [](SharedAccounts& t) { t.moveBooking([&t] { t.otherInvoices(t.second); }); }},
        {"MoveOntoAnAccountHandedToAnotherClientMeanwhile",
         [](SharedAccounts& t) {
             const qint32 jones = t.addClient(QStringLiteral("Jones"));
             t.moveBooking([&t, jones] {
                 t.onOtherPc({QStringLiteral("update account set invoiceto = %1 where bbaccountid = %2")
                                  .arg(jones)
                                  .arg(t.second)});
             });
         }},
        {"NewExtraOnAnAccountInvoicedMeanwhile",
         [](SharedAccounts& t) {
             t.editExtra(0, [&t](QDialog& d) {
                 t.otherInvoices();
                 namedChild<QLineEdit>(d, "txtQty")->setText(QStringLiteral("1.00"));
                 namedChild<QLineEdit>(d, "txtPrice")->setText(QStringLiteral("20.00"));
             });
         }},
        {"NewExtraOnABookingMovedToAnotherAccountMeanwhile",
         [](SharedAccounts& t) {
             t.editExtra(0, [&t](QDialog& d) {
                 t.onOtherPc({sql("update booking set bbaccountid = %1", t.second)});
                 namedChild<QLineEdit>(d, "txtQty")->setText(QStringLiteral("1.00"));
                 namedChild<QLineEdit>(d, "txtPrice")->setText(QStringLiteral("20.00"));
             });
         }},
        {"ExtraMovedOffAnAccountInvoicedMeanwhile",
         [](SharedAccounts& t) {
             t.db().execute(sql("update guest set bbaccountid = %1", t.second));
             t.editExtra(t.dinner, [&t](QDialog& d) {
                 t.otherInvoices();
                 namedChild<QRadioButton>(d, "opGuestAccount")->setChecked(true);
             });
         }},
        {"ExtraMovedOntoAnAccountInvoicedMeanwhile",
         [](SharedAccounts& t) {
             t.db().execute(sql("update guest set bbaccountid = %1", t.second));
             t.editExtra(t.dinner, [&t](QDialog& d) {
                 t.otherInvoices(t.second);
                 namedChild<QRadioButton>(d, "opGuestAccount")->setChecked(true);
             });
         }},
        {"ExtraDeletedFromAnAccountInvoicedMeanwhile",
         [](SharedAccounts& t) {
             ASSERT_TRUE(t.main.enterPassword());
             t.ui.expectModal(QStringLiteral("dlgExtras"), [&t](QDialog& d) {
                 namedChild<QTableWidget>(d, "gdExtras")->selectRow(0);
                 t.ui.expectMessage(QStringLiteral("Are you sure you want to delete this Extra?"), MsgAnswer::Yes,
                                    [&t] { t.otherInvoices(); });
                 t.ui.expectInput(QStringLiteral("Enter reason:"), QStringLiteral("charged twice"));
                 t.ui.expectMessage(QStringLiteral("The parent account is closed for this extra."));
                 namedChild<QPushButton>(d, "cmdDelete")->click();
                 return int(QDialog::Accepted);
             });
             Extras().initialise(t.main, t.room);
         }},
        {"PaymentMovedOffAnAccountInvoicedMeanwhile",
         [](SharedAccounts& t) { t.movePayment(t.second, [&t] { t.otherInvoices(); }, chargeRefused); }},
        {"PaymentMovedOntoAnAccountInvoicedMeanwhile",
         [](SharedAccounts& t) { t.movePayment(t.second, [&t] { t.otherInvoices(t.second); }, chargeRefused); }},
        {"ExtraSavedAfterItsPriceChangedMeanwhile",
         [](SharedAccounts& t) {
             // The other PC's new price is not put back, nor audited as the old one.
             t.editExtra(
                 t.dinner,
                 [&t](QDialog& d) {
                     t.onOtherPc({sql("update extra set price = 25 where bbextraid = %1", t.dinner)});
                     namedChild<QLineEdit>(d, "txtQty")->setText(QStringLiteral("3.00"));
                 },
                 changedElsewhere);
         }},
        {"ExtraDeletedFromTheListAfterItsQuantityChangedMeanwhile",
         [](SharedAccounts& t) {
             ASSERT_TRUE(t.main.enterPassword());
             t.ui.expectModal(QStringLiteral("dlgExtras"), [&t](QDialog& d) {
                 namedChild<QTableWidget>(d, "gdExtras")->selectRow(0);
                 t.ui.expectMessage(QStringLiteral("Are you sure you want to delete this Extra?"), MsgAnswer::Yes, [&t] {
                     t.onOtherPc({sql("update extra set qty = 4 where bbextraid = %1", t.dinner)});
                 });
                 t.ui.expectInput(QStringLiteral("Enter reason:"), QStringLiteral("charged twice"));
                 t.ui.expectMessage(changedElsewhere);
                 namedChild<QPushButton>(d, "cmdDelete")->click();
                 return int(QDialog::Accepted);
             });
             Extras().initialise(t.main, t.room);
         }},
        {"PaymentReferenceSavedAfterTheOtherPcsReference",
         [](SharedAccounts& t) {
             const qint32 paid = t.addPayment(t.acct, 3, 50);
             t.ui.expectModal(QStringLiteral("dlgPayment"), [&t, paid](QDialog& d) {
                 t.onOtherPc({sql("update payment set reference = 'EFT 1187' where bbpaymentid = %1", paid)});
                 auto* reference = namedChild<QLineEdit>(d, "txtReference");
                 reference->setText(QStringLiteral("cash at desk"));
                 t.ui.expectMessage(changedElsewhere);
                 namedChild<QPushButton>(d, "cmdSave")->click();
                 EXPECT_TRUE(d.isVisible());
                 EXPECT_EQ(reference->text(), QStringLiteral("cash at desk"));
                 return int(QDialog::Rejected);
             });
             PaymentForm editor;
             editor.initialise(t.main, t.acct, paid);
         }},
        {"AccountReferenceSavedAfterTheOtherPcsReference",
         [](SharedAccounts& t) {
             t.withEditor(t.acct, [&t](AccountForm&, QDialog& w) {
                 t.onOtherPc({sql("update account set reference = 'Smith wedding' where bbaccountid = %1", t.acct)});
                 namedChild<QLineEdit>(w, "txtReference")->setText(QStringLiteral("deposit paid"));
                 t.ui.expectMessage(accountChanged);
                 namedChild<QPushButton>(w, "cmdSaveReference")->click();
                 EXPECT_EQ(namedChild<QLineEdit>(w, "txtReference")->text(), QStringLiteral("Smith wedding"));
             });
         }},
        {"LedgerEntryForAClientDeletedMeanwhile",
         [](SharedAccounts& t) {
             t.ui.expectModal(QStringLiteral("dlgClientTran"), [&t](QDialog& d) {
                 t.onOtherPc({sql("delete from client where bbclientid = %1", t.smith)});
                 namedChild<QLineEdit>(d, "txtAmount")->setText(QStringLiteral("30.00"));
                 t.ui.expectMessage(changedElsewhere);
                 namedChild<QPushButton>(d, "cmdSave")->click();
                 EXPECT_TRUE(d.isVisible());
                 return int(QDialog::Rejected);
             });
             ClientTranForm editor;
             editor.initialise(t.main, t.smith);
         }},
        {"PaymentMovedOnAnotherPcMeanwhile",
         [](SharedAccounts& t) {
             // Only its reference is changed here; the other PC's move stays.
             t.movePayment(t.acct, [&t] { t.onOtherPc({sql("update payment set bbaccountid = %1", t.second)}); },
                           changedElsewhere, QStringLiteral("cash at desk"));
         }},
    };
    return list;
}

TEST_P(SharedAccounts, AStaleWindowIsRefusedAndWritesNothing)
{
    cases()[GetParam()].act(*this);
    EXPECT_TRUE(ui.done());
    ASSERT_FALSE(before.empty()) << "the other PC never acted";
    EXPECT_EQ(fileContents(db()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedAccounts, ::testing::Range(0, int(cases().size())),
                         [](const ::testing::TestParamInfo<int>& info) { return cases()[info.param].name; });

// What a window stored itself never makes its next save stale: the account
// editor's second reference, and the extra editor's new extra after it gave
// the room an account of its own as it opened (both accounts were invoiced).
TEST_F(TwoPcs, ASaveAfterTheWindowsOwnWritesIsStored)
{
    withEditor(acct, [this](AccountForm&, QDialog& w) {
        for (const char* reference : {"Smith wedding", "deposit paid"}) {
            namedChild<QLineEdit>(w, "txtReference")->setText(QLatin1String(reference));
            ui.expectMessage(QStringLiteral("Account reference was saved."));
            click(w, "cmdSaveReference");
        }
    });
    EXPECT_EQ(fetched(acct).Reference, QStringLiteral("deposit paid"));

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
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from extra e join guest g on g.bbguestid = e.bbguestid "
                                         "where e.bbaccountid = g.bbaccountid and g.bbaccountid > 0"))
                  .toInt(),
              1);
}

// The other PC is in the middle of a write as this PC closes the empty
// accounts (which reads before it writes): this PC waits for the other's
// commit, as for any statement, instead of failing at once with "database is
// locked"; both writes are stored.
TEST_F(TwoPcs, ClosingEmptyAccountsWaitsForTheOtherPcsWrite)
{
    using namespace std::chrono_literals;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"the client window's opening", [this] { closeEmptyAccountsForClient(db(), smith); }},
        {"the accounts menu", [this] { closeAllEmptyAccounts(db()); }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        db().execute(QStringLiteral("update account set status = 'O' where bbaccountid = ?"), {second});
        WriteLockElsewhere otherPc(db().path(),
                                   QStringLiteral("update account set reference = 'deposit paid' where bbaccountid = %1")
                                       .arg(acct),
                                   300ms);
        act();
        EXPECT_TRUE(otherPc.committed());
        EXPECT_EQ(fetched(second).Status, QStringLiteral("C"));
        EXPECT_EQ(fetched(acct).Status, QStringLiteral("O"));
        EXPECT_EQ(fetched(acct).Reference, QStringLiteral("deposit paid"));
    }
}

} // namespace
