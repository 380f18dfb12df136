#include "EditorFixture.h"

#include "accounts/AccountValidator.h"
#include "app/SharedLookups.h"
#include "clients/ClientHooks.h"
#include "records/CreditNote.h"
#include "records/Invoice.h"
#include "support/NamedChild.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <tuple>

namespace
{

class Billing : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        db().execute(
            QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values(1, 1, 'Sea View', 1)"));
        smith = addClient(QStringLiteral("Smith"), QString(), QStringLiteral("0123"), QStringLiteral("s@example.com"));
        acct = addAccount(smith);
        booking = addBooking(acct, smith, 2, 4);
        addGuest(booking, 1, smith);
        addNight(booking, 1, 2, 100);
        addNight(booking, 1, 3, 100);
    }

    // The first invoice of the database asks where numbering starts.
    void expectFirstNumber(const QString& answer = QStringLiteral("1001"))
    {
        ui.expectInput(QStringLiteral("What number would you like to start your invoices from?"), answer);
    }

    void failUpdatesOfAccountsTo(const QString& status)
    {
        db().execute(QStringLiteral("create trigger failing before update on account when new.status = '%1'"
                                    " begin select raise(abort, 'disk full'); end")
                         .arg(status));
    }

    // Change Invoice-To on the account: the search picks client, whose
    // editor is accepted as it is; the window then shows shown.
    void changeInvoiceTo(qint32 client, const QString& shown)
    {
        clientSearchHook() = [client](AppContext&) { return client; };
        // The client editor opened on the new client closes its empty accounts first.
        clientHooks().closeEmptyAccountsForClient = closeEmptyAccountsForClient;
        withEditor(acct, [&](AccountForm&, QDialog& w) {
            ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
                namedChild<QPushButton>(d, "cmdOK")->click();
                return int(QDialog::Accepted);
            });
            click(w, "cmdInvoiceToChange");
            EXPECT_EQ(namedChild<QLabel>(w, "outInvoiceTo")->text(), shown);
        });
        clientSearchHook() = nullptr;
    }

    QString lastNumber(const QString& type)
    {
        return db().scalar(QStringLiteral("select lastnumber from trantype where trantype = ?"), {type}).toString();
    }

    qint32 smith = 0, acct = 0, booking = 0;
};

TEST_F(Billing, APaymentThatSettlesTheAccountIsOfferedTheInvoiceWhichClosesIt)
{
    withEditor(acct, [&](AccountForm&, QDialog& w) {
        ui.expectModal(QStringLiteral("dlgPayments"), [&](QDialog& list) {
            click(list, "cmdAddPayment");
            EXPECT_EQ(namedChild<QLabel>(list, "lblTotal")->text(), QStringLiteral("200.00"));
            return int(QDialog::Rejected);
        });
        ui.expectModal(QStringLiteral("dlgPayment"), [](QDialog& pay) {
            EXPECT_EQ(namedChild<QDateEdit>(pay, "dpPaymentDate")->date(), QDate(2024, 1, 15));
            EXPECT_EQ(namedChild<QComboBox>(pay, "cboType")->currentIndex(), 2);
            namedChild<QComboBox>(pay, "cboType")->setCurrentIndex(1);
            namedChild<QLineEdit>(pay, "txtReference")->setText(QStringLiteral("Till 3"));
            namedChild<QLineEdit>(pay, "txtAmount")->setText(QStringLiteral("200"));
            click(pay, "cmdSave");
            return pay.result();
        });
        ui.expectMessage(QStringLiteral("This account is settled in full."), MsgAnswer::Yes);
        expectFirstNumber();
        click(w, "cmdPayments");
        EXPECT_EQ(namedChild<QLabel>(w, "lblPayments")->text(), QStringLiteral("200.00"));
        EXPECT_EQ(namedChild<QLabel>(w, "outBalance")->text(), QStringLiteral("0.00"));
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QStringLiteral("1001"));
        EXPECT_EQ(namedChild<QLabel>(w, "lblStatus")->text(), QStringLiteral("- Account is Closed -"));
        EXPECT_TRUE(namedChild<QToolButton>(w, "cmdInvoiceOpen")->isEnabled());
    });
    const Account a = fetched(acct);
    EXPECT_EQ(a.Status, QStringLiteral("C"));
    EXPECT_EQ(a.InvoiceNo, 1001);
    EXPECT_DOUBLE_EQ(Account::getBalanceOnAccount(db(), acct), 0);
    Invoice inv;
    ASSERT_TRUE(inv.fetch(db(), 1001));
    EXPECT_DOUBLE_EQ(inv.Amount, 200);
    EXPECT_EQ(inv.getItemCount(), 1);
    EXPECT_EQ(count(QStringLiteral("clienttran where trantype = 'INV' and tranno = 1001 and bbclientid = ?"), {smith}),
              1);
    EXPECT_EQ(count(QStringLiteral("clienttran where trantype = 'PMT' and reference = 'Till 3' and amount = -200")), 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("Inv001001.xlsx"))) << opened.first().toStdString();
    EXPECT_TRUE(QFileInfo::exists(opened.first()));
}

