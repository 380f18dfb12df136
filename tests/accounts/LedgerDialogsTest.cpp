// The manual ledger entry, the payment transaction editor and the invoice and
// credit-note viewers.
#include "DeskFixture.h"

#include "accounts/ClientTranForm.h"
#include "app/MlStringModule.h"
#include "accounts/InvoiceView.h"
#include "accounts/PaymentTranEdit.h"
#include "fields/qvLib.h"
#include "records/Account.h"
#include "records/CreditNote.h"
#include "records/Invoice.h"
#include "startup/Wiring.h"
#include "support/Notation.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>

namespace {

// Fixture for the manual ledger entry window, with client Ann. There is no VAT number unless a
// test sets one, so the client is unregistered by default.
class LedgerEntryTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        ann = addClient(QStringLiteral("Ann"));
    }
    // Puts the notations back after tests that switch them with Notation::use, so later tests read
    // amounts the default way.
    void TearDown() override { Notation::putBack(); }

    struct Row {
        QString type;
        qint32 no;
        double amount, vat;
        QString reference;
    };
    // Reads every ledger row in the order it was written, with the columns the checks need.
    QList<Row> ledger()
    {
        QList<Row> rows;
        for (Recordset rs = db().query(QStringLiteral("select * from clienttran order by bbclienttranid")); !rs.eof();
             rs.moveNext())
            rows.append({rs.getText(QStringLiteral("trantype")), qint32(rs.getInt(QStringLiteral("tranno"))),
                         rs.getDouble(QStringLiteral("amount")), rs.getDouble(QStringLiteral("vat")),
                         rs.getText(QStringLiteral("reference"))});
        return rows;
    }

    // Opens the entry, types into it and saves; answers whether it saved.
    bool enter(const QString& tranType, const QString& amount, const QString& vat = QString(), int paymentType = 0)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgClientTran"), [&](QDialog& d) {
            auto* types = child<QComboBox>(d, "cboTranType");
            // Types are picked by their text, so the order of the list does not matter here.
            types->setCurrentIndex(types->findText(tranType));
            child<QComboBox>(d, "cboPaymentType")->setCurrentIndex(paymentType);
            // Only a journal gets a reference typed in.
            if (tranType == QLatin1String("JNL"))
                type(d, "txtReference", QStringLiteral("adjust"));
            type(d, "txtAmount", amount);
            type(d, "txtVAT", vat);
            click(d, "cmdSave");
            return d.result();
        });
        ClientTranForm form;
        form.initialise(main, ann);
        // NewData is true only when Save stored a row.
        return form.NewData();
    }

    qint32 ann = 0;
};

TEST_F(LedgerEntryTest, OpensAsAPaymentAndShowsTheFieldsOfTheType)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientTran"), [&](QDialog& d) {
        auto* types = child<QComboBox>(d, "cboTranType");
        // A new entry opens as a bank payment, with the VAT box hidden.
        EXPECT_EQ(types->currentText(), QStringLiteral("PMT"));
        EXPECT_EQ(child<QComboBox>(d, "cboPaymentType")->currentText(), QStringLiteral("Bank"));
        EXPECT_EQ(child<QDateEdit>(d, "dpTranDate")->date(), QDate(2024, 1, 15));
        EXPECT_FALSE(child<QLineEdit>(d, "txtVAT")->isVisibleTo(&d));
        EXPECT_EQ(child<QLineEdit>(d, "txtReference")->maxLength(), 20);
        // Index 0 of the type list is the credit note, as the check after the window events shows.
        types->setCurrentIndex(0);
        EXPECT_TRUE(child<QLineEdit>(d, "txtVAT")->isVisibleTo(&d));
        EXPECT_FALSE(child<QComboBox>(d, "cboPaymentType")->isVisibleTo(&d));
        // Leaving the amount formats it; entering the empty VAT box fills in the VAT it holds.
        auto* amount = child<QLineEdit>(d, "txtAmount");
        amount->setText(QStringLiteral("100"));
        tabThrough(amount);
        EXPECT_EQ(amount->text(), formatAmount(100));
        focusIn(child<QLineEdit>(d, "txtVAT"));
        // 13.04 is the VAT inside 100.00 at 15 %: 100 × 15 / 115.
        EXPECT_EQ(child<QLineEdit>(d, "txtVAT")->text(), QStringLiteral("13.04"));
        // A box shown over it or a switch of window leaves the credit note a credit note.
        d.show();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        EXPECT_EQ(types->currentText(), QStringLiteral("CRN"));
        click(d, "cmdCancel");
        return d.result();
    });
    ClientTranForm form;
    form.initialise(main, ann);
    // Cancel stores nothing in the ledger.
    EXPECT_FALSE(form.NewData());
    EXPECT_TRUE(ledger().isEmpty());
}

