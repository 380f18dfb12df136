#include "EditorFixture.h"

#include "accounts/AmountBox.h"
#include "accounts/PaymentForm.h"
#include "accounts/Payments.h"
#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "support/EventWait.h"
#include "support/Notation.h"
#include "support/OnScreen.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>

namespace
{

class PaymentWindows : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        smith = addClient(QStringLiteral("Smith"));
        acct = addAccount(smith);
    }
    void TearDown() override
    {
        Notation::putBack();
        EditorTest::TearDown();
    }

    // Opens the payments list and runs body while it is shown.
    void withList(const std::function<void(QDialog&)>& body)
    {
        ui.expectModal(QStringLiteral("dlgPayments"), [&](QDialog& d) {
            body(d);
            return int(QDialog::Rejected);
        });
        Payments list;
        list.initialise(main, fetched(acct));
    }

    // Opens the payment editor on a payment (0: a new one) and runs body in it.
    void withEditor(qint32 paymentID, const std::function<void(QDialog&)>& body)
    {
        ui.expectModal(QStringLiteral("dlgPayment"), [&](QDialog& d) {
            body(d);
            return d.result();
        });
        PaymentForm form;
        form.initialise(main, fetched(acct), paymentID);
    }

    // A new payment's editor made active and its amount clicked into, then
    // body with the amount box; false where the platform activates no window.
    bool inANewAmount(const std::function<void(QDialog&, QLineEdit* amount)>& body)
    {
        bool active = true;
        withEditor(0, [&](QDialog& w) {
            active = activate(w);
            if (!active)
                return;
            auto* amount = namedChild<QLineEdit>(w, "txtAmount");
            QTest::mouseClick(amount, Qt::LeftButton);
            body(w, amount);
        });
        return active;
    }

    QStringList auditNotes()
    {
        QStringList notes;
        for (Recordset rs = db().query(QStringLiteral("select notes from audit order by rowid")); !rs.eof();
             rs.moveNext())
            notes << rs.value(0).toString();
        return notes;
    }

    qint32 smith = 0, acct = 0;
};

TEST_F(PaymentWindows, ListsPaymentsByDateThenKeyWithTheirTotalAsShown)
{
    const qint32 second = addPayment(acct, 9, 100, QStringLiteral("0"), QStringLiteral("BACS"));
    const qint32 first = addPayment(acct, 3, -25, QStringLiteral("7"), QStringLiteral("Refund"));
    const qint32 third = addPayment(acct, 9, 10.004, QStringLiteral("2"));
    const qint32 fourth = addPayment(acct, 9, 10.004, QStringLiteral("4"));
    withList([&](QDialog& w) {
        const QString d3 = shortDateText(QDate(2024, 3, 3));
        const QString d9 = shortDateText(QDate(2024, 3, 9));
        auto* grid = namedChild<QTableWidget>(w, "gdPayment");
        EXPECT_EQ(rows(grid), (QStringList{QStringLiteral("%1|%2|Unknown Type|Refund|-25.00").arg(first).arg(d3),
                                           QStringLiteral("%1|%2|Bank|BACS|100.00").arg(second).arg(d9),
                                           QStringLiteral("%1|%2|Credit Card||10.00").arg(third).arg(d9),
                                           QStringLiteral("%1|%2|Commission||10.00").arg(fourth).arg(d9)}));
        EXPECT_EQ(namedChild<QLabel>(w, "lblTotal")->text(), QStringLiteral("95.00"));
        EXPECT_TRUE(grid->isColumnHidden(0) || grid->columnWidth(0) == 0);
    });
}

TEST_F(PaymentWindows, AnEmptyListShowsZeroAndADoubleClickWithoutARowOpensNothing)
{
    withList([&](QDialog& w) {
        EXPECT_EQ(namedChild<QTableWidget>(w, "gdPayment")->rowCount(), 0);
        EXPECT_EQ(namedChild<QLabel>(w, "lblTotal")->text(), QStringLiteral("0.00"));
        emit namedChild<QTableWidget>(w, "gdPayment")->cellDoubleClicked(-1, 0);
    });
}

