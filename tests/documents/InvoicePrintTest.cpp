#include "DocumentFixture.h"

#include "accounts/AccountIssue.h"
#include "accounts/InvoiceView.h"
#include "accounts/PaymentLedger.h"
#include "app/Config.h"
#include "documents/InvoicePrint.h"
#include "platform/OoxmlPackage.h"
#include "platform/ProgramFolder.h"
#include "platform/XlsxTemplate.h"
#include "records/Account.h"
#include "records/ClientTran.h"
#include "records/Invoice.h"
#include "records/Payment.h"
#include "support/EventWait.h"
#include "support/StandInOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace
{

class InvoiceWorkbook : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        for (int room = 1; room <= 4; ++room)
            addRoom(room, QStringLiteral("Room %1").arg(room), room);
        // A company whose name looks like a formula, and a phone with a leading zero.
        holder = addClient(QString(), QString(), QString(), QStringLiteral("=2+3"), QStringLiteral("0821234567"),
                           QStringLiteral("accounts@example.com"));
        db().execute(QStringLiteral("update client set Add1 = '1 Long Road' where BBClientID = ?"), {holder});
        account.fetch(db(), addAccount(holder, 123, 45, QStringLiteral("REF-9")));
    }

    // Four rooms of two nights at 100, three extras (80.50), two payments (580.50).
    void fillAccount()
    {
        const QDate from(2024, 3, 5);
        const qint32 bk = addBooking(holder, from, from.addDays(2), account.BBAccountID, 500);
        QList<qint32> guests;
        for (int room = 1; room <= 4; ++room)
            guests << addGuest(bk, room, holder, 2, 0, from, {100, 100});
        addStock(1, QStringLiteral("Dinner"));
        addExtra(guests[0], from, 2, 30, 1, account.BBAccountID);
        addExtra(guests[0], from.addDays(1), 1, 15.5, 1, account.BBAccountID);
        addExtra(guests[1], from.addDays(1), 0.5, 10, 1, account.BBAccountID);
        addPayment(account.BBAccountID, QDate(2024, 3, 1), 500, QStringLiteral("EFT"));
        addPayment(account.BBAccountID, QDate(2024, 3, 2), 80.5, QStringLiteral("Cash"));
    }

    QString produce(const QString& type)
    {
        InvoicePrint print;
        print.initialise(main, account, type);
        print.makeInvoice();
        return print.documentPath();
    }

    qint32 holder = 0;
    Account account;
};

TEST_F(InvoiceWorkbook, LinesAreaGrowsAndTheBalanceSumsThePayments)
{
    fillAccount();
    const QString file = produce(QStringLiteral("P"));
    EXPECT_EQ(file, folder.file(QStringLiteral("invoices/Pro000045.xlsx")));
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_EQ(readConfig(QStringLiteral("InvoiceDir"), QString()), folder.file(QStringLiteral("invoices")));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("proforma.xlsx")))); // the shipped template, copied
    EXPECT_EQ(clipboard, QStringLiteral("accounts@example.com"));

    XlsxTemplate book;
    ASSERT_TRUE(book.open(file));
    // Address block and named cells: data as text, the number as a number.
    EXPECT_EQ(book.text(7, 2), QStringLiteral("=2+3"));
    EXPECT_EQ(book.formula(7, 2), QString());
    EXPECT_EQ(book.text(8, 2), QStringLiteral("1 Long Road"));
    EXPECT_EQ(book.text(9, 2), QStringLiteral("0821234567"));
    EXPECT_EQ(book.text(10, 6), QStringLiteral("0821234567"));
    EXPECT_EQ(book.number(6, 6), 45.0);
    EXPECT_EQ(book.text(7, 6), QStringLiteral("15 Jan 24"));
    EXPECT_EQ(book.text(8, 6), QStringLiteral("REF-9"));
    EXPECT_EQ(book.text(2, 10), QStringLiteral("=2+3")); // QVName: the company when there is no name

    // Accommodation: heading in the QVInvLine row, four rows per room; the
    // fourth room (r + 4 reaching End) inserts five rows.
    EXPECT_EQ(book.text(16, 2), QStringLiteral("Accommodation"));
    EXPECT_TRUE(book.isBold(16, 2));
    for (int item = 0; item < 4; ++item) {
        const int r = 17 + 4 * item;
        EXPECT_EQ(book.text(r, 2), QStringLiteral(" / 05 Mar 24 - 07 Mar 24 (Bk ID 500)"));
        EXPECT_EQ(book.number(r + 1, 6), 200.0) << r;
        EXPECT_EQ(book.text(r + 2, 2), QStringLiteral("Manual rates: Room %1").arg(item + 1));
    }
    EXPECT_EQ(book.definedName(QStringLiteral("AccomTotal")), QStringLiteral("'Sheet1'!$F$18:$F$30"));
    EXPECT_EQ(book.namedCell(QStringLiteral("End"))->row, 39); // 30 + 5 + 3 + 1

    // Extras: three rows inserted for the heading, one for the last line; one group line per room.
    EXPECT_EQ(book.text(33, 2), QStringLiteral("Extras"));
    EXPECT_EQ(book.text(34, 2), QStringLiteral("Room 1 (Bk ID 500)"));
    EXPECT_EQ(book.text(35, 2), QStringLiteral("  05 Mar - 2 x $30.00 Dinner"));
    EXPECT_EQ(book.number(35, 6), 60.0);
    EXPECT_EQ(book.number(36, 6), 15.5);
    EXPECT_EQ(book.text(37, 2), QStringLiteral("Room 2 (Bk ID 500)"));
    EXPECT_FALSE(book.isBold(37, 2));
    EXPECT_EQ(book.number(38, 6), 5.0);

    // Template total moved by nine rows and widened; payments below QVDeposit; balance rewritten.
    EXPECT_EQ(book.text(41, 5), QStringLiteral("Total"));
    EXPECT_EQ(book.formula(41, 6).toUpper(), QStringLiteral("=SUM(F15:F40)"));
    EXPECT_EQ(book.text(42, 2), QStringLiteral("Payments Made:"));
    EXPECT_EQ(book.text(43, 3), QStringLiteral("01 March 2024"));
    EXPECT_EQ(book.number(43, 6), -500.0);
    EXPECT_EQ(book.number(44, 6), -80.5);
    EXPECT_EQ(book.text(46, 5), QStringLiteral("Balance due"));
    EXPECT_EQ(book.formula(46, 6), QStringLiteral("=SUM(F41:F45)"));

    OoxmlPackage raw;
    ASSERT_TRUE(raw.open(file));
    EXPECT_TRUE(raw.part(QStringLiteral("xl/worksheets/sheet1.xml")).contains("activeCell=\"B7\""));
}