TEST_F(LedgerEntryTest, SignsVatAndNumbersByType)
{
    // A VAT number makes the client registered, so credit notes carry VAT.
    main.bbSetup().VatNo = QStringLiteral("GB1");
    ASSERT_TRUE(enter(QStringLiteral("CRN"), QStringLiteral("100"), QStringLiteral("5")));
    ASSERT_TRUE(enter(QStringLiteral("CRN"), QStringLiteral("100")));
    ASSERT_TRUE(enter(QStringLiteral("CRN"), QStringLiteral("-50"), QStringLiteral("-5")));
    ASSERT_TRUE(enter(QStringLiteral("JNL"), QStringLiteral("-30"), QStringLiteral("-4")));
    ASSERT_TRUE(enter(QStringLiteral("PMT"), QStringLiteral("250"), QString(), 1));
    const QList<Row> rows = ledger();
    ASSERT_EQ(rows.size(), 5);
    // The stored VAT is computed from the amount, never the typed figure.
    EXPECT_DOUBLE_EQ(rows[0].amount, -100);
    EXPECT_DOUBLE_EQ(rows[0].vat, -13.04);
    EXPECT_DOUBLE_EQ(rows[1].vat, 0);  // VAT box left empty
    EXPECT_DOUBLE_EQ(rows[2].amount, 50);
    EXPECT_DOUBLE_EQ(rows[2].vat, 6.52);
    // Credit notes are numbered one after another.
    EXPECT_EQ(rows[1].no, rows[0].no + 1);
    EXPECT_EQ(rows[3].type, QStringLiteral("JNL"));
    EXPECT_DOUBLE_EQ(rows[3].amount, -30);
    // A journal keeps its typed sign and stores no VAT, whatever was typed.
    EXPECT_DOUBLE_EQ(rows[3].vat, 0);
    EXPECT_EQ(rows[3].reference, QStringLiteral("adjust"));
    const qint32 payment = db().scalar(QStringLiteral("select bbpaymentid from payment")).toInt();
    EXPECT_EQ(rows[4].type, QStringLiteral("PMT"));
    // A payment's ledger number is its payment key, and the ledger holds its amount negated. The
    // payment row stores the type index, the positive amount and account 0.
    EXPECT_EQ(rows[4].no, payment);
    EXPECT_DOUBLE_EQ(rows[4].amount, -250);
    EXPECT_EQ(db().scalar(QStringLiteral("select paymenttype || '/' || amount || '/' || bbaccountid from payment"))
                  .toString(),
              QStringLiteral("1/250.0/0"));
}

// A credit note's VAT is never worked out at a rate another program damaged:
// the VAT box is not filled in and Save stops with the damaged-value message,
// nothing stored; a credit note without VAT does not need the rate.
TEST_F(LedgerEntryTest, ACreditNotesVatIsRefusedOverADamagedRate)
{
    main.bbSetup().VatNo = QStringLiteral("GB1");
    db().execute(QStringLiteral("update vatcode set vatrate = 'fifteen' where vatcode = 1"));
    // loadVATCodes reads the rates again, so the form sees the damaged one.
    main.loadVATCodes();
    const QString damaged = QStringLiteral("A value stored in the database cannot be read as what it should be");
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgClientTran"), [&](QDialog& d) {
            child<QComboBox>(d, "cboTranType")->setCurrentIndex(0);
            type(d, "txtAmount", QStringLiteral("100"));
            // The message is expected when the VAT box is entered, the moment the rate would be
            // used.
            ui.expectMessage(damaged);
            focusIn(child<QLineEdit>(d, "txtVAT"));
            EXPECT_EQ(child<QLineEdit>(d, "txtVAT")->text(), QString());
            type(d, "txtVAT", QStringLiteral("13.04"));
            ui.expectMessage(damaged);
            click(d, "cmdSave");
            // Both queued messages were used, so Save refused with the message.
            EXPECT_TRUE(ui.done());
            click(d, "cmdCancel");
            return d.result();
        });
        ClientTranForm form;
        form.initialise(main, ann);
        EXPECT_FALSE(form.NewData());
    }
    EXPECT_TRUE(ledger().isEmpty());
    // With the VAT box left empty the rate is never used, and the credit note saves with no VAT.
    ASSERT_TRUE(enter(QStringLiteral("CRN"), QStringLiteral("100")));
    EXPECT_DOUBLE_EQ(ledger().at(0).vat, 0);
}