TEST_F(PaymentWindows, ANewPaymentStoresItsLedgerRowForTheInvoiceToClientAndAnAuditLine)
{
    withEditor(0, [&](QDialog& w) {
        EXPECT_EQ(namedChild<QDateEdit>(w, "dpPaymentDate")->date(), QDate(2024, 1, 15));
        EXPECT_EQ(namedChild<QComboBox>(w, "cboType")->currentText(), QStringLiteral("Credit Card"));
        namedChild<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("-50"));
        click(w, "cmdSave");
    });
    Payment p;
    ASSERT_TRUE(p.fetch(db(), 1));
    EXPECT_DOUBLE_EQ(p.Amount, -50);
    EXPECT_EQ(p.PaymentType, QStringLiteral("2"));
    EXPECT_EQ(p.BBAccountID, acct);
    ClientTran tran;
    ASSERT_TRUE(tran.fetchByTranNo(db(), QStringLiteral("PMT"), p.BBPaymentID));
    EXPECT_EQ(tran.BBClientID, smith);
    EXPECT_DOUBLE_EQ(tran.Amount, 50);
    EXPECT_EQ(auditNotes(), QStringList{QStringLiteral("New payment added (A/C ID %1)").arg(acct)});
}

// A new payment onto an account whose client another program damaged: its
// ledger row would go to a client nobody read, so Save is refused with the
// damaged-value message naming that value, and nothing is stored.
TEST_F(PaymentWindows, ANewPaymentOntoAnAccountWhoseClientCannotBeReadIsRefused)
{
    db().execute(QStringLiteral("update account set invoiceto = 'abc' where bbaccountid = ?"), {acct});
    withEditor(0, [&](QDialog& w) {
        namedChild<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("-50"));
        ui.expectMessage(QStringLiteral("The value that cannot be read is column InvoiceTo of table account, in the "
                                        "row whose BBAccountID is %1.")
                             .arg(acct));
        click(w, "cmdSave");
        EXPECT_TRUE(ui.done());
        click(w, "cmdCancel");
    });
    EXPECT_EQ(count(QStringLiteral("payment")), 0);
    EXPECT_EQ(count(QStringLiteral("clienttran")), 0);
    EXPECT_EQ(count(QStringLiteral("audit")), 0);
}

TEST_F(PaymentWindows, AZeroOrNonNumericAmountIsRefusedAndNothingSaved)
{
    for (const QString& typed : {QString(), QStringLiteral("0"), QStringLiteral("abc")}) {
        withEditor(0, [&](QDialog& w) {
            namedChild<QLineEdit>(w, "txtAmount")->setText(typed);
            ui.expectMessage(QStringLiteral("Please type in an amount."));
            click(w, "cmdSave");
            EXPECT_EQ(namedChild<QLineEdit>(w, "txtAmount")->text(), QStringLiteral("0.00"));
            click(w, "cmdCancel");
        });
    }
    EXPECT_EQ(count(QStringLiteral("payment")), 0);
    EXPECT_EQ(count(QStringLiteral("audit")), 0);
}

