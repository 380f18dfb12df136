#include "EditorFixture.h"

#include "accounts/ExtraForm.h"
#include "accounts/PaymentForm.h"
#include "support/SharedFile.h"

namespace
{

// Two front-desk PCs on one file: this one (main) and the other, with a
// connection of its own. Smith's account holds a booking of two nights at
// 100.00 and a dinner at 20.00; Smith has a second open account; the invoices
// are numbered up to 1000.
class SharedAccounts : public EditorTest, public ::testing::WithParamInterface<int>
{
public:
    using EditorTest::addPayment;
    using EditorTest::db;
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
        addAccount(smith);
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
    // Invoice 1001 for 220.00, its ledger row and the closed account, as the
    // other PC's Generate leaves them.
    void otherInvoices()
    {
        onOtherPc(
            {QStringLiteral("update trantype set lastnumber = 1001 where trantype = 'INV'"),
             QStringLiteral("insert into invoice (invoiceno, bbclientid, bbaccountid, amount, vat) "
                            "values (1001, %1, %2, 220, 28.7)")
                 .arg(smith)
                 .arg(acct),
             QStringLiteral("insert into clienttran (bbclientid, trantype, tranno, amount, vat) "
                            "values (%1, 'INV', 1001, 220, 28.7)")
                 .arg(smith),
             QStringLiteral("update account set status = 'C', invoiceno = 1001 where bbaccountid = %1").arg(acct)});
    }

    std::unique_ptr<Database> other;
    std::vector<std::string> before;
    qint32 smith = 0, acct = 0, booking = 0, room = 0, dinner = 0;
};

const QString changedElsewhere = QStringLiteral("was changed or removed on another PC");
const QString accountChanged = QStringLiteral("This account was changed on another PC");

struct Case {
    const char* name;
    std::function<void(SharedAccounts&)> act;
};

QString sql(const char* text, qint32 key)
{
    return QString::fromLatin1(text).arg(key);
}

// Each window below was opened before the other PC changed what it shows:
// the action is refused with its message, writes nothing and uses no number.
const std::vector<Case>& cases()
{
    static const std::vector<Case> list = {
        {"GenerateOnAnAccountInvoicedMeanwhile",
         [](SharedAccounts& t) {
             t.withEditor(t.acct, [&t](AccountForm&, dlgAccount& w) {
                 t.ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes,
                                    [&t] { t.otherInvoices(); });
                 t.ui.expectMessage(accountChanged);
                 w.cmdInvoice->click();
                 // The window now shows the account as it is.
                 EXPECT_EQ(w.txtInvoiceNo->text(), QStringLiteral("1001"));
             });
         }},
        {"ReopenOfAnAccountReopenedMeanwhile",
         [](SharedAccounts& t) {
             t.otherInvoices();
             t.withEditor(t.acct, [&t](AccountForm&, dlgAccount& w) {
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
                 w.cmdOpenClose->click();
                 EXPECT_EQ(w.txtInvoiceNo->text(), QString());
             });
         }},
        {"GenerateOnAnAccountThatIsNotThere",
         [](SharedAccounts& t) {
             t.ui.expectMessage(QStringLiteral("Could not find client (0)"));
             t.withEditor(999, [&t](AccountForm&, dlgAccount& w) {
                 t.before = fileContents(t.db());
                 t.ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
                 t.ui.expectMessage(accountChanged);
                 t.ui.expectMessage(QStringLiteral("Could not find client (0)"));
                 w.cmdInvoice->click();
             });
         }},
        {"MoveOfABookingCancelledMeanwhile",
         [](SharedAccounts& t) {
             t.withEditor(t.acct, [&t](AccountForm& form, dlgAccount& w) {
                 t.ui.expectModal(QStringLiteral("dlgClientAccounts"), [&t](QDialog& d) {
                     t.onOtherPc({sql("delete from guest where bbbookingid = %1", t.booking),
                                  sql("delete from booking where bbbookingid = %1", t.booking)});
                     t.ui.expectModal(QStringLiteral("dlgClientAccounts2"), [](QDialog& c) {
                         c.findChild<QPushButton*>(QStringLiteral("cmdSelect"))->click();
                         return c.result();
                     });
                     t.ui.expectMessage(changedElsewhere);
                     d.findChild<QPushButton*>(QStringLiteral("cmdAccountChange"))->click();
                     return d.result();
                 });
                 form.itemDoubleClicked(0);
                 // The window shows the account as it is: the booking has gone.
                 EXPECT_EQ(w.gdItems->rowCount(), 1);
             });
         }},
        {"MoveOfAnExtraDeletedMeanwhile",
         [](SharedAccounts& t) {
             t.withEditor(t.acct, [&t](AccountForm& form, dlgAccount&) {
                 t.ui.expectModal(QStringLiteral("dlgClientAccounts"), [&t](QDialog& d) {
                     t.onOtherPc({sql("delete from extra where bbextraid = %1", t.dinner)});
                     t.ui.expectMessage(QStringLiteral("Are you sure you want to move this item to a new account"),
                                        MsgAnswer::Yes);
                     t.ui.expectMessage(changedElsewhere);
                     d.findChild<QPushButton*>(QStringLiteral("cmdNewAccount"))->click();
                     return d.result();
                 });
                 form.itemDoubleClicked(1);
             });
         }},
        {"ExtraEditorOnAnExtraDeletedMeanwhile",
         [](SharedAccounts& t) {
             t.ui.expectModal(QStringLiteral("dlgExtra"), [&t](QDialog& d) {
                 t.onOtherPc({sql("delete from extra where bbextraid = %1", t.dinner)});
                 t.ui.expectMessage(changedElsewhere);
                 d.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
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
                 d.findChild<QLineEdit*>(QStringLiteral("txtReference"))->setText(QStringLiteral("cash at desk"));
                 t.ui.expectMessage(changedElsewhere);
                 d.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
                 return d.result();
             });
             PaymentForm editor;
             editor.initialise(t.main, t.acct, paid);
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

} // namespace
