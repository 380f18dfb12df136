/*
 * Tests client statements and the payment link copied from the account editor, using the
 * EditorFixture database, message recorder, clipboard and list of opened files. The Statement
 * fixture builds one client with an invoice and a payment. Its tests check the loaded lines, the
 * tab-separated clipboard text, the saved workbook's cells and subtotal formulas, the refusals and
 * errors, and the hooks that reach these windows. PaymentLinkTest checks which client and booking
 * details the link needs and that the link host comes from configuration.
 */
#include "EditorFixture.h"

#include "accounts/ClientStatement.h"
#include "app/MlStringModule.h"
#include "clients/ClientHooks.h"
#include "platform/XlsxTemplate.h"
#include "records/Invoice.h"
#include "records/client.h"
#include "startup/Wiring.h"
#include "support/StandInOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>

namespace
{

class Statement : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        lee = addClient(QStringLiteral("Lee"), QStringLiteral("Acme"));
        // Title and first name are set so the statement heading reads "Ms Ann Lee @ Acme (id)".
        db().execute(QStringLiteral("update client set title = 'Ms', firstname = 'Ann' where bbclientid = ?"), {lee});
    }

    // Each tuple is item day, description, quantity and unit price. The INV transaction takes
    // inv.Amount as it stands after update, so the ledger and the items agree.
    void invoice(qint32 client, qint32 number, int d, const QList<std::tuple<int, QString, double, double>>& items)
    {
        Invoice inv;
        inv.InvoiceNo = number;
        inv.BBClientID = client;
        inv.CreateDate = day(d);
        for (const auto& [itemDay, description, qty, price] : items) {
            InvoiceItem item;
            item.itemType = QStringLiteral("X");
            item.ItemDate = day(itemDay);
            item.Description = description;
            item.Qty = qty;
            item.Price = price;
            item.VatCode = 1;
            inv.addItem(item);
        }
        inv.update(db(), false, {});
        addTran(client, d, QStringLiteral("INV"), number, inv.Amount);
    }

    // An invoice of three items on day 1 and a payment of 50 on day 2.
    void openBusiness()
    {
        // Items are dated 3, 2 and 3 while the invoice is dated 1, so the statement dates come
        // from the items. Dinner is 2 x 20 = 40, and the three items total 120 + 40 + 15 = 175
        // against the payment of 50.
        invoice(lee, 1001, 1,
                {{3, QStringLiteral("Dinner"), 2, 20},
                 {2, QStringLiteral("(Bk ID 4) Lee"), 1, 120},
                 {3, QStringLiteral("=cmd|' /C calc'!A0"), 1, 15}});
        addTran(lee, 2, QStringLiteral("PMT"), 7, -50, QStringLiteral("Card"));
    }

    // Gives the short date text for day n of March 2024, as the clipboard lines show it.
    static QString d(int n) { return shortDateText(QDate(2024, 3, n)); }

    qint32 lee = 0;
};

TEST_F(Statement, LinesAreTheUnmatchedRowsWithEachInvoiceGivenAsItsItems)
{
    // The +30 and -30 journals cancel each other, so neither appears in the expected lines.
    addTran(lee, 1, QStringLiteral("JNL"), 3, 30); // settled by the next row
    addTran(lee, 1, QStringLiteral("JNL"), 4, -30);
    openBusiness();
    const QList<ClientTran> lines = ClientStatement::loadTransactions(db(), lee);
    QStringList shown;
    for (const ClientTran& l : lines)
        shown << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(l.TranDate.date().day())
                     .arg(l.TranType)
                     .arg(l.TranNo)
                     .arg(l.Reference)
                     .arg(l.Amount);
    // Invoice 1001 is shown as its three items in item-date order, with their descriptions as
    // references, and the payment follows with its own reference.
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("2 INV 1001 (Bk ID 4) Lee 120"), QStringLiteral("3 INV 1001 Dinner 40"),
                           QStringLiteral("3 INV 1001 =cmd|' /C calc'!A0 15"), QStringLiteral("2 PMT 7 Card -50")}));
}