TEST_F(PaymentWindows, TheAmountItWritesOnLeavingIsTheAmountSaveStoresWhicheverNotationTheSystemWrites)
{
    // Written and read in the program's language; what is no plain decimal
    // number in it becomes 0.00, which Save refuses.
    const Notation::BoxCase cases[] = {
        {1033, "de_DE", "50", "50.00", nullptr},
        {1033, "de_DE", "0,850", "0.00", "Please type in an amount."},
        {1033, "de_DE", "1e3", "0.00", "Please type in an amount."},
        {3082, "en_US", "50", "50,00", nullptr},
        {3082, "en_US", "0.850", "0,85", nullptr},
        {3082, "en_US", "1.234,5", "1234,50", nullptr},
        {3082, "en_US", "inf", "0,00", "Escriba un importe."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Notation::use(c.language, c.system, c.typed));
        withEditor(0, [&](QDialog& w) {
            namedChild<QLineEdit>(w, "txtAmount")->setText(QString::fromLatin1(c.typed));
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(namedChild<QLineEdit>(w, "txtAmount"), &out);
            EXPECT_EQ(namedChild<QLineEdit>(w, "txtAmount")->text(), QString::fromLatin1(c.shown));
            if (c.refusal)
                ui.expectMessage(QString::fromUtf8(c.refusal));
            click(w, "cmdSave");
            if (c.refusal)
                click(w, "cmdCancel");
        });
    }
    QList<double> stored;
    for (Recordset rs = db().query(QStringLiteral("select amount from payment order by bbpaymentid")); !rs.eof();
         rs.moveNext())
        stored << rs.getDouble(QStringLiteral("amount"));
    EXPECT_EQ(stored, (QList<double>{50, 50, 0.85, 1234.5}));

    // A stored payment shows its amount in the same notation, and saving its
    // reference leaves the amount as it was.
    withEditor(1, [&](QDialog& w) {
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtAmount")->text(), QStringLiteral("50,00"));
        click(w, "cmdSave");
    });
    Payment first;
    first.fetch(db(), 1);
    EXPECT_DOUBLE_EQ(first.Amount, 50);
}

// A figure typed with a third decimal is stored as the box shows it once
// left, whether Save follows leaving the box or is taken with the focus
// still in it; one that shows as 0.00 is refused as no amount.
TEST_F(PaymentWindows, AnAmountTypedWithAThirdDecimalIsStoredAsShownAndRefusedWhenItShowsZero)
{
    QList<double> expected;
    for (const Notation::ThirdDecimal& c : Notation::thirdDecimals) {
        for (const bool leaveFirst : {true, false}) {
            SCOPED_TRACE(Notation::use(c.language, c.system, c.typed)
                         + (leaveFirst ? ", left" : ", saved in the box"));
            withEditor(0, [&](QDialog& w) {
                auto* amount = namedChild<QLineEdit>(w, "txtAmount");
                amount->setText(QString::fromLatin1(c.typed));
                if (leaveFirst) {
                    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                    QApplication::sendEvent(amount, &out);
                    EXPECT_EQ(amount->text(), QLatin1String(c.shown));
                }
                if (c.stored == 0)
                    ui.expectMessage(c.language == 1033 ? QStringLiteral("Please type in an amount.")
                                                        : QStringLiteral("Escriba un importe."));
                click(w, "cmdSave");
                EXPECT_EQ(amount->text(), QLatin1String(c.shown));
                if (c.stored == 0)
                    click(w, "cmdCancel");
            });
            if (c.stored != 0)
                expected << c.stored;
        }
    }
    QList<double> stored;
    for (Recordset rs = db().query(QStringLiteral("select amount from payment order by bbpaymentid")); !rs.eof();
         rs.moveNext())
        stored << rs.getDouble(QStringLiteral("amount"));
    EXPECT_EQ(stored, expected);
}

TEST_F(PaymentWindows, AChangedReferenceReachesTheLedgerRowWithItsAuditNote)
{
    Payment p;
    p.BBAccountID = acct;
    p.PaymentType = QStringLiteral("1");
    p.PaymentDate = day(4);
    p.Amount = 80;
    p.Reference = QStringLiteral("A1");
    p.update(db());
    p.addClientTran(db(), smith);
    withEditor(p.BBPaymentID, [&](QDialog& w) {
        EXPECT_FALSE(namedChild<QLineEdit>(w, "txtAmount")->isEnabled());
        EXPECT_FALSE(namedChild<QComboBox>(w, "cboType")->isEnabled());
        EXPECT_FALSE(namedChild<QDateEdit>(w, "dpPaymentDate")->isEnabled());
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtAmount")->text(), QStringLiteral("80.00"));
        EXPECT_EQ(namedChild<QComboBox>(w, "cboType")->currentIndex(), 1);
        namedChild<QLineEdit>(w, "txtReference")->setText(QStringLiteral("B2"));
        click(w, "cmdSave");
    });
    withEditor(p.BBPaymentID, [&](QDialog& w) { click(w, "cmdSave"); });
    Payment stored;
    stored.fetch(db(), p.BBPaymentID);
    EXPECT_EQ(stored.Reference, QStringLiteral("B2"));
    EXPECT_DOUBLE_EQ(stored.Amount, 80);
    ClientTran tran;
    tran.fetchByTranNo(db(), QStringLiteral("PMT"), p.BBPaymentID);
    EXPECT_EQ(tran.Reference, QStringLiteral("B2"));
    EXPECT_DOUBLE_EQ(tran.Amount, -80);
    EXPECT_EQ(auditNotes(),
              QStringList{QStringLiteral("Payment change for A/C %1 (Old Ref: 'A1' changed to 'B2')").arg(acct)});
}

