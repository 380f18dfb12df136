// The documents an account gives, refused over a value another program
// damaged in the file: each says so with the one damaged-value message, in the
// chosen language, naming the value's column, table and row; the engine's own
// words come only as technical detail.
#include "DeskFixture.h"

#include "accounts/AccountForm.h"
#include "accounts/ClientStatement.h"
#include "accounts/InvoiceView.h"
#include "app/MlStringModule.h"
#include "platform/Guarded.h"
#include "records/CreditNote.h"
#include "records/Invoice.h"
#include "support/DamagedValue.h"

#include <QLineEdit>

namespace
{

class DamagedDocumentsTest : public DeskTest
{
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        smith = addClient(QStringLiteral("Smith"));
        account = addAccount(smith);
        addGuest(addBooking(smith, account), smith);
    }
    void TearDown() override { changeLanguage(1033, QString()); }

    QString place(const char* column, const char* table, const char* keyColumn, qint32 key) const
    {
        return getString(66020, QString())
            .arg(QLatin1String(column), QLatin1String(table), QLatin1String(keyColumn))
            .arg(key);
    }

    // The account's booking, given a night at 80 in a room of its own.
    qint32 bookingWithANight()
    {
        const qint32 booking = db().scalar(QStringLiteral("select bbbookingid from booking")).toInt();
        db().execute(QStringLiteral("insert or ignore into room (bbroomid, bbrtid, roomname, orderby) "
                                    "values (1, 1, 'Sea View', 1)"));
        db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                    "values ('2024-01-10 00:00:00', ?, 1, 80)"),
                     {booking});
        return booking;
    }

    // Runs what a button of the desk runs, its error told as the program tells it.
    static void press(const std::function<void()>& action) { guarded(action)(); }

    qint32 smith = 0;
    qint32 account = 0;
};

// The credit note re-made from the ledger over its invoice's amount, and the
// client's statement over a ledger row's amount, in English and in Spanish.
TEST_F(DamagedDocumentsTest, ACreditNoteFromTheLedgerAndAStatementTellTheDamagedValue)
{
    Invoice invoice;
    invoice.InvoiceNo = 17;
    invoice.BBClientID = smith;
    invoice.BBAccountID = account;
    invoice.Amount = 100;
    invoice.update(db());
    CreditNote note;
    note.CreditNoteNo = 1;
    note.InvoiceNo = 17;
    note.update(db());
    addTran(smith, QDate(2024, 1, 20), QStringLiteral("INV"), 17, 100);
    const qint32 damagedRow = addTran(smith, QDate(2024, 1, 21), QStringLiteral("JNL"), 0, 5);
    addTran(smith, QDate(2024, 1, 22), QStringLiteral("CRN"), 1, -100);
    db().execute(QStringLiteral("update invoice set amount = 'abc'"));
    db().execute(QStringLiteral("update clienttran set amount = '' where bbclienttranid = ?"), {damagedRow});
    for (const int language : {1033, 3082}) {
        changeLanguage(language, QString());
        ScriptedUi ui;
        const QString invoiceAmount = place("Amount", "invoice", "BBInvoiceID", invoice.BBInvoiceID);
        ui.expectMessage(invoiceAmount);
        press([&] { CreditNoteView().initialise(main, 1); });
        const QString ledgerAmount = place("Amount", "clienttran", "BBClientTranID", damagedRow);
        ui.expectMessage(ledgerAmount);
        press([&] { ClientStatement().initialise(db(), smith); });
        ASSERT_TRUE(ui.done());
        expectDamagedValueMessage(ui.messages().at(0).text, invoiceAmount);
        expectDamagedValueMessage(ui.messages().at(1).text, ledgerAmount);
    }
}