TEST_F(Statement, TheClipboardTextIsExactWhenNoProgramShowsTheWorkbook)
{
    openBusiness();
    // The opener points at a path that does not exist, so showing the workbook fails and the
    // clipboard fallback is used.
    const StandInOpener missing(QStringLiteral("/nonexistent/xdg-open"));
    ClientStatement statement;
    // Told where the workbook is, never that no workbook was made.
    ui.expectMessage(QStringLiteral("No program could show the statement. It is saved as "));
    statement.initialise(db(), lee);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages().front().text,
              QStringLiteral("No program could show the statement. It is saved as %1\r\nThe statement was also "
                             "copied to the clipboard.\r\nOpen a Windows application and click Paste.")
                  .arg(statement.documentPath()));
    // Positive amounts go in the DR column and negative ones in CR without their sign, while Total
    // repeats the signed amount. The last row sums them: DR 120 + 40 + 15 = 175, CR 50, Total 175
    // - 50 = 125.
    const QString expected = QStringLiteral("Statement for: Ms Ann Lee @ Acme (%1)\r\n\r\n").arg(lee) +
                             QStringLiteral("Date\tType\tTran No.\tReference\tDR Amount\tCR Amount\tTotal\r\n") + d(2) +
                             QStringLiteral("\tINV\t1001\t(Bk ID 4) Lee\t120\t\t120\r\n") + d(3) +
                             QStringLiteral("\tINV\t1001\tDinner\t40\t\t40\r\n") + d(3) +
                             QStringLiteral("\tINV\t1001\t=cmd|' /C calc'!A0\t15\t\t15\r\n") + d(2) +
                             QStringLiteral("\tPMT\t7\tCard\t\t50\t-50\r\n") + QStringLiteral("\r\n") +
                             QStringLiteral("\t\t\t\t175\t50\t125\r\n");
    EXPECT_EQ(clipboard, expected);
    // The workbook is still saved, even though no program showed it.
    EXPECT_TRUE(QFileInfo::exists(statement.documentPath()));
}

// A workbook that cannot be written is told with its cause, never as a
// missing spreadsheet program.
TEST_F(Statement, AFolderThatCannotBeMadeIsToldWithItsCause)
{
    openBusiness();
    // A plain file named blocker makes blocker/statements impossible to create as a folder.
    QFile blocker(folder.file(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ClientStatement statement;
    statement.folder = blocker.fileName() + QStringLiteral("/statements");
    ui.expectMessage(QStringLiteral("Could not create ") + statement.folder +
                     QStringLiteral(".\r\n\r\nPart of that path is a file where a folder should be, or a folder "
                                    "where the file should be."));
    statement.initialise(db(), lee);
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("Statement not saved"));
    // Because the save fails, nothing is copied to the clipboard and nothing is opened.
    EXPECT_EQ(clipboard, QString());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Statement, TheWorkbookHoldsTheLinesTheirSubtotalsAndFormats)
{
    openBusiness();
    ClientStatement statement;
    statement.initialise(db(), lee);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), statement.documentPath());
    XlsxTemplate book;
    ASSERT_TRUE(book.open(statement.documentPath())) << book.errorText().toStdString();
    EXPECT_EQ(book.text(1, 1), QStringLiteral("Statement for: Ms Ann Lee @ Acme (%1)").arg(lee));
    EXPECT_TRUE(book.isBold(1, 1));
    const QStringList headings{"Date", "Type", "Tran No.", "Reference", "DR Amount", "CR Amount", "Total"};
    // Row 2 is left empty, and the headings sit bold on row 3.
    for (int col = 1; col <= 7; ++col) {
        EXPECT_EQ(book.text(3, col), headings.at(col - 1));
        EXPECT_TRUE(book.isBold(3, col));
    }
    // Rows 4 to 7: the three items then the payment.
    EXPECT_EQ(book.number(4, 1), 45353.0); // 2 March 2024 as a date serial
    EXPECT_EQ(book.text(4, 2), QStringLiteral("INV"));
    EXPECT_EQ(book.number(4, 3), 1001.0);
    // Text starting with "=" is stored as plain text and not as a formula.
    EXPECT_EQ(book.text(6, 4), QStringLiteral("=cmd|' /C calc'!A0"));
    EXPECT_EQ(book.formula(6, 4), QString());
    EXPECT_EQ(book.number(5, 5), 40.0);
    EXPECT_EQ(book.text(5, 6), QString());
    EXPECT_EQ(book.text(7, 5), QString());
    EXPECT_EQ(book.number(7, 6), 50.0);
    EXPECT_EQ(book.number(7, 7), -50.0);
    // The subtotals sit on row 9, after a blank row 8. Their ranges start at heading row 3, whose
    // text subtotal(9, ...) ignores.
    EXPECT_EQ(book.formula(9, 5), QStringLiteral("=subtotal(9,e3:e7)"));
    EXPECT_EQ(book.formula(9, 6), QStringLiteral("=subtotal(9,f3:f7)"));
    EXPECT_EQ(book.formula(9, 7), QStringLiteral("=subtotal(9,g3:g7)"));
    EXPECT_EQ(book.number(9, 5), 175.0);
    EXPECT_EQ(book.number(9, 6), 50.0);
    EXPECT_EQ(book.number(9, 7), 125.0);
    EXPECT_TRUE(book.isBold(9, 7));
}