// A payment the service sent may be larger than a person may type; its
// reference can still be changed, and the amount stays as it was.
TEST_F(PaymentWindows, APaymentPastWhatCanBeTypedKeepsItsAmountWhenItsReferenceChanges)
{
    Payment p;
    p.BBAccountID = acct;
    p.PaymentType = QStringLiteral("1");
    p.PaymentDate = day(4);
    p.Amount = 2.5e15;
    p.update(db());
    p.addClientTran(db(), smith);
    withEditor(p.BBPaymentID, [&](QDialog& w) {
        namedChild<QLineEdit>(w, "txtReference")->setText(QStringLiteral("B2"));
        click(w, "cmdSave");
    });
    Payment stored;
    stored.fetch(db(), p.BBPaymentID);
    EXPECT_EQ(stored.Reference, QStringLiteral("B2"));
    EXPECT_EQ(stored.Amount, 2.5e15);
}

TEST_F(PaymentWindows, APaymentWithoutItsLedgerRowIsSavedAndReportedAndAMissingOneOpensEmpty)
{
    const qint32 key = addPayment(acct, 4, 30, QStringLiteral("9"), QStringLiteral("old"));
    withEditor(key, [&](QDialog& w) {
        // A code without an entry selects none and stays as stored.
        EXPECT_EQ(namedChild<QComboBox>(w, "cboType")->currentIndex(), -1);
        namedChild<QLineEdit>(w, "txtReference")->setText(QStringLiteral("new"));
        ui.expectMessage(QStringLiteral("Invalid BBPaymentID offered in getClientTran: %1").arg(key));
        click(w, "cmdSave");
    });
    Payment stored;
    stored.fetch(db(), key);
    EXPECT_EQ(stored.Reference, QStringLiteral("new"));
    EXPECT_EQ(stored.PaymentType, QStringLiteral("9"));

    ui.expectMessage(QStringLiteral("Internal error. No payment found for ID 999"));
    withEditor(999, [&](QDialog& w) {
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtAmount")->text(), QString());
        click(w, "cmdSave");
    });
    EXPECT_EQ(count(QStringLiteral("payment")), 1);
}

// A payment another program stored as 0.004 shows 0.00, and the amount check
// reads what the box shows: Save neither fails nor stores the new reference.
TEST_F(PaymentWindows, AStoredAmountThatShowsZeroDoesNotPassTheAmountCheck)
{
    const qint32 key = addPayment(acct, 4, 0.004, QStringLiteral("1"), QStringLiteral("old"));
    withEditor(key, [&](QDialog& w) {
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtAmount")->text(), QStringLiteral("0.00"));
        namedChild<QLineEdit>(w, "txtReference")->setText(QStringLiteral("new"));
        ui.expectMessage(QStringLiteral("Please type in an amount."));
        click(w, "cmdSave");
        EXPECT_EQ(w.result(), int(QDialog::Rejected));
        click(w, "cmdCancel");
    });
    EXPECT_EQ(db().scalar(QStringLiteral("select reference from payment where bbpaymentid = ?"), {key}),
              QVariant(QStringLiteral("old")));
    EXPECT_TRUE(auditNotes().isEmpty());
}

