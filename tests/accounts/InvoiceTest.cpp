/*
 * Tests how Invoice works out its totals and how it is stored, using a fixture database with two
 * VAT codes: 15 % and 0 %. Lines go in through addItem. calculateTotals, or update, derives Amount
 * and VAT from the VatCodeList. update writes the invoice, its items and their journal rows as one
 * unit, and a DbError thrown partway undoes all of it. addClientTran then posts the matching
 * ledger row, and fetch reads an invoice back by number, replacing whatever lines the reader
 * already held.
 */
#include "AccountFixture.h"

#include "records/Invoice.h"

#include <stdexcept>

namespace {

class Invoicing : public AccountTest {
protected:
    // The codes are fetched after the insert, so the list holds both rates. A test that adds a
    // rate must fetch again, as the second test does.
    Invoicing()
    {
        db->execute(QStringLiteral("insert into vatcode (vatcode, vatrate) values(1, 15), (2, 0)"));
        codes = VatCode::fetchAll(*db);
    }

    // Builds a type X line dated day(2), which the storage test shows to be 2024-03-02. vatCode
    // defaults to the 15 % code.
    static InvoiceItem line(double qty, double price, qint16 vatCode = 1)
    {
        InvoiceItem i;
        i.itemType = QStringLiteral("X");
        i.ItemDate = day(2);
        i.Description = QStringLiteral("Dinner");
        i.Qty = qty;
        i.Price = price;
        i.VatCode = vatCode;
        return i;
    }