// With 20 lines on rows 4 to 23, row 24 stays blank and the subtotals go on row 25 over e3:e23.
TEST_F(Statement, TwentyLinesPutTheSubtotalsOnRow25)
{
    for (int i = 0; i < 20; ++i)
        addTran(lee, 1 + i % 5, QStringLiteral("JNL"), i, 10 + i);
    ClientStatement statement;
    statement.initialise(db(), lee);
    XlsxTemplate book;
    ASSERT_TRUE(book.open(statement.documentPath()));
    EXPECT_EQ(book.formula(25, 5), QStringLiteral("=subtotal(9,e3:e23)"));
    EXPECT_EQ(book.formula(24, 5), QString());
}

TEST_F(Statement, NothingOpenMeansNoWorkbook)
{
    addTran(lee, 1, QStringLiteral("JNL"), 1, 40);
    addTran(lee, 2, QStringLiteral("PMT"), 2, -40);
    // The +40 and -40 rows settle each other, so no open line is left for the statement.
    addTran(lee, 3, QStringLiteral("JNL"), 3, 0); // the newest row is left out of matching
    // An invoice whose items are gone adds no line.
    addTran(lee, 3, QStringLiteral("INV"), 5000, 0);
    ClientStatement statement;
    ui.expectMessage(QStringLiteral("No transactions to display for this client."));
    statement.initialise(db(), lee);
    EXPECT_TRUE(opened.isEmpty());
}

// The statement button over an invoice item whose amount no number holds,
// or over two whose amounts hold but whose sum does not: the statement is
// refused naming the items' table, column and rows, never as an amount out
// of range, no workbook is made, and the account editor stays open.
TEST_F(Statement, AnAmountOrASumNoNumberHoldsIsNamedByItsInvoiceItems)
{
    openBusiness();
    const qint32 account = addAccount(lee);
    const auto itemOf = [&](const char* description) {
        return db().scalar(QStringLiteral("select bbinvoiceitemid from invoiceitem where description = ?"),
                           {QLatin1String(description)}).toInt();
    };
    const qint32 dinner = itemOf("Dinner");
    const qint32 stay = itemOf("(Bk ID 4) Lee");
    // Each case writes quantities too large for a double. In the first, 9.9e307 x 20 overflows on
    // its own. In the second, each item is 9e307 x 1, but the two sum to 1.8e308, above the
    // largest double of about 1.797e308.
    const struct {
        const char* name;
        const char* plant;
        QString named;
    } cases[] = {
        {"one amount", "update invoiceitem set qty = 9.9e307 where bbinvoiceitemid = %1",
         QStringLiteral("The value that cannot be read is column Qty of table invoiceitem, in the row whose "
                        "BBInvoiceItemID is %1.").arg(dinner)},
        {"a sum", "update invoiceitem set qty = 9e307, price = 1 where bbinvoiceitemid in (%1, %2)",
         QStringLiteral("column Qty of table invoiceitem, in the rows whose BBInvoiceItemID is one of %1, %2")
             .arg(qMin(dinner, stay)).arg(qMax(dinner, stay))},
    };
    // The original items are copied to a temp table so that each case can be restored before the
    // next one is written.
    db().execute(QStringLiteral("create temp table kept as select * from main.invoiceitem"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QString::fromLatin1(c.plant).arg(dinner).arg(stay));
        withEditor(account, [&](AccountForm&, QDialog& w) {
            ui.expectMessage(c.named);
            click(w, "cmdStatement");
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(ui.messages().back().title, QStringLiteral("Database error"));
        });
        // The editor window closing normally shows that the error did not close it early.
        EXPECT_TRUE(ui.done());
        EXPECT_TRUE(opened.isEmpty());
        db().execute(QStringLiteral("delete from main.invoiceitem"));
        db().execute(QStringLiteral("insert into main.invoiceitem select * from kept"));
    }
}