TEST_F(LedgerEntryTest, NotRegisteredStoresNoVatAndBadFiguresAreRefused)
{
    // Without a VAT number, typed VAT is dropped and 0 is stored.
    ASSERT_TRUE(enter(QStringLiteral("CRN"), QStringLiteral("100"), QStringLiteral("13.04")));
    EXPECT_DOUBLE_EQ(ledger().at(0).vat, 0);
    // An amount the program reads is settled as leaving the box settles it;
    // one it refuses stays as typed.
    struct Case {
        // shown is the amount box after Save: reformatted when the amount was read, untouched when
        // it was refused.
        QString amount, vat, message, shown;
    };
    const Case cases[] = {
        {QString(), QString(), QStringLiteral("Please enter a valid amount."), QString()},
        {QStringLiteral("1-0"), QString(), QStringLiteral("Please enter a valid amount."), QStringLiteral("1-0")},
        {QStringLiteral("50"), QStringLiteral("-5"), QStringLiteral("The amount and Vat should be the same sign"),
         QStringLiteral("50.00")},
        {QStringLiteral("50"), QStringLiteral("five"), QStringLiteral("Please enter a valid VAT amount."),
         QStringLiteral("50.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgClientTran"), [&](QDialog& d) {
            child<QComboBox>(d, "cboTranType")->setCurrentIndex(0);
            type(d, "txtAmount", c.amount);
            type(d, "txtVAT", c.vat);
            click(d, "cmdSave");
            EXPECT_EQ(child<QLineEdit>(d, "txtAmount")->text(), c.shown);
            return d.result();
        });
        ui.expectMessage(c.message);
        ClientTranForm form;
        form.initialise(main, ann);
        EXPECT_FALSE(form.NewData());
    }
    // Only the first, valid entry reached the ledger.
    EXPECT_EQ(ledger().size(), 1);
}

TEST_F(LedgerEntryTest, AnAmountLeftInItsBoxIsStoredAsShownWhicheverNotationTheSystemWrites)
{
    // The box is rewritten on leaving and read on Save in the program's
    // language, never the system's; what neither notation reads is refused.
    const Notation::BoxCase cases[] = {
        {1033, "de_DE", "50", "50.00", nullptr},
        {1033, "de_DE", "0.850", "0.85", nullptr},
        {1033, "de_DE", "0,850", "0,850", "Please enter a valid amount."},
        {1033, "de_DE", "1e3", "1e3", "Please enter a valid amount."},
        {3082, "en_US", "50", "50,00", nullptr},
        {3082, "en_US", "0.850", "0,85", nullptr},
        {3082, "en_US", "1.234,5", "1234,50", nullptr},
        {3082, "en_US", "1e3", "1e3", "Escriba un importe válido."},
    };
    for (const auto& c : cases) {
        // Notation::use sets the program's language and the system notation for the case, and
        // returns the text the trace shows.
        SCOPED_TRACE(Notation::use(c.language, c.system, c.typed));
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgClientTran"), [&](QDialog& d) {
            auto* amount = child<QLineEdit>(d, "txtAmount");
            // Each case is typed into the box and tabbed out before Save, so the text checked is
            // what leaving the box wrote.
            amount->setText(QString::fromLatin1(c.typed));
            tabThrough(amount);
            EXPECT_EQ(amount->text(), QString::fromLatin1(c.shown));
            // A refused case has its message queued before Save.
            if (c.refusal)
                ui.expectMessage(QString::fromUtf8(c.refusal));
            click(d, "cmdSave");
            return d.result();
        });
        ClientTranForm form;
        form.initialise(main, ann);
        EXPECT_EQ(form.NewData(), c.refusal == nullptr);
    }
    QList<double> paid;
    for (Recordset rs = db().query(QStringLiteral("select amount from payment order by bbpaymentid")); !rs.eof();
         rs.moveNext())
        paid << rs.getDouble(QStringLiteral("amount"));
    // Five entries were saved, in case order. The same figures come out under either notation, and
    // 1.234,5 is stored as 1234.5.
    EXPECT_EQ(paid, (QList<double>{50, 0.85, 50, 0.85, 1234.5}));
}