TEST_F(Billing, TheSettledOfferGoesByTheFiguresAsShown)
{
    struct Case {
        const char* name;
        double paid;
        qint32 invoiceNo;
        bool offered;
    } cases[] = {
        {"paid in full", 200, 0, true},       {"paid to within half a cent", 199.996, 0, true},
        {"already invoiced", 200, 17, false}, {"nothing paid", 0, 0, false},
        {"part paid", 150, 0, false},         {"overpaid", 250, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("delete from payment"));
        if (c.paid != 0)
            addPayment(acct, 5, c.paid);
        Account a = fetched(acct);
        a.InvoiceNo = c.invoiceNo;
        a.update(db());
        withEditor(acct, [&](AccountForm&, QDialog& w) {
            ui.expectModal(QStringLiteral("dlgPayments"), [](QDialog&) { return int(QDialog::Rejected); });
            if (c.offered)
                ui.expectMessage(QStringLiteral("This account is settled in full."), MsgAnswer::No);
            click(w, "cmdPayments");
        });
        EXPECT_TRUE(ui.done());
    }
    EXPECT_EQ(count(QStringLiteral("invoice")), 0);
}

TEST_F(Billing, AnInvoiceThatFailsHalfWayLeavesNoTrace)
{
    failUpdatesOfAccountsTo(QStringLiteral("C"));
    withEditor(acct, [&](AccountForm& form, QDialog& w) {
        ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
        expectFirstNumber();
        ui.expectMessage(QStringLiteral("disk full"));
        click(w, "cmdInvoice");
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QString());
        EXPECT_EQ(form.account().Status, QStringLiteral("O"));
        EXPECT_EQ(form.account().InvoiceNo, 0);
    });
    EXPECT_EQ(count(QStringLiteral("invoice")), 0);
    EXPECT_EQ(count(QStringLiteral("invoiceitem")), 0);
    EXPECT_EQ(count(QStringLiteral("clienttran")), 0);
    EXPECT_EQ(fetched(acct).Status, QStringLiteral("O"));
    EXPECT_TRUE(opened.isEmpty());

    // The number was not used up: the next try starts from it again.
    db().execute(QStringLiteral("drop trigger failing"));
    withEditor(acct, [&](AccountForm&, QDialog& w) {
        ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
        expectFirstNumber();
        click(w, "cmdInvoice");
    });
    EXPECT_EQ(fetched(acct).InvoiceNo, 1001);
}