    VatCodeList codes;
};

// VAT is taken out of each VAT-inclusive line and rounded there. A 10.00 line at 15 % gives 10 ×
// 15 / 115 = 1.304, so 1.30, and three such lines give 3.90; rounding the 30.00 total instead
// would give 3.91. In the zero-rated case, 300 gives 39.13 and 2 × 25 at code 2 gives nothing.
TEST_F(Invoicing, VatIsTakenFromEachLineAndRoundedThere)
{
    struct Case {
        const char* name;
        QList<InvoiceItem> lines;
        bool isVat;
        double amount;
        double vat;
    } cases[] = {
        {"one line of 115.00", {line(1, 115)}, true, 115, 15},
        {"three lines of 10.00", {line(1, 10), line(1, 10), line(1, 10)}, true, 30, 3.90},
        {"with a zero-rated line", {line(1, 300), line(2, 25, 2)}, true, 350, 39.13},
        {"nothing to add", {line(0, 50), line(3, 0)}, true, 0, 0},
        {"not registered", {line(1, 115), line(2, 10.25)}, false, 135.5, 0},
        {"no lines", {}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice inv;
        for (const InvoiceItem& i : c.lines)
            inv.addItem(i);
        // With isVat false, Amount is still summed (115 + 2 × 10.25 = 135.50) but VAT stays zero.
        inv.calculateTotals(c.isVat, codes);
        EXPECT_NEAR(inv.Amount, c.amount, 1e-9);
        EXPECT_NEAR(inv.VAT, c.vat, 1e-9);
    }
}

TEST_F(Invoicing, LineAmountsAreExactBeforeTheirVatIsTaken)
{
    // Quantity times price is an exact decimal whose VAT at 20 % lies on a
    // half cent; the binary product leans off it.
    db->execute(QStringLiteral("insert into vatcode (vatcode, vatrate) values(3, 20)"));
    codes = VatCode::fetchAll(*db);
    struct Case {
        double qty, price, amount, vat;
    } const cases[] = {
        {3, 16.85, 50.55, 8.42},      // 8.425
        {3, 10.95, 32.85, 5.48},      // 5.475
        {1.5, 9.46, 14.19, 2.36},     // 2.365
        {7, 32.13, 224.91, 37.48},    // 37.485
    };
    for (const Case& c : cases) {
        Invoice inv;
        inv.addItem(line(c.qty, c.price, 3));
        inv.calculateTotals(true, codes);
        EXPECT_EQ(inv.Amount, c.amount) << c.qty << " x " << c.price;
        EXPECT_EQ(inv.VAT, c.vat) << c.qty << " x " << c.price;
    }
    // Lines added up exactly too: 0.1 + 0.2 is 0.3.
    Invoice inv;
    inv.addItem(line(1, 0.1, 2));
    inv.addItem(line(1, 0.2, 2));
    inv.calculateTotals(true, codes);
    // The zero-rated code keeps VAT out of this case.
    EXPECT_EQ(inv.Amount, 0.3);
}

TEST_F(Invoicing, ALineWithAnUnknownVatCodeStoresNothing)
{
    Invoice inv;
    inv.addItem(line(1, 10, 9));
    // Code 9 is not in the list, so a registered update throws DbError and no invoice row is left.
    EXPECT_THROW(inv.update(*db, true, codes), DbError);
    EXPECT_EQ(count(QStringLiteral("invoice")), 0);
    // Without VAT registration the code is not looked at.
    inv.update(*db, false, codes);
    EXPECT_EQ(count(QStringLiteral("invoice")), 1);
}

// Amount is 230 + 2 × 12.50 = 255. VAT is 230 × 15 / 115 = 30, plus 25 × 15 / 115 = 3.26.
TEST_F(Invoicing, AnInvoiceIsStoredWithItsLinesAndItsLedgerRow)
{
    ledger(8, -5);  // an earlier credit, still open
    Invoice inv;
    inv.InvoiceNo = 1001;
    inv.BBClientID = 8;
    inv.CreateDate = QDateTime(QDate(2024, 3, 12), QTime(17, 45));
    inv.CreateUser = QStringLiteral("desk");
    inv.BBAccountID = account(8);
    InvoiceItem stay = line(1, 230);
    stay.itemType = QStringLiteral("B");
    stay.ItemDate = day(10);
    inv.addItem(stay);
    inv.addItem(line(2, 12.5));
    EXPECT_EQ(inv.getItemCount(), 2);
    // Empties dblog so that the journal check at the end sees only what update and addClientTran
    // write: the invoice, each item in order, then the ledger row.
    db->execute(QStringLiteral("delete from dblog"));
    inv.update(*db, true, codes);
    inv.addClientTran(*db);

    // update hands the invoice its database key, and each item gets one too.
    ASSERT_GT(inv.BBInvoiceID, 0);
    EXPECT_NEAR(inv.Amount, 255, 1e-9);
    EXPECT_NEAR(inv.VAT, 30 + 3.26, 1e-9);
    Invoice read;
    ASSERT_TRUE(read.fetch(*db, 1001));
    // The invoice read back compares equal to the one written, totals included.
    EXPECT_EQ(read, inv);
    ASSERT_EQ(read.getItemCount(), 2);
    // getItem numbers lines from 1 in the order they were added, and throws std::out_of_range
    // outside 1 to getItemCount().
    EXPECT_EQ(read.getItem(1).itemType, QStringLiteral("B"));
    EXPECT_EQ(read.getItem(2).BBInvoiceID, inv.BBInvoiceID);
    EXPECT_THROW(read.getItem(3), std::out_of_range);
    EXPECT_THROW(read.getItem(0), std::out_of_range);
    // Item days in the stored form, so they sort by day whatever the desktop's date format.
    EXPECT_EQ(db->scalar(QStringLiteral("select min(itemdate) from invoiceitem")).toString(),
              QStringLiteral("2024-03-02 00:00:00"));

    ClientTran tran;
    ASSERT_TRUE(tran.fetchByTranNo(*db, QStringLiteral("INV"), 1001));
    EXPECT_EQ(tran.BBClientID, 8);
    // The ledger row takes the invoice's creation day at midnight, its client and its totals, with
    // no reference.
    EXPECT_EQ(tran.TranDate, QDateTime(QDate(2024, 3, 12), QTime(0, 0)));
    EXPECT_EQ(tran.Reference, QString());
    EXPECT_NEAR(tran.Amount, 255, 1e-9);
    EXPECT_NEAR(tran.VAT, 33.26, 1e-9);
    EXPECT_EQ(journal(), QStringList({QStringLiteral("U invoice %1").arg(inv.BBInvoiceID),
                                      QStringLiteral("U invoiceitem %1").arg(inv.getItem(1).BBInvoiceItemID),
                                      QStringLiteral("U invoiceitem %1").arg(inv.getItem(2).BBInvoiceItemID),
                                      QStringLiteral("U clienttran %1").arg(tran.BBClientTranID)}));
}

TEST_F(Invoicing, AnInvoiceWithoutLinesAndAMissingNumber)
{
    Invoice empty;
    EXPECT_EQ(empty.getItemCount(), 0);
    empty.InvoiceNo = 5;
    empty.BBClientID = 2;
    empty.update(*db, true, codes);
    empty.addClientTran(*db);
    Invoice read;
    // The reader already holds a line, so the count of 0 below shows that fetch replaces the
    // lines.
    read.addItem(line(1, 1));
    ASSERT_TRUE(read.fetch(*db, 5));
    EXPECT_EQ(read.getItemCount(), 0);
    EXPECT_EQ(read.Amount, 0.0);
    EXPECT_EQ(ledgerOf(2), QStringList({"0:0"}));

    const Invoice before = read;
    // A number that is not stored returns false and leaves the reader as it was.
    EXPECT_FALSE(read.fetch(*db, 6));
    EXPECT_EQ(read, before);
}

TEST_F(Invoicing, AFailedLineLeavesNoInvoice)
{
    Invoice inv;
    inv.InvoiceNo = 7;
    inv.addItem(line(1, 10));
    inv.addItem(line(1, 20));
    int lines = 0;
    // Throws on the second item insert, after the invoice and the first item have already been
    // written.
    db->setStatementHook([&](const QString& sql) {
        if (sql.startsWith(QStringLiteral("insert into invoiceitem")) && ++lines == 2)
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(inv.update(*db, false, codes), DbError);
    db->setStatementHook({});
    // The whole update is undone: no invoice, no item, no key handed back to the line, and no
    // journal entry.
    EXPECT_EQ(count(QStringLiteral("invoice")), 0);
    EXPECT_EQ(count(QStringLiteral("invoiceitem")), 0);
    EXPECT_EQ(inv.getItem(1).BBInvoiceItemID, 0);
    EXPECT_TRUE(journal().isEmpty());
}

} // namespace