TEST_F(LedgerEntryTest, InSpanishTheVatIsWrittenInItsNotationAndTheMessagesAreSpanish)
{
    main.bbSetup().VatNo = QStringLiteral("GB1");
    // The Spanish language over an English system: the VAT box writes a comma decimal.
    Notation::use(3082, "en_US");
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientTran"), [&](QDialog& d) {
        child<QComboBox>(d, "cboTranType")->setCurrentIndex(0);
        auto* amount = child<QLineEdit>(d, "txtAmount");
        auto* vat = child<QLineEdit>(d, "txtVAT");
        amount->setText(QStringLiteral("-100"));
        tabThrough(amount);
        focusIn(vat);
        // A credit note typed as -100 fills the VAT box with -13,04, in the comma notation.
        EXPECT_EQ(vat->text(), QStringLiteral("-13,04"));
        vat->setText(QStringLiteral("13,04"));
        // A positive VAT under a negative amount breaks the same-sign rule.
        ui.expectMessage(QStringLiteral("El importe y el IVA deben tener el mismo signo (debe/haber)."));
        click(d, "cmdSave");
        vat->setText(QStringLiteral("1e1"));
        // An exponent form is not read as a VAT figure, in any notation.
        ui.expectMessage(QStringLiteral("Escriba un importe de IVA válido."));
        click(d, "cmdSave");
        vat->setText(QStringLiteral("-13,04"));
        click(d, "cmdSave");
        return d.result();
    });
    ClientTranForm form;
    form.initialise(main, ann);
    ASSERT_TRUE(form.NewData());
    // The credit note typed as negative is stored as 100 with 13.04.
    EXPECT_DOUBLE_EQ(ledger().at(0).amount, 100);
    EXPECT_DOUBLE_EQ(ledger().at(0).vat, 13.04);
    // Only the two refusals were shown, each with its own Spanish title.
    const std::vector<ScriptedUi::Shown>& shown = ui.messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Error en el importe o el IVA"));
    EXPECT_EQ(shown[1].title, QStringLiteral("IVA no válido"));
}

TEST_F(LedgerEntryTest, APaymentEntryIsOneTransaction)
{
    // The payment and its ledger row are written together. Failing the ledger insert must leave no
    // payment either.
    db().setStatementHook([](const QString& sql) {
        if (sql.startsWith(QStringLiteral("insert into clienttran"), Qt::CaseInsensitive))
            throw std::runtime_error("disk full");
    });
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientTran"), [&](QDialog& d) {
        type(d, "txtAmount", QStringLiteral("10"));
        ui.expectMessage(QStringLiteral("disk full"));
        click(d, "cmdSave");
        return int(QDialog::Rejected);
    });
    ClientTranForm().initialise(main, ann);
    db().setStatementHook({});
    EXPECT_EQ(count(QStringLiteral("select count(*) from payment")), 0);
}

// A third decimal typed and saved with the focus still in the box: the box
// shows the amount as leaving it would, and that is what the payment and the
// ledger hold. A blank amount is still no amount.
TEST_F(LedgerEntryTest, ATypedThirdDecimalIsStoredAsTheBoxShowsIt)
{
    QString shown;
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientTran"), [&](QDialog& d) {
        type(d, "txtAmount", QStringLiteral("   "));
        ui.expectMessage(QStringLiteral("Please enter a valid amount."));
        click(d, "cmdSave");
        // This Save happens with the focus still in the box. The amount is settled to two places
        // first (10.006 to 10.01), and the payment and the ledger store that figure.
        type(d, "txtAmount", QStringLiteral("10.006"));
        click(d, "cmdSave");
        shown = child<QLineEdit>(d, "txtAmount")->text();
        return d.result();
    });
    ClientTranForm form;
    form.initialise(main, ann);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(shown, QStringLiteral("10.01"));
    EXPECT_EQ(db().scalar(QStringLiteral("select amount from payment")).toDouble(), 10.01);
    ASSERT_EQ(ledger().size(), 1);
    EXPECT_EQ(ledger()[0].amount, -10.01);
}

// Fixture for the payment editor. Ann's accounts a12 (June) and a15 are open, another client's
// account exists, and a payment of 100 referenced A1 sits on a12 with its ledger row of -100.
class PaymentEditTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        ann = addClient(QStringLiteral("Ann"));
        a12 = addAccount(ann, QStringLiteral("O"), QStringLiteral("June"));
        a15 = addAccount(ann);
        addAccount(addClient(QStringLiteral("Other")));  // never offered
        payment = addPayment(a12, 100, QStringLiteral("A1"));
        addTran(ann, QDate(2024, 1, 12), QStringLiteral("PMT"), payment, -100, QStringLiteral("A1"));
    }

    // Opens the editor, lets edit work on it and saves.
    bool edit(const std::function<void(QDialog&)>& work)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgPaymentTranEdit"), [&](QDialog& d) {
            work(d);
            click(d, "cmdSave");
            return d.result();
        });
        PaymentTranEdit editor;
        editor.initialise(main, ann, payment);
        // dataChanged is true only when Save wrote a change.
        return editor.dataChanged();
    }

    // Picks an account by its key, which is stored as item data. Key 0 is the unallocated entry.
    static void chooseAccount(QDialog& d, qint32 key)
    {
        auto* list = child<QComboBox>(d, "cboAccount");
        list->setCurrentIndex(list->findData(key));
    }

    qint32 ann = 0, a12 = 0, a15 = 0, payment = 0;
};