// What an invoice is made of is read in full: a booking on the account whose
// arrival cannot be read stops Generate with its number named, in the chosen
// language, and nothing is written nor any number used.
TEST_F(Billing, ABookingWhoseArrivalCannotBeReadStopsTheInvoice)
{
    db().execute(QStringLiteral("update booking set fromdate = 'February' where bbbookingid = ?"), {booking});
    const QString before = lastNumber(QStringLiteral("INV"));
    for (const auto& [id, listTold, refusal] :
         {std::tuple{1033, "Some rows could not be read in full.", "The arrival of booking %1 cannot be read"},
          std::tuple{3082, "Algunas filas no se pudieron leer por completo.",
                     "No se puede leer la llegada de la reserva %1"}}) {
        SCOPED_TRACE(id);
        changeLanguage(id, QString());
        ui.expectMessage(QString::fromUtf8(listTold));
        withEditor(acct, [&](AccountForm&, QDialog& w) {
            ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
            expectFirstNumber();
            ui.expectMessage(QString::fromUtf8(refusal).arg(booking));
            click(w, "cmdInvoice");
            EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QString());
        });
    }
    changeLanguage(1033, QString());
    EXPECT_EQ(count(QStringLiteral("invoice")), 0);
    EXPECT_EQ(count(QStringLiteral("clienttran")), 0);
    EXPECT_EQ(fetched(acct).Status, QStringLiteral("O"));
    EXPECT_EQ(lastNumber(QStringLiteral("INV")), before);
}

// A VAT rate another program damaged is never taken as 0: Generate on a
// VAT-registered establishment stops with the damaged-value message and
// writes nothing nor uses a number; unregistered, the rate is not needed.
TEST_F(Billing, AVatRateThatCannotBeReadStopsTheInvoiceOfARegisteredEstablishment)
{
    const QString before = lastNumber(QStringLiteral("INV"));
    main.bbSetup().VatNo = QStringLiteral("GB1");
    for (const char* damaged : {"'abc'", "''", "X'00'", "1e999"}) {
        SCOPED_TRACE(damaged);
        db().execute(QStringLiteral("update vatcode set vatrate = %1 where vatcode = 1").arg(QLatin1String(damaged)));
        main.loadVATCodes();
        withEditor(acct, [&](AccountForm&, QDialog& w) {
            ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
            expectFirstNumber();
            ui.expectMessage(QStringLiteral("A value stored in the database cannot be read as what it should be"));
            click(w, "cmdInvoice");
            EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QString());
        });
        EXPECT_TRUE(ui.done());
    }
    EXPECT_EQ(count(QStringLiteral("invoice")), 0);
    EXPECT_EQ(count(QStringLiteral("clienttran")), 0);
    EXPECT_EQ(fetched(acct).Status, QStringLiteral("O"));
    EXPECT_EQ(lastNumber(QStringLiteral("INV")), before);

    main.bbSetup().VatNo.clear();
    withEditor(acct, [&](AccountForm&, QDialog& w) {
        ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
        expectFirstNumber();
        click(w, "cmdInvoice");
    });
    EXPECT_EQ(fetched(acct).InvoiceNo, 1001);
}