TEST_F(InvoiceWorkbook, FileNamesByTypeLanguageAndDatabase)
{
    fillAccount();
    EXPECT_EQ(QFileInfo(produce(QStringLiteral("I"))).fileName(), QStringLiteral("Inv000123.xlsx"));
    account.InvoiceNo = 1234567;
    InvoicePrint print;
    print.initialise(main, account, QStringLiteral("I"));
    EXPECT_FALSE(print.docExists());
    EXPECT_EQ(QFileInfo(print.documentPath()).fileName(), QStringLiteral("Inv1234567.xlsx"));

    changeLanguage(3082, QString());
    account.InvoiceNo = 123;
    EXPECT_EQ(QFileInfo(produce(QStringLiteral("I"))).fileName(), QStringLiteral("Fac000123.xlsx"));
    changeLanguage(1033, QString());

    main.DBNumber = 2;
    const QString second = produce(QStringLiteral("P"));
    EXPECT_EQ(second, folder.file(QStringLiteral("invoices2/Pro000045.xlsx")));
    EXPECT_EQ(readConfig(QStringLiteral("InvoiceDir2"), QString()), folder.file(QStringLiteral("invoices2")));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("proforma2.xlsx"))));
}

TEST_F(InvoiceWorkbook, ReproducingReplacesUnlessTheFileIsOpen)
{
    fillAccount();
    const QString file = produce(QStringLiteral("P"));
    ASSERT_TRUE(QFileInfo::exists(file));
    // Open in an office program: its lock file stands beside it.
    QFile lock(QFileInfo(file).dir().filePath(QStringLiteral(".~lock.Pro000045.xlsx#")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    const qint64 size = QFileInfo(file).size();
    ui.expectMessage(QStringLiteral("Could not create ") + file);
    produce(QStringLiteral("P"));
    EXPECT_EQ(QFileInfo(file).size(), size);
    EXPECT_EQ(opened.size(), 1);
    lock.remove();

    // openInvoice shows the saved file without building it again.
    InvoicePrint print;
    print.initialise(main, account, QStringLiteral("P"));
    print.openInvoice();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), file);
}

// Only an establishment registered for VAT issues a tax invoice; the Spanish
// invoice is a "FACTURA" either way.
TEST_F(InvoiceWorkbook, InvoiceHeadingFollowsTheVatNumber)
{
    fillAccount();
    insert(QStringLiteral("bbsetup"), {"BBID", "BBName"}, {10001, "Harbour Lodge"});
    const struct {
        int language;
        const char* vatNo;
        const char* heading;
    } cases[] = {{1033, "4710123456", "TAX INVOICE"}, {1033, "", "INVOICE"}, {3082, "4710123456", "FACTURA"},
                 {3082, "", "FACTURA"}};
    for (const auto& c : cases) {
        db().execute(QStringLiteral("update bbsetup set vatno = ?"), {QString::fromLatin1(c.vatNo)});
        main.refreshBBSetup();
        changeLanguage(c.language, QString());
        QFile::remove(folder.file(QStringLiteral("invoice.xlsx")));  // this language's template, fresh
        XlsxTemplate book;
        ASSERT_TRUE(book.open(produce(QStringLiteral("I"))));
        EXPECT_EQ(book.text(1, 6), QString::fromUtf8(c.heading)) << c.language << " " << c.vatNo;
    }
}