TEST_F(PaymentEditTest, ShowsThePaymentAndOffersTheClientsOpenAccountsNewestFirst)
{
    QStringList offered;
    EXPECT_FALSE(edit([&](QDialog& d) {
        // The amount is shown as the ledger holds it, -100.
        EXPECT_EQ(child<QLineEdit>(d, "txtAmount")->text(), formatAmount(-100));
        EXPECT_EQ(child<QLineEdit>(d, "txtType")->text(), QStringLiteral("Cash"));
        auto* list = child<QComboBox>(d, "cboAccount");
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        EXPECT_EQ(list->currentData().toInt(), a12);
        type(d, "txtReference", QStringLiteral("  A1 "));  // blanks alone are no change
    }));
    // After the unallocated entry, the open accounts are listed newest first, each with its
    // outstanding balance. The other client's account is absent.
    EXPECT_EQ(offered, QStringList({QStringLiteral("Payment not allocated to a single account"),
                                    QStringLiteral("A/C ID %1 O/S = %2").arg(a15).arg(formatAmount(0)),
                                    QStringLiteral("A/C ID %1 (June) O/S = %2").arg(a12).arg(formatAmount(-100))}));
    // Nothing changed, so nothing was audited.
    EXPECT_TRUE(auditNotes().isEmpty());
}

// A value another program damaged on one account (a payment's amount, an
// extra's price, a night's rate) never shuts the editor: that account's
// balance is left empty, the rest shown, the rows named once, and the
// payment is still saved.
TEST_F(PaymentEditTest, AnAccountWhoseBalanceCannotBeReadIsOfferedWithItEmpty)
{
    // Damages a payment amount on a15, an extra's price on a12, and a nightly rate on a new
    // account a17 (1e999 overflows a double).
    const qint32 other = addPayment(a15, 30, QStringLiteral("B7"));
    db().execute(QStringLiteral("update payment set amount = 'thirty' where bbpaymentid = ?"), {other});
    const qint32 room = addGuest(addBooking(ann, a12), ann, a12);
    const qint32 extra = addExtra(room, a12, addStock(QStringLiteral("Wine"), 10), 1, 10);
    db().execute(QStringLiteral("update extra set price = X'00' where bbextraid = ?"), {extra});
    const qint32 a17 = addAccount(ann);
    const qint32 night = addBooking(ann, a17);
    addGuest(night, ann, a17);
    db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                "values ('2024-01-10 00:00:00', ?, 1, 1e999)"),
                 {night});
    QStringList offered;
    ScriptedUi ui;
    // One message names every damaged row, before the window opens.
    ui.expectMessage(QStringLiteral("What could not be read is shown empty:"));
    ui.expectModal(QStringLiteral("dlgPaymentTranEdit"), [&](QDialog& d) {
        auto* list = child<QComboBox>(d, "cboAccount");
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        type(d, "txtReference", QStringLiteral("A2"));
        click(d, "cmdSave");
        return d.result();
    });
    PaymentTranEdit editor;
    editor.initialise(main, ann, payment);
    EXPECT_TRUE(editor.dataChanged());
    // Each of the three damaged accounts is offered with its balance blank.
    EXPECT_EQ(offered.mid(1), QStringList({QStringLiteral("A/C ID %1 O/S = ").arg(a17),
                                           QStringLiteral("A/C ID %1 O/S = ").arg(a15),
                                           QStringLiteral("A/C ID %1 (June) O/S = ").arg(a12)}));
    ASSERT_EQ(ui.messages().size(), 1u);
    const QString told = ui.messages().front().text;
    EXPECT_TRUE(told.contains(QStringLiteral("\nThe nightly rates of booking %1").arg(night))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\nPayment ID %1 / ").arg(other))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\nExtra ID %1 / ").arg(extra))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral(" / Wine"))) << told.toStdString();
    EXPECT_EQ(told.count(QLatin1Char('\n')), 4) << told.toStdString();  // the heading and three rows
    // Despite the damage, the reference change was saved.
    EXPECT_EQ(db().scalar(QStringLiteral("select reference from payment where bbpaymentid = ?"), {payment}).toString(),
              QStringLiteral("A2"));
}