// An account with a number another program damaged (who it is invoiced to,
// its pro forma or invoice number, its online number, its VAT code) opens:
// the value is shown empty and named once. Every button that writes the
// account back or needs the value stops, before asking anything, with the
// damaged-value message saying where the value sits; nothing is written and
// no number used. Put right, the value is what is kept.
TEST_F(Billing, AnAccountWithANumberThatCannotBeReadOpensNamingItAndIsNotWritten)
{
    const QString row = QStringLiteral("select quote(invoiceto) || quote(proformano) || quote(invoiceno) || "
                                       "quote(accountid) || quote(vatcode) || status || reference from account "
                                       "where bbaccountid = ?");
    const QString numbers = QStringLiteral("select group_concat(trantype || quote(lastnumber)) from trantype");
    struct Case {
        const char* column;
        const char* named;
    };
    const Case cases[] = {{"InvoiceTo", "Invoice To"},
                          {"ProformaNo", "Proforma No"},
                          {"InvoiceNo", "Invoice No"},
                          {"AccountID", "Online number"},
                          {"VatCode", "VAT code"}};
    for (const Case& c : cases)
        for (const char* damaged : {"'abc'", "''", "X'00'", "1e999", "99999999999"}) {
            const QString column = QLatin1String(c.column);
            SCOPED_TRACE(column.toStdString() + " = " + damaged);
            const qint32 account = addAccount(smith);
            db().execute(QStringLiteral("update booking set bbaccountid = ? where bbbookingid = ?"),
                         {account, booking});
            db().execute(
                QStringLiteral("update account set %1 = %2 where bbaccountid = ?").arg(column, QLatin1String(damaged)),
                {account});
            const QVariant stored = db().scalar(row, {account});
            const QVariant counters = db().scalar(numbers);
            const int journal = count(QStringLiteral("dblog"));
            const QString damagedValue = QStringLiteral("A value stored in the database cannot be read as what it "
                                                        "should be (a number, a date): it was damaged, or written by "
                                                        "another program. The value that cannot be read is column %1 "
                                                        "of table account, in the row whose BBAccountID is %2.")
                                             .arg(column)
                                             .arg(account);
            ui.expectMessage(QStringLiteral("Account %1: %2 (nothing").arg(account).arg(QLatin1String(c.named)));
            withEditor(account, [&](AccountForm&, QDialog& w) {
                EXPECT_EQ(namedChild<QLabel>(w, "outBalance")->text(), QStringLiteral("200.00"));
                EXPECT_EQ(namedChild<QLabel>(w, "outInvoiceTo")->text().isEmpty(),
                          column == QLatin1String("InvoiceTo"));
                EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QString());
                EXPECT_EQ(namedChild<QLineEdit>(w, "txtProformaNo")->text(), QString());
                namedChild<QLineEdit>(w, "txtReference")->setText(QStringLiteral("June"));
                QStringList buttons{QStringLiteral("cmdInvoice"), QStringLiteral("cmdProforma"),
                                    QStringLiteral("cmdSaveReference"), QStringLiteral("cmdOpenClose")};
                if (column == QLatin1String("InvoiceTo"))
                    buttons << QStringLiteral("cmdStatement") << QStringLiteral("cmdCreditCard")
                            << QStringLiteral("cmdInvoiceTo");
                for (const QString& button : buttons) {
                    SCOPED_TRACE(button.toStdString());
                    ui.expectMessage(damagedValue);
                    namedChild<QAbstractButton>(w, button.toLatin1().constData())->click();
                    EXPECT_TRUE(ui.done());
                }
                EXPECT_EQ(namedChild<QLineEdit>(w, "txtReference")->text(), QStringLiteral("June"));
            });
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(db().scalar(row, {account}), stored);
            EXPECT_EQ(db().scalar(numbers), counters);
            EXPECT_EQ(count(QStringLiteral("dblog")), journal);
            EXPECT_EQ(count(QStringLiteral("invoice")), 0);
            EXPECT_EQ(count(QStringLiteral("clienttran")), 0);
            EXPECT_EQ(count(QStringLiteral("audit")), 0);
            EXPECT_TRUE(opened.isEmpty());
        }
    db().execute(QStringLiteral("update account set vatcode = 2 where vatcode = 'abc'"));
    const qint32 mended = db().scalar(QStringLiteral("select bbaccountid from account where vatcode = 2")).toInt();
    db().execute(QStringLiteral("update booking set bbaccountid = ? where bbbookingid = ?"), {mended, booking});
    withEditor(mended, [&](AccountForm&, QDialog& w) {
        ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
        expectFirstNumber();
        click(w, "cmdInvoice");
    });
    EXPECT_EQ(fetched(mended).InvoiceNo, 1001);
    EXPECT_EQ(fetched(mended).VatCode, 2);
}