// A payment whose amount, date or online values another program damaged
// opens with a shown value empty, after a box naming it; its reference, all
// a save writes, is still saved, to the payment and its ledger row, and the
// damaged value is left as stored.
TEST_F(PaymentWindows, APaymentWithADamagedValueOpensNamingItAndSavesItsReference)
{
    struct Case {
        const char* column;
        QVariant stored;
        const char* named; // nullptr: a value the editor does not show
    } const cases[] = {
        {"amount", QStringLiteral(""), "Amount"},
        {"amount", QStringLiteral("abc"), "Amount"},
        {"amount", QStringLiteral("1e999"), "Amount"},
        {"amount", QByteArray("\x01"), "Amount"},
        {"paymentdate", QStringLiteral("soon"), "Date"},
        {"paymentid", QStringLiteral("abc"), nullptr},
        {"createdate", QStringLiteral("2024-13-45 00:00:00"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString() + " in " + c.column);
        const qint32 key = addPayment(acct, 4, 30, QStringLiteral("1"), QStringLiteral("old"));
        addTran(smith, 4, QStringLiteral("PMT"), key, -30, QStringLiteral("old"));
        db().execute(QStringLiteral("update payment set %1 = ? where bbpaymentid = ?").arg(QLatin1String(c.column)),
                     {c.stored, key});
        const auto damaged = [&] {
            return db().scalar(QStringLiteral("select quote(%1) from payment where bbpaymentid = ?")
                                   .arg(QLatin1String(c.column)),
                               {key});
        };
        const QVariant before = damaged();
        if (c.named)
            ui.expectMessage(QStringLiteral("its reference, all that is saved here, can still be changed"));
        withEditor(key, [&](QDialog& w) {
            EXPECT_EQ(namedChild<QLineEdit>(w, "txtReference")->text(), QStringLiteral("old"));
            EXPECT_EQ(namedChild<QComboBox>(w, "cboType")->currentIndex(), 1);
            EXPECT_EQ(namedChild<QLineEdit>(w, "txtAmount")->text().isEmpty(), c.named && QLatin1String(c.named) == "Amount");
            EXPECT_EQ(namedChild<QDateEdit>(w, "dpPaymentDate")->text().trimmed().isEmpty(),
                      c.named && QLatin1String(c.named) == "Date");
            EXPECT_TRUE(namedChild<QPushButton>(w, "cmdSave")->isEnabled());
            namedChild<QLineEdit>(w, "txtReference")->setText(QStringLiteral("new"));
            click(w, "cmdSave");
            EXPECT_EQ(w.result(), int(QDialog::Accepted));
        });
        if (c.named) {
            ASSERT_FALSE(ui.messages().empty());
            EXPECT_TRUE(ui.messages().back().text.endsWith(QStringLiteral("\n\n") + QLatin1String(c.named)))
                << ui.messages().back().text.toStdString();
        }
        EXPECT_EQ(db().scalar(QStringLiteral("select reference from payment where bbpaymentid = ?"), {key}),
                  QVariant(QStringLiteral("new")));
        EXPECT_EQ(db().scalar(QStringLiteral("select reference from clienttran where tranno = ?"), {key}),
                  QVariant(QStringLiteral("new")));
        EXPECT_EQ(damaged(), before);
        db().execute(QStringLiteral("delete from payment"));
        db().execute(QStringLiteral("delete from clienttran"));
    }
}

// A reference another program damaged is shown empty and named; the reference
// typed in its place is saved, to the payment and its ledger row, which mends
// it (it is no change made on another PC).
TEST_F(PaymentWindows, AReferenceThatCannotBeReadIsMendedByTheOneTyped)
{
    for (const QVariant& stored : {QVariant(QByteArray("\x00\x01", 2)), QVariant(QByteArray("\xff\xfe", 2))}) {
        SCOPED_TRACE(stored.toByteArray().toHex().toStdString());
        const qint32 key = addPayment(acct, 4, 30, QStringLiteral("1"), QStringLiteral("old"));
        addTran(smith, 4, QStringLiteral("PMT"), key, -30, QStringLiteral("old"));
        db().execute(QStringLiteral("update payment set reference = ? where bbpaymentid = ?"), {stored, key});
        ui.expectMessage(QStringLiteral("its reference, all that is saved here, can still be changed"));
        withEditor(key, [&](QDialog& w) {
            EXPECT_TRUE(namedChild<QLineEdit>(w, "txtReference")->text().isEmpty());
            namedChild<QLineEdit>(w, "txtReference")->setText(QStringLiteral("mended"));
            click(w, "cmdSave");
            EXPECT_EQ(w.result(), int(QDialog::Accepted));
        });
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(db().scalar(QStringLiteral("select reference from payment where bbpaymentid = ?"), {key}),
                  QVariant(QStringLiteral("mended")));
        EXPECT_EQ(db().scalar(QStringLiteral("select reference from clienttran where tranno = ?"), {key}),
                  QVariant(QStringLiteral("mended")));
        db().execute(QStringLiteral("delete from payment"));
        db().execute(QStringLiteral("delete from clienttran"));
    }
}

// The payment's ledger row takes the new reference alone: an amount or VAT of
// that row another program damaged keeps nothing from being saved and is
// left as stored.
TEST_F(PaymentWindows, ALedgerRowWithADamagedValueTakesTheReferenceAlone)
{
    for (const char* column : {"amount", "vat"}) {
        for (const QVariant& stored : {QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("1e999"))}) {
            SCOPED_TRACE(std::string(column) + " " + stored.toString().toStdString());
            const qint32 key = addPayment(acct, 4, 30, QStringLiteral("1"), QStringLiteral("old"));
            addTran(smith, 4, QStringLiteral("PMT"), key, -30, QStringLiteral("old"));
            db().execute(QStringLiteral("update clienttran set %1 = ? where tranno = ?").arg(QLatin1String(column)),
                         {stored, key});
            const QVariant before =
                db().scalar(QStringLiteral("select quote(%1) from clienttran where tranno = ?").arg(QLatin1String(column)),
                            {key});
            withEditor(key, [&](QDialog& w) {
                namedChild<QLineEdit>(w, "txtReference")->setText(QStringLiteral("new"));
                click(w, "cmdSave");
                EXPECT_EQ(w.result(), int(QDialog::Accepted));
            });
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(db().scalar(QStringLiteral("select reference from clienttran where tranno = ?"), {key}),
                      QVariant(QStringLiteral("new")));
            EXPECT_EQ(db().scalar(QStringLiteral("select quote(%1) from clienttran where tranno = ?")
                                      .arg(QLatin1String(column)),
                                  {key}),
                      before);
            db().execute(QStringLiteral("delete from payment"));
            db().execute(QStringLiteral("delete from clienttran"));
        }
    }
}