// The accounts' VAT code, which the editor has no use for, damaged by another
// program on an open account and on the closed one the payment is on, shuts
// nothing and is not named.
TEST_F(PaymentEditTest, ADamagedVatCodeOfAnAccountIsNotRead)
{
    // Damaged VAT codes, one on an open account and one on the closed account that holds the
    // payment.
    db().execute(QStringLiteral("update account set vatcode = 'one' where bbaccountid = ?"), {a15});
    db().execute(QStringLiteral("update account set vatcode = X'01', status = 'C' where bbaccountid = ?"), {a12});
    QStringList offered;
    // No message is queued, so opening and saving must go through without one.
    EXPECT_TRUE(edit([&](QDialog& d) {
        auto* list = child<QComboBox>(d, "cboAccount");
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        type(d, "txtReference", QStringLiteral("B2"));
    }));
    // The closed account still appears because the payment is on it, marked as closed.
    EXPECT_EQ(offered.mid(1), QStringList({QStringLiteral("A/C ID %1 O/S = %2").arg(a15).arg(formatAmount(0)),
                                           QStringLiteral("A/C ID %1 (June) O/S = %2 - closed")
                                               .arg(a12)
                                               .arg(formatAmount(-100))}));
    EXPECT_EQ(db().scalar(QStringLiteral("select reference || '/' || bbaccountid from payment")).toString(),
              QStringLiteral("B2/%1").arg(a12));
}

// The payment itself damaged by another program: the editor opens as the
// account's payment editor does, with the value empty, named once, and its
// Save off; nothing is written.
TEST_F(PaymentEditTest, APaymentWithADamagedValueOpensNamingItAndIsNotSaved)
{
    // Each case damages one column of the payment: an empty string, text, an overflowing number,
    // or a blob.
    struct Case {
        const char* column;
        QVariant stored;
        const char* box;    // the box left empty
        const char* named;
    } const cases[] = {
        {"amount", QStringLiteral(""), "txtAmount", "Amount"},
        {"amount", QStringLiteral("abc"), "txtAmount", "Amount"},
        {"amount", QStringLiteral("1e999"), "txtAmount", "Amount"},
        {"amount", QByteArray("\x00", 1), "txtAmount", "Amount"},
        {"paymentdate", QStringLiteral("soon"), "txtTranDate", "Date"},
        {"paymentdate", QByteArray("\x00", 1), "txtTranDate", "Date"},
        {"bbaccountid", QStringLiteral("twelve"), nullptr, "Account"},
    };
    // quote() gives a text snapshot of the row that compares exactly, types included.
    const QString row = QStringLiteral("select quote(paymentdate) || quote(amount) || quote(bbaccountid) || reference "
                                       "from payment where bbpaymentid = ?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString() + " in " + c.column);
        // The row is set back to readable values before each case, so only one column is damaged
        // at a time.
        db().execute(QStringLiteral("update payment set paymentdate = '2024-01-12 00:00:00', amount = 100, "
                                    "bbaccountid = ?"),
                     {a12});
        db().execute(QStringLiteral("update payment set %1 = ? where bbpaymentid = ?").arg(QLatin1String(c.column)),
                     {c.stored, payment});
        const QVariant before = db().scalar(row, {payment});
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Some values of this payment cannot be read"));
        ui.expectModal(QStringLiteral("dlgPaymentTranEdit"), [&](QDialog& d) {
            EXPECT_EQ(child<QLineEdit>(d, "txtReference")->text(), QStringLiteral("A1"));
            EXPECT_EQ(child<QLineEdit>(d, "txtType")->text(), QStringLiteral("Cash"));
            for (const char* box : {"txtAmount", "txtTranDate"})
                EXPECT_EQ(child<QLineEdit>(d, box)->text().isEmpty(), c.box && QLatin1String(box) == c.box) << box;
            EXPECT_EQ(child<QComboBox>(d, "cboAccount")->currentIndex() < 0, QLatin1String(c.named) == "Account");
            // Save is disabled. The handler types and clicks it anyway, and nothing may be
            // written.
            EXPECT_FALSE(child<QPushButton>(d, "cmdSave")->isEnabled());
            type(d, "txtReference", QStringLiteral("B2"));
            chooseAccount(d, a15);
            click(d, "cmdSave");
            return int(QDialog::Rejected);
        });
        PaymentTranEdit editor;
        editor.initialise(main, ann, payment);
        EXPECT_FALSE(editor.dataChanged());
        ASSERT_EQ(ui.messages().size(), 1u);
        // The message ends with the name of the damaged field, after a blank line.
        EXPECT_TRUE(ui.messages().front().text.endsWith(QStringLiteral("\n\n") + QLatin1String(c.named)))
            << ui.messages().front().text.toStdString();
        EXPECT_EQ(db().scalar(row, {payment}), before);
        EXPECT_EQ(db().scalar(QStringLiteral("select reference from clienttran")).toString(), QStringLiteral("A1"));
        EXPECT_TRUE(auditNotes().isEmpty());
    }
    // Put right, it is saved as ever.
    db().execute(QStringLiteral("update payment set bbaccountid = ?"), {a12});
    EXPECT_TRUE(edit([&](QDialog& d) { type(d, "txtReference", QStringLiteral("B2")); }));
    EXPECT_EQ(db().scalar(QStringLiteral("select reference from clienttran")).toString(), QStringLiteral("B2"));
}