// A client the account is invoiced to that cannot be read is what Change
// Invoice-To puts right: the client chosen is stored, the payments' ledger
// rows go to it, and the account's other values stay as stored.
TEST_F(Billing, ChangingTheInvoiceToClientMendsOneThatCannotBeRead)
{
    const qint32 jones = addClient(QStringLiteral("Jones"));
    const qint32 paid = addPayment(acct, 5, 60);
    addTran(smith, 5, QStringLiteral("PMT"), paid, -60);
    db().execute(QStringLiteral("update account set invoiceto = 'abc', reference = 'June' where bbaccountid = ?"),
                 {acct});
    ui.expectMessage(QStringLiteral("Account %1: Invoice To").arg(acct));
    changeInvoiceTo(jones, QStringLiteral("Jones"));
    EXPECT_TRUE(ui.done());
    const Account a = fetched(acct);
    EXPECT_EQ(a.InvoiceTo, jones);
    EXPECT_EQ(a.Reference, QStringLiteral("June"));
    EXPECT_EQ(a.VatCode, 1);
    EXPECT_EQ(count(QStringLiteral("clienttran where trantype = 'PMT' and bbclientid = ?"), {jones}), 1);
}

TEST_F(Billing, AnInvoicedAccountIsOnlyReprintedAfterBothQuestions)
{
    withEditor(acct, [&](AccountForm&, QDialog& w) {
        ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
        expectFirstNumber();
        click(w, "cmdInvoice");
        ui.expectMessage(QStringLiteral("Are you re-generating this invoice because a new invoice is required?"),
                         MsgAnswer::Yes);
        ui.expectMessage(QStringLiteral("Rather re-open the account and then press Generate"));
        click(w, "cmdInvoice");
        EXPECT_EQ(opened.size(), 1);
        ui.expectMessage(QStringLiteral("Are you re-generating"), MsgAnswer::No);
        ui.expectMessage(QStringLiteral("just a re-print"), MsgAnswer::Yes);
        click(w, "cmdInvoice");
        EXPECT_EQ(opened.size(), 2);
        // A deleted workbook is rebuilt only after the same questions.
        QFile::remove(opened.last());
        ui.expectMessage(QStringLiteral("Are you re-generating"), MsgAnswer::No);
        ui.expectMessage(QStringLiteral("just a re-print"), MsgAnswer::No);
        click(w, "cmdInvoiceOpen");
        EXPECT_EQ(opened.size(), 2);
        ui.expectMessage(QStringLiteral("Are you re-generating"), MsgAnswer::No);
        ui.expectMessage(QStringLiteral("just a re-print"), MsgAnswer::Yes);
        click(w, "cmdInvoiceOpen");
        EXPECT_EQ(opened.size(), 3);
    });
    EXPECT_EQ(count(QStringLiteral("invoice")), 1);
    EXPECT_EQ(count(QStringLiteral("clienttran")), 1);
}