TEST_F(PaymentWindows, TheAmountBoxTakesOnlyNumbersAndRewritesItsTextOnLeaving)
{
    QLineEdit box;
    AmountBox::install(&box);
    for (const QChar ch : QStringLiteral("-12a3.5x")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&box, &press);
    }
    EXPECT_EQ(box.text(), QStringLiteral("-123.5"));
    for (const auto& [typed, shown] : {std::pair{"1234.5", "1234.50"}, std::pair{"abc", "0.00"}}) {
        box.setText(QString::fromLatin1(typed));
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(&box, &leave);
        EXPECT_EQ(box.text(), QLatin1String(shown)) << typed;
    }
}

// Save by its key with no amount: once told, the person is back in the amount
// box with its figure selected, so the amount typed next replaces the 0.00
// rather than following it.
TEST_F(PaymentWindows, AnAmountAskedForIsTypedOverTheFigureShown)
{
    const bool active = inANewAmount([&](QDialog& w, QLineEdit* amount) {
        ui.expectMessage(QStringLiteral("Please type in an amount."));
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(runEventsUntil([&] { return ui.messages().size() == 1; }, 1000));
        ASSERT_EQ(QApplication::focusWidget(), amount);
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("50"));
        EXPECT_EQ(amount->text(), QStringLiteral("50"));
        click(w, "cmdCancel");
    });
    if (!active)
        GTEST_SKIP() << "this platform does not activate windows";
}