TEST_F(PaymentEditTest, ReferenceAndAccountChangesAreAuditedAndTheLedgerFollowsTheReference)
{
    // Each changed field gets its own audit note, and the ledger row takes the new reference.
    EXPECT_TRUE(edit([&](QDialog& d) {
        type(d, "txtReference", QStringLiteral("B2"));
        chooseAccount(d, a15);
    }));
    EXPECT_EQ(auditNotes(), QStringList({QStringLiteral("Ref changed from 'A1' to 'B2' (Payment ID %1 changed.)").arg(payment),
                                         QStringLiteral("Account ID changed from %1 to %2 (Payment ID %3 changed.)")
                                             .arg(a12)
                                             .arg(a15)
                                             .arg(payment)}));
    EXPECT_EQ(db().scalar(QStringLiteral("select reference from clienttran")).toString(), QStringLiteral("B2"));
    EXPECT_EQ(db().scalar(QStringLiteral("select bbaccountid from payment")).toInt(), a15);

    // Starting from an empty reference and no account, the notes leave the old value blank.
    db().execute(QStringLiteral("update payment set reference = '', bbaccountid = 0"));
    EXPECT_TRUE(edit([&](QDialog& d) {
        type(d, "txtReference", QStringLiteral("C3"));
        chooseAccount(d, a12);
    }));
    EXPECT_EQ(auditNotes().mid(2), QStringList({QStringLiteral("Ref changed  to 'C3' (Payment ID %1 changed.)").arg(payment),
                                                QStringLiteral("Account ID changed  to %1 (Payment ID %2 changed.)")
                                                    .arg(a12)
                                                    .arg(payment)}));
}

TEST_F(PaymentEditTest, APaymentOnAClosedAccountKeepsItUnlessTheUserMovesIt)
{
    // A payment on a closed account keeps that account when only the reference changes.
    db().execute(QStringLiteral("update account set status = 'C' where bbaccountid = ?"), {a12});
    QString shown;
    EXPECT_TRUE(edit([&](QDialog& d) {
        shown = child<QComboBox>(d, "cboAccount")->currentText();
        type(d, "txtReference", QStringLiteral("B2"));
    }));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("A/C ID %1 (June)").arg(a12)));
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" - closed")));
    EXPECT_EQ(db().scalar(QStringLiteral("select bbaccountid from payment")).toInt(), a12);
    EXPECT_EQ(auditNotes().size(), 1);
    // Choosing key 0 leaves the payment unallocated, and this is audited as a move to account 0.
    EXPECT_TRUE(edit([&](QDialog& d) { chooseAccount(d, 0); }));
    EXPECT_EQ(auditNotes().last(),
              QStringLiteral("Account ID changed from %1 to 0 (Payment ID %2 changed.)").arg(a12).arg(payment));
}

TEST_F(PaymentEditTest, AMissingPaymentIsReportedAndNothingIsWritten)
{
    ScriptedUi ui;
    // A payment key that does not exist is reported. The window still opens, and Save writes
    // nothing.
    ui.expectMessage(QStringLiteral("Internal error. No payment found for ID 999"));
    ui.expectModal(QStringLiteral("dlgPaymentTranEdit"), [&](QDialog& d) {
        type(d, "txtReference", QStringLiteral("X"));
        click(d, "cmdSave");
        return d.result();
    });
    PaymentTranEdit editor;
    editor.initialise(main, ann, 999);
    EXPECT_FALSE(editor.dataChanged());
    EXPECT_EQ(count(QStringLiteral("select count(*) from payment")), 1);
    // The message title carries the missing key.
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("No Payment 999"));
}

class ViewerTest : public DeskTest {
protected:
    // Writes an invoice for client 1, one line with VAT code 1 for each date, quantity and price
    // given.
    void addInvoice(qint32 number, qint32 accountID, const QList<std::tuple<QDate, double, double>>& items)
    {
        Invoice invoice;
        invoice.InvoiceNo = number;
        invoice.BBAccountID = accountID;
        invoice.BBClientID = 1;
        for (const auto& [date, qty, price] : items) {
            InvoiceItem item;
            item.ItemDate = date.startOfDay();
            item.Description = QStringLiteral("Line");
            item.Qty = qty;
            item.Price = price;
            item.VatCode = 1;
            invoice.addItem(item);
        }
        invoice.update(db());
    }
};