TEST_F(Billing, AnEmptyAccountIsInvoicedAndTheUserToldThereIsNoWorkbook)
{
    const qint32 empty = addAccount(smith);
    withEditor(empty, [&](AccountForm&, QDialog& w) {
        ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
        expectFirstNumber();
        ui.expectMessage(QStringLiteral("The invoice is stored under number 1001, but its workbook could not be "
                                        "produced."));
        click(w, "cmdInvoice");
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QStringLiteral("1001"));
    });
    Invoice inv;
    ASSERT_TRUE(inv.fetch(db(), 1001));
    EXPECT_DOUBLE_EQ(inv.Amount, 0);
    EXPECT_EQ(fetched(empty).Status, QStringLiteral("C"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Billing, AProFormaKeepsItsNumberWhenGeneratedAgain)
{
    withEditor(acct, [&](AccountForm&, QDialog& w) {
        ui.expectInput(QStringLiteral("What number"), QStringLiteral("5"));
        click(w, "cmdProforma");
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtProformaNo")->text(), QStringLiteral("5"));
        EXPECT_TRUE(namedChild<QToolButton>(w, "cmdProformaOpen")->isEnabled());
        ui.expectMessage(QStringLiteral("Are you sure you want to re-generate the Pro-forma?"), MsgAnswer::Yes);
        click(w, "cmdProforma");
        ui.expectMessage(QStringLiteral("Are you sure you want to re-generate the Pro-forma?"), MsgAnswer::No);
        click(w, "cmdProforma");
    });
    EXPECT_EQ(fetched(acct).ProformaNo, 5);
    EXPECT_EQ(fetched(acct).Status, QStringLiteral("O"));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(count(QStringLiteral("clienttran")), 0);
}

class Reopening : public Billing
{
protected:
    // Account invoiced under 17 for 250.00 with VAT 32.61.
    void invoiced()
    {
        Invoice inv;
        inv.InvoiceNo = 17;
        inv.BBClientID = smith;
        inv.CreateDate = Clock::now();
        inv.BBAccountID = acct;
        inv.Amount = 250;
        inv.VAT = 32.61;
        inv.update(db());
        inv.addClientTran(db());
        Account a = fetched(acct);
        a.Status = QStringLiteral("C");
        a.InvoiceNo = 17;
        a.ProformaNo = 4;
        a.update(db());
    }
};

TEST_F(Reopening, AnInvoicedAccountIsReversedByACreditNote)
{
    invoiced();
    withEditor(acct, [&](AccountForm&, QDialog& w) {
        ui.expectMessage(QStringLiteral("Are you sure you wish to re-open this account?"), MsgAnswer::Yes);
        click(w, "cmdOpenClose");
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QString());
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtProformaNo")->text(), QStringLiteral("4"));
        EXPECT_FALSE(namedChild<QToolButton>(w, "cmdInvoiceOpen")->isEnabled());
        EXPECT_EQ(namedChild<QPushButton>(w, "cmdOpenClose")->text(), QStringLiteral("Close A/C"));
    });
    const Account a = fetched(acct);
    EXPECT_EQ(a.Status, QStringLiteral("O"));
    EXPECT_EQ(a.InvoiceNo, 0);
    EXPECT_EQ(a.ProformaNo, 4);
    CreditNote note;
    ASSERT_TRUE(note.fetch(db(), 1));
    EXPECT_EQ(note.InvoiceNo, 17);
    ClientTran crn;
    ASSERT_TRUE(crn.fetchByTranNo(db(), QStringLiteral("CRN"), 1));
    EXPECT_EQ(crn.BBClientID, smith);
    EXPECT_EQ(crn.Reference, QStringLiteral("Reverse Inv 17"));
    EXPECT_DOUBLE_EQ(crn.Amount, -250);
    EXPECT_DOUBLE_EQ(crn.VAT, -32.61);
    EXPECT_EQ(crn.TranDate, QDateTime(QDate(2024, 1, 15), QTime(0, 0)));
}