// A pro forma over a payment's amount or a night's rate that cannot be read
// (a text, or an infinity SQLite keeps for "1e999"): the editor named its row
// on opening; the document then stops with the message naming the value (a
// night by its booking, as the rates of a booking's nights are averaged), and
// neither the account nor the counter keeps a number for it.
TEST_F(DamagedDocumentsTest, AProFormaOverAPaymentOrANightThatCannotBeReadTellsTheDamagedValue)
{
    const qint32 booking = bookingWithANight();
    const qint32 payment = addPayment(account, 30, QStringLiteral("deposit"));
    struct Case {
        const char* damage;
        qint32 key;
        QString named;
        QString place;
    };
    const Case cases[] = {
        {"update payment set amount = 'abc' where bbpaymentid = ?", payment, QStringLiteral("Payment ID %1").arg(payment),
         place("Amount", "payment", "BBPaymentID", payment)},
        {"update dailyrate set roomrate = 'abc' where bbbookingid = ?", booking, QStringLiteral("The nightly rates of booking %1").arg(booking),
         place("RoomRate", "dailyrate", "BBBookingID", booking)},
        {"update dailyrate set roomrate = '1e999' where bbbookingid = ?", booking, QStringLiteral("The nightly rates of booking %1").arg(booking),
         place("RoomRate", "dailyrate", "BBBookingID", booking)},
    };
    const QString numbers = QStringLiteral("select (select quote(proformano) from account where bbaccountid = ?) || "
                                           "'/' || (select ifnull(max(quote(lastnumber)), 'none') from trantype "
                                           "where trantype = 'PRO')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        db().execute(QStringLiteral("update payment set amount = 30"));
        db().execute(QStringLiteral("update dailyrate set roomrate = 80"));
        db().execute(QStringLiteral("update account set proformano = 0"));
        db().execute(QLatin1String(c.damage), {c.key});
        const QVariant before = db().scalar(numbers, {account});
        ScriptedUi ui;
        ui.expectMessage(c.named);
        ui.expectModal(QStringLiteral("dlgAccount"), [&](QDialog& d) {
            if (count(QStringLiteral("select count(*) from trantype where trantype = 'PRO' and lastnumber > 0")) == 0)
                ui.expectInput(QStringLiteral("What number would you like to start"), QStringLiteral("1"));
            ui.expectMessage(c.place);
            click(d, "cmdProforma");
            return int(QDialog::Rejected);
        });
        showAccountForm(main, account);
        ASSERT_TRUE(ui.done());
        expectDamagedValueMessage(ui.messages().back().text, c.place);
        EXPECT_EQ(db().scalar(numbers, {account}).toString(), before.toString());
    }
}

// An invoice over a night's rate that cannot be read (a text, or an infinity
// SQLite keeps for "1e999"): the message names the value by its booking, and
// nothing is stored, no number, no invoice, the account still open.
TEST_F(DamagedDocumentsTest, AnInvoiceOverANightThatCannotBeReadTellsTheDamagedValueAndStoresNothing)
{
    const qint32 booking = bookingWithANight();
    const QString stored = QStringLiteral("select (select quote(invoiceno) || status from account where bbaccountid "
                                          "= ?) || '/' || (select count(*) from invoice) || '/' || (select "
                                          "ifnull(max(quote(lastnumber)), 'none') from trantype where trantype = "
                                          "'INV')");
    const QString rate = place("RoomRate", "dailyrate", "BBBookingID", booking);
    for (const char* damaged : {"'abc'", "'1e999'"}) {
        SCOPED_TRACE(damaged);
        db().execute(QStringLiteral("update dailyrate set roomrate = %1").arg(QLatin1String(damaged)));
        const QString before = db().scalar(stored, {account}).toString();
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("The nightly rates of booking %1").arg(booking));
        ui.expectModal(QStringLiteral("dlgAccount"), [&](QDialog& d) {
            ui.expectMessage(QStringLiteral("Are you sure you want to generate an invoice?"), MsgAnswer::Yes);
            if (count(QStringLiteral("select count(*) from trantype where trantype = 'INV' and lastnumber > 0")) == 0)
                ui.expectInput(QStringLiteral("What number would you like to start"), QStringLiteral("1"));
            ui.expectMessage(rate);
            click(d, "cmdInvoice");
            return int(QDialog::Rejected);
        });
        showAccountForm(main, account);
        ASSERT_TRUE(ui.done());
        expectDamagedValueMessage(ui.messages().back().text, rate);
        EXPECT_EQ(db().scalar(stored, {account}).toString(), before);
    }
}

} // namespace