TEST_F(Statement, TheClientEditorsButtonAndAccountListReachTheseWindows)
{
    openBusiness();
    // wireProgram installs the hooks that clientHooks returns, so both calls below go through the
    // program's own wiring.
    wireProgram();
    const ClientHooks& hooks = clientHooks();
    hooks.clientStatement(db(), lee);
    EXPECT_EQ(opened.size(), 1);
    const qint32 account = addAccount(lee);
    ui.expectModal(QStringLiteral("dlgAccount"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Invoice Account ID %1").arg(account));
        // Accepting the modal lets accountForm return so the test can finish.
        return int(QDialog::Accepted);
    });
    hooks.accountForm(main, account, 0);
}

class PaymentLinkTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The BBID set here is the bbid value expected in every link.
        main.bbSetup().BBID = 12345;
    }
    // Runs the link button on an account of a client with these details.
    void copyLink(qint32 account, const QString& message)
    {
        withEditor(account, [&](AccountForm&, QDialog& w) {
            ui.expectMessage(message);
            // The message shown on success is the link itself followed by a blank line, and the
            // same link is put on the clipboard.
            click(w, "cmdCreditCard");
        });
    }
};

TEST_F(PaymentLinkTest, ClientDetailsAreRequired)
{
    struct Case {
        const char* name;
        QString surname, company, phone, email;
        bool passes;
    } cases[] = {
        {"company instead of surname", {}, "Acme", "0123", "a@b.c", true},
        {"no e-mail", "Lee", "Acme", "0123", {}, false},
        {"no phone", "Lee", {}, {}, "a@b.c", false},
        {"no name at all", {}, {}, "0123", "a@b.c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 client = addClient(c.surname, c.company, c.phone, c.email);
        const qint32 account = addAccount(client);
        // The last argument is the booking id that the link carries as bookingid.
        addBooking(account, client, 1, 2, 678);
        // The clipboard is cleared between cases so that a refused case shows no link left from an
        // earlier one.
        clipboard.clear();
        copyLink(account,
                 c.passes ? QStringLiteral("https://www.quorvel.com/velgate/tendrix?bbid=12345&bookingid=678\r\n\r\n")
                          : QStringLiteral("Please enter a surname/company name, phone number and email"));
        EXPECT_EQ(clipboard, c.passes
                                 ? QStringLiteral("https://www.quorvel.com/velgate/tendrix?bbid=12345&bookingid=678")
                                 : QString());
    }
}

TEST_F(PaymentLinkTest, AnAccountWithoutASynchronisedBookingIsRefused)
{
    const qint32 client = addClient(QStringLiteral("Lee"), {}, QStringLiteral("0123"), QStringLiteral("a@b.c"));
    const qint32 noBooking = addAccount(client);
    copyLink(noBooking, QStringLiteral("You do not have any bookings linked to this account."));
    const qint32 unsynchronised = addAccount(client);
    // A booking id of 0 counts as not yet synchronised with the server.
    addBooking(unsynchronised, client, 1, 2, 0);
    copyLink(unsynchronised, QStringLiteral("Your bookings must first be synchronised with the server"));
    EXPECT_EQ(clipboard, QString());
}

TEST_F(PaymentLinkTest, TheHostIsASetting)
{
    // The PaymentLinkHost setting replaces the default host, and its trailing slash is not doubled
    // in the link.
    folder.writeConfig({QStringLiteral("PaymentLinkHost=https://pay.example.org/")});
    const qint32 client = addClient(QStringLiteral("Lee"), {}, QStringLiteral("0123"), QStringLiteral("a@b.c"));
    const qint32 account = addAccount(client);
    addBooking(account, client, 1, 2, 9);
    copyLink(account, QStringLiteral("https://pay.example.org/velgate/tendrix?bbid=12345&bookingid=9"));
    EXPECT_EQ(clipboard, QStringLiteral("https://pay.example.org/velgate/tendrix?bbid=12345&bookingid=9"));
}

} // namespace