// The invoice a re-opening reverses, with a value of its own or of one of its
// lines another program damaged: the editor opens over it and names it once;
// Re-open stops with the damaged-value message saying where the value sits,
// before asking, and writes no credit note: the account stays invoiced.
TEST_F(Reopening, AnInvoiceWithAValueThatCannotBeReadIsNamedAndNotReversed)
{
    invoiced();
    const qint32 invoiceKey = db().scalar(QStringLiteral("select bbinvoiceid from invoice")).toInt();
    db().execute(QStringLiteral("insert into invoiceitem (bbinvoiceid, itemtype, itemid, itemdate, description, qty, "
                                "price, vatcode) values (?, 'B', ?, '2024-03-02 00:00:00', 'Smith', 1, 250, 1)"),
                 {invoiceKey, booking});
    const qint32 lineKey = db().scalar(QStringLiteral("select bbinvoiceitemid from invoiceitem")).toInt();
    struct Case {
        const char* table;
        const char* column;
        const char* damaged;
        const char* named;
    };
    const Case cases[] = {
        {"invoice", "Amount", "'abc'", "Invoice 17: Amount ("},
        {"invoice", "BBClientID", "''", "Invoice 17: Client ("},
        {"invoice", "VAT", "1e999", "Invoice 17: VAT ("},
        {"invoice", "BBAccountID", "X'00'", "Invoice 17: Account ("},
        {"invoice", "CreateDate", "'someday'", "Invoice 17: Date ("},
        {"invoiceitem", "Price", "'abc'", "Invoice 17: line 1: Price ("},
        {"invoiceitem", "ItemID", "'abc'", "Invoice 17: line 1: Item ("},
        {"invoiceitem", "Qty", "''", "Invoice 17: line 1: Qty ("},
        {"invoiceitem", "VatCode", "99999", "Invoice 17: line 1: VAT code ("},
        {"invoiceitem", "ItemDate", "'someday'", "Invoice 17: line 1: Date ("},
    };
    const QString everything = QStringLiteral("select (select group_concat(quote(amount) || quote(bbclientid) || "
                                              "quote(vat) || quote(createdate)) from invoice) || (select "
                                              "group_concat(quote(price) || quote(qty)) from invoiceitem) || (select "
                                              "status || invoiceno from account where bbaccountid = ?)");
    for (const Case& c : cases) {
        const QString table = QLatin1String(c.table);
        SCOPED_TRACE(table.toStdString() + "." + c.column);
        const bool line = table == QLatin1String("invoiceitem");
        const QString keyColumn = line ? QStringLiteral("BBInvoiceItemID") : QStringLiteral("BBInvoiceID");
        const qint32 key = line ? lineKey : invoiceKey;
        const QString set = QStringLiteral("update %1 set %2 = %3 where %4 = ?");
        const QString original = db().scalar(QStringLiteral("select quote(%1) from %2 where %3 = ?")
                                                 .arg(QLatin1String(c.column), table, keyColumn),
                                             {key})
                                     .toString();
        db().execute(set.arg(table, QLatin1String(c.column), QLatin1String(c.damaged), keyColumn), {key});
        const QVariant before = db().scalar(everything, {acct});
        ui.expectMessage(QLatin1String(c.named));
        withEditor(acct, [&](AccountForm&, QDialog& w) {
            EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QStringLiteral("17"));
            ui.expectMessage(QStringLiteral("The value that cannot be read is column %1 of table %2, in the row "
                                            "whose %3 is %4.")
                                 .arg(QLatin1String(c.column), table, keyColumn)
                                 .arg(key));
            click(w, "cmdOpenClose");
        });
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(db().scalar(everything, {acct}), before);
        EXPECT_EQ(count(QStringLiteral("creditnote")), 0);
        EXPECT_EQ(lastNumber(QStringLiteral("CRN")), QString());
        db().execute(set.arg(table, QLatin1String(c.column), original, keyColumn), {key});
    }
    // Read in full again, it is reversed.
    withEditor(acct, [&](AccountForm&, QDialog& w) {
        ui.expectMessage(QStringLiteral("re-open"), MsgAnswer::Yes);
        click(w, "cmdOpenClose");
    });
    EXPECT_EQ(count(QStringLiteral("creditnote")), 1);
}

TEST_F(Reopening, AFailureHalfWayLeavesNoCreditNoteAndNoNumberUsed)
{
    invoiced();
    failUpdatesOfAccountsTo(QStringLiteral("O"));
    withEditor(acct, [&](AccountForm& form, QDialog& w) {
        ui.expectMessage(QStringLiteral("re-open"), MsgAnswer::Yes);
        ui.expectMessage(QStringLiteral("disk full"));
        click(w, "cmdOpenClose");
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QStringLiteral("17"));
        EXPECT_EQ(form.account().InvoiceNo, 17);
    });
    EXPECT_EQ(count(QStringLiteral("creditnote")), 0);
    EXPECT_EQ(count(QStringLiteral("clienttran where trantype = 'CRN'")), 0);
    EXPECT_EQ(lastNumber(QStringLiteral("CRN")), QString());
    EXPECT_EQ(fetched(acct).InvoiceNo, 17);
}