TEST_F(ViewerTest, QuantitiesRoundToOneDecimalAndTheTotalAddsUnroundedLines)
{
    // Quantity text rounds halves to the even tenth on the decimal value: 1.25 to 1.2, 1.35 to
    // 1.4, 0.05 to 0.
    const std::pair<double, const char*> qtys[] = {{1.25, "1.2"}, {1.35, "1.4"}, {2, "2"}, {1.5, "1.5"}, {0.05, "0"}};
    for (const auto& [qty, text] : qtys)
        EXPECT_EQ(invoiceQtyText(qty), QLatin1String(text)) << qty;
    // Three lines of 0.004 each show 0.00, but their unrounded sum of 0.012 makes the total 0.01.
    addInvoice(7, 3, {{QDate(2024, 3, 2), 1, 0.004}, {QDate(2024, 1, 10), 1, 0.004}, {QDate(2024, 3, 2), 1, 0.004}});
    addInvoice(8, 3, {{QDate(2024, 1, 1), 1.25, 10}});
    InvoiceItemsView view = invoiceItemsView(db(), 7);
    ASSERT_EQ(view.rows.size(), 3);
    // By day, then in the order stored.
    EXPECT_EQ(view.rows[0][1], shortDateText(QDate(2024, 1, 10)));
    // Column 0 holds the item key, so the two lines on the same day keep the order in which they
    // were stored.
    EXPECT_LT(view.rows[1][0].toInt(), view.rows[2][0].toInt());
    for (const QStringList& row : view.rows)
        EXPECT_EQ(row[5], formatAmount(0));
    ASSERT_TRUE(view.total);
    EXPECT_EQ(formatAmount(*view.total), formatAmount(0.01));
    view = invoiceItemsView(db(), 8);
    // The line amount uses the unrounded quantity: 1.25 × 10 = 12.50, though 1.2 is shown.
    EXPECT_EQ(view.rows[0].mid(3), QStringList({"1.2", formatAmount(10), formatAmount(12.5)}));
    // An unknown invoice number gives no rows rather than failing.
    EXPECT_TRUE(invoiceItemsView(db(), 99).rows.isEmpty());

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgInvoiceView"), [&](QDialog& d) {
        EXPECT_EQ(child<QTableWidget>(d, "gdInvoice")->rowCount(), 3);
        EXPECT_EQ(child<QLabel>(d, "lblInvoiceTotal")->text(), formatAmount(0.01));
        return int(QDialog::Rejected);
    });
    // wireProgram connects the client hooks, so invoiceView opens the viewer window on invoice 7.
    wireProgram();
    clientHooks().invoiceView(main, 7);
}

TEST_F(ViewerTest, TheCreditNoteIsMadeOnTheInvoicesOwnAccount)
{
    const qint32 ann = addClient(QStringLiteral("Ann"));
    // The invoice's account is closed, and the lookup below must still find it.
    const qint32 account = addAccount(ann, QStringLiteral("C"));
    addInvoice(21, account, {{QDate(2024, 1, 1), 1, 100}});
    CreditNote note;
    note.CreditNoteNo = 4;
    note.InvoiceNo = 21;
    note.update(db());
    addTran(ann, QDate(2024, 1, 14), QStringLiteral("CRN"), 4, -100);
    addTran(ann, QDate(2024, 1, 14), QStringLiteral("CRN"), 5, -20);  // typed by hand: no credit note
    Account made;
    // creditNoteAccount follows the credit note to its invoice and returns that invoice's account.
    ASSERT_TRUE(CreditNoteView::creditNoteAccount(db(), 4, made));
    EXPECT_EQ(made.BBAccountID, account);
    EXPECT_EQ(made.InvoiceTo, ann);
    // The record returned carries the credit note number in InvoiceNo.
    EXPECT_EQ(made.InvoiceNo, 4);

    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Error fetching details for credit note - 5"));
    ui.expectMessage(QStringLiteral("Invalid Credit Note No passed to CreditNoteView - 6"));
    // Credit note 5 has a ledger row but no record, and 6 has neither. Each is reported with its
    // own message.
    CreditNoteView().initialise(main, 5);
    CreditNoteView().initialise(main, 6);
    EXPECT_EQ(ui.messages().at(1).title, QStringLiteral("Invalid ID"));
}

} // namespace