// A credit note ends with what the client's ledger says is owed once the
// credit is entered, never its lines summed with the account's payments:
// invoiced 1,440.00, paid 720.00, credited and invoiced again.
TEST_F(InvoiceWorkbook, CreditNoteEndsWithTheLedgerBalanceAfterTheCredit)
{
    const QDate from(2024, 3, 5);
    addGuest(addBooking(holder, from, from.addDays(2), account.BBAccountID, 600), 1, holder, 2, 0, from, {720, 720});
    const QDateTime created(from.addDays(2), QTime(11, 0));
    writeAccountInvoice(db(), account, 123, created, QStringLiteral("Reception"), main.isVat(), main.getVATCodes(),
                        main.getDefaultVATCode());
    Payment paid;
    paid.BBAccountID = account.BBAccountID;
    paid.PaymentDate = DbDate::at(from);
    paid.Amount = 720;
    PaymentLedger::addPayment(db(), paid, holder);
    Invoice issued;
    ASSERT_TRUE(issued.fetch(db(), 123));
    const qint32 credit = writeCreditNote(db(), issued, created.addSecs(3600), QStringLiteral("Manager"));
    account.Status = QStringLiteral("O");
    account.InvoiceNo = 0;
    account.update(db());
    writeAccountInvoice(db(), account, 124, created.addSecs(7200), QStringLiteral("Reception"), main.isVat(),
                        main.getVATCodes(), main.getDefaultVATCode());

    CreditNoteView().initialise(main, credit);
    XlsxTemplate book;
    ASSERT_TRUE(book.open(folder.file(QStringLiteral("invoices/Cre%1.xlsx").arg(credit, 6, 10, QLatin1Char('0')))));
    ClientTran ledgerRow;
    ASSERT_TRUE(ledgerRow.fetchByTranNo(db(), QStringLiteral("CRN"), credit));
    EXPECT_EQ(book.number(18, 6), ledgerRow.Amount);  // the one room, credited in full
    EXPECT_EQ(book.text(18, 2), QStringLiteral("  2 Adults x 2 nights @ $720.00 per night."));
    const auto balance = book.namedCell(QStringLiteral("QVLedgerBalance"));
    ASSERT_TRUE(balance);
    EXPECT_EQ(book.number(balance->row, balance->col), -720.0);  // +1440 - 720 - 1440
    EXPECT_EQ(book.formula(balance->row, balance->col), QString());
    EXPECT_EQ(book.text(balance->row, balance->col - 1), QStringLiteral("Balance after this credit"));
    for (int row = 1; row <= balance->row + 5; ++row)
        EXPECT_NE(book.text(row, 5), QStringLiteral("Balance due")) << row;
}

// The desktop's opener takes the document and gives up a moment later (no
// program shows workbooks): the person is told where the document is saved.
TEST_F(InvoiceWorkbook, ADocumentNothingShowsSaysWhereItIsSaved)
{
    fillAccount();
    const StandInOpener noViewer(StandInOpener::givingUp(folder.path()));
    const QString file = produce(QStringLiteral("P"));
    ASSERT_TRUE(QFileInfo::exists(file));
    ui.expectMessage(QStringLiteral("No program could show the document. It is saved as ") + file);
    EXPECT_TRUE(runEventsUntil([this] { return ui.done(); }));
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("Could not open document."));
}

TEST_F(InvoiceWorkbook, WhatIsNotProduced)
{
    // Payments only: nothing, and nothing said.
    addPayment(account.BBAccountID, QDate(2024, 3, 1), 10, QString());
    EXPECT_FALSE(QFileInfo::exists(produce(QStringLiteral("P"))));

    fillAccount();
    // A template folder that does not exist.
    writeConfig(QStringLiteral("TemplateDir"), folder.file(QStringLiteral("nowhere")));
    ui.expectMessage(QStringLiteral("Could not find Pro forma template."));
    EXPECT_FALSE(QFileInfo::exists(produce(QStringLiteral("P"))));
    writeConfig(QStringLiteral("TemplateDir"), folder.path());
    // A pipe another login put under the template's name: no template, told
    // as missing and left as it is, never waited for.
    const QString planted = folder.file(QStringLiteral("proforma.xlsx"));
    QFile::remove(planted);
    ASSERT_EQ(::mkfifo(QFile::encodeName(planted).constData(), 0666), 0);
    ui.expectMessage(QStringLiteral("Could not find Pro forma template."));
    EXPECT_FALSE(QFileInfo::exists(produce(QStringLiteral("P"))));
    EXPECT_TRUE(QFileInfo::exists(planted) && !QFileInfo(planted).isFile());
    QFile::remove(planted);

    // A configured invoice folder that does not exist: said once, nothing saved.
    writeConfig(QStringLiteral("InvoiceDir"), folder.file(QStringLiteral("gone")));
    ui.expectMessage(QStringLiteral("parameter is set to a folder that does not exist"));
    produce(QStringLiteral("P"));
    EXPECT_TRUE(opened.isEmpty());

    ui.expectMessage(QStringLiteral("Unknown Invoice Type: Q"));
    produce(QStringLiteral("Q"));
}

} // namespace