TEST_F(Reopening, ClosingByHandAndReopeningWithoutAnInvoiceOrWithItsRowGone)
{
    withEditor(acct, [&](AccountForm& form, QDialog& w) {
        ui.expectMessage(QStringLiteral("Closing an account manually"), MsgAnswer::No);
        click(w, "cmdOpenClose");
        EXPECT_EQ(form.account().Status, QStringLiteral("O"));
        ui.expectMessage(QStringLiteral("Closing an account manually"), MsgAnswer::Yes);
        click(w, "cmdOpenClose");
        EXPECT_EQ(namedChild<QLabel>(w, "lblStatus")->text(), QStringLiteral("- Account is Closed -"));
        ui.expectMessage(QStringLiteral("re-open"), MsgAnswer::Yes);
        click(w, "cmdOpenClose");
        EXPECT_EQ(form.account().Status, QStringLiteral("O"));
    });
    EXPECT_EQ(count(QStringLiteral("creditnote")), 0);
    EXPECT_EQ(count(QStringLiteral("clienttran")), 0);

    Account a = fetched(acct);
    a.Status = QStringLiteral("C");
    a.InvoiceNo = 99;
    a.update(db());
    withEditor(acct, [&](AccountForm&, QDialog& w) {
        ui.expectMessage(QStringLiteral("re-open"), MsgAnswer::Yes);
        ui.expectMessage(QStringLiteral("The original invoice data could not be found"));
        click(w, "cmdOpenClose");
    });
    EXPECT_EQ(fetched(acct).InvoiceNo, 0);
    EXPECT_EQ(fetched(acct).Status, QStringLiteral("O"));
    EXPECT_EQ(count(QStringLiteral("creditnote")), 0);
    EXPECT_EQ(count(QStringLiteral("clienttran")), 0);
}

TEST_F(Billing, ANewInvoiceToClientTakesThePaymentsLedgerRowsAndBothLedgersAreMatchedAgain)
{
    const qint32 jones = addClient(QStringLiteral("Jones"));
    const qint32 p1 = addPayment(acct, 5, 60);
    const qint32 p2 = addPayment(acct, 6, 40);
    addTran(smith, 5, QStringLiteral("PMT"), p1, -60);
    addTran(smith, 6, QStringLiteral("PMT"), p2, -40);
    // Smith's own business: a charge the two payments settled.
    addTran(smith, 1, QStringLiteral("JNL"), 0, 100);
    addTran(smith, 7, QStringLiteral("JNL"), 0, 5);
    ClientTran::matchTransactions(db(), smith);
    changeInvoiceTo(jones, QStringLiteral("Jones"));
    EXPECT_EQ(fetched(acct).InvoiceTo, jones);
    EXPECT_EQ(count(QStringLiteral("clienttran where trantype = 'PMT' and bbclientid = ?"), {jones}), 2);
    EXPECT_EQ(count(QStringLiteral("clienttran where bbclientid = ?"), {smith}), 2);
    // The charge lost its settling payments: it is open again.
    EXPECT_EQ(count(QStringLiteral("clienttran where bbclientid = ? and matched"), {smith}), 0);
}

TEST_F(Billing, PickingTheSameClientOrLeavingTheSearchChangesNothing)
{
    for (qint32 picked : {qint32(-1), smith}) {
        clientSearchHook() = [picked](AppContext&) { return picked; };
        withEditor(acct, [&](AccountForm&, QDialog& w) { click(w, "cmdInvoiceToChange"); });
    }
    clientSearchHook() = nullptr;
    EXPECT_EQ(fetched(acct).InvoiceTo, smith);
}

} // namespace