// The amount box follows the one rule of count and amount boxes: entered by
// Tab or by a click from another box its figure is selected, so the amount
// typed replaces it; a further click leaves the cursor where it lands.
TEST_F(PaymentWindows, TheAmountIsSelectedAsItIsEnteredAndAFurtherClickPlacesTheCursor)
{
    QWidget window;
    auto* reference = new QLineEdit(&window);
    auto* box = new QLineEdit(&window);
    box->move(0, 40);
    AmountBox::install(box);
    box->setText(QStringLiteral("15"));
    window.show();
    if (!activate(window))
        GTEST_SKIP() << "this platform does not activate windows";
    reference->setFocus();
    QTest::keyClick(reference, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->selectedText(), QStringLiteral("15"));
    reference->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, whereAClickPutsTheCursor(*box, 1));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClicks(box, QStringLiteral("24"));
    EXPECT_EQ(box->text(), QStringLiteral("24"));  // not 1524.00: 15.00 once left, selected
    QTest::mouseClick(box, Qt::LeftButton, {}, whereAClickPutsTheCursor(*box, 1));
    QTest::keyClicks(box, QStringLiteral("0"));
    EXPECT_EQ(box->text(), QStringLiteral("204"));
}

// A right click into the amount from the reference enters it and selects its
// figure, and Paste from the box's own menu replaces it, in either language:
// the menu taking the focus is no leaving of the box. Before, the menu
// opening rewrote the figure, which dropped its selection, so the paste
// followed it: 15.0025.5, which no amount reads, and Save asked for one.
TEST_F(PaymentWindows, APasteFromTheMenuOfARightClickReplacesTheAmount)
{
    const struct {
        int language;
        const char* typed;
        const char* pasted;
        const char* paste;  // the menu's item
    } cases[] = {{1033, "15", "25.5", "&Paste"}, {3082, "15", "25,5", "&Pegar"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Notation::use(c.language, "en_US");
        bool chosen = false;
        const bool active = inANewAmount([&](QDialog& w, QLineEdit* amount) {
            QTest::keyClicks(amount, QString::fromLatin1(c.typed));
            QTest::mouseClick(namedChild<QLineEdit>(w, "txtReference"), Qt::LeftButton);
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            chosen = chooseFromContextMenu(*amount, whereAClickPutsTheCursor(*amount, 1), QString::fromUtf8(c.paste));
            QTest::mouseClick(namedChild<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        });
        if (!active)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_TRUE(chosen);
        EXPECT_EQ(db().scalar(QStringLiteral("select amount from payment")).toDouble(), 25.5);
        db().execute(QStringLiteral("delete from payment"));
        db().execute(QStringLiteral("delete from clienttran"));
    }
}

} // namespace

namespace {

TEST_F(PaymentWindows, CaptionsFollowAChangeOfLanguageWhileOpen)
{
    withList([&](QDialog& w) {
        EXPECT_EQ(namedChild<QPushButton>(w, "cmdAddPayment")->text(), QStringLiteral("&Add Payment"));
        LanguageNotifier::instance().notify(3082, languageName(3082));
        EXPECT_EQ(namedChild<QPushButton>(w, "cmdAddPayment")->text(), QStringLiteral("&Añadir pago"));
        EXPECT_EQ(namedChild<QLabel>(w, "lblTotalPayments")->text(), QStringLiteral("Total pagos:"));
        // No Spanish text for the tip: the English one stays.
        EXPECT_EQ(namedChild<QTableWidget>(w, "gdPayment")->toolTip(),
                  QStringLiteral("Double-click to change reference"));
        LanguageNotifier::instance().notify(1033, languageName(1033));
        EXPECT_EQ(namedChild<QPushButton>(w, "cmdExit")->text(), QStringLiteral("&Exit"));
    });
}

} // namespace
