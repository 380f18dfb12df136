/*
 * Checks how AccountsDocument turns an account's bookings, extras and payments into line items for
 * the "P", "I" and "C" document types. Each test writes rows through the DocumentTest helpers,
 * calls build (a fresh document plus initialise), and compares the Line1 to Line4 text and Amount
 * of the accommodation, extras and payments lists. IssuedDocuments adds a stored invoice with its
 * items, so later edits to live rates and extras can be shown not to reach an issued document.
 * Expected text assumes the fixture's US English locale and language 1033, except where a test
 * switches to 3082.
 */
#include "DocumentFixture.h"

#include "documents/AccountsDocument.h"
#include "records/Account.h"

namespace
{

class AccountsDocumentLines : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // Room 5 gets OrderBy 2 and the Garden Room OrderBy 1, so the Garden Room sorts first;
        // NamesNightsReferencesAndRoomOrder relies on this.
        addRoom(5, QStringLiteral("Room 5"), 2);
        addRoom(6, QStringLiteral("Garden Room"), 1);
        booker = addClient(QStringLiteral("Mr"), QStringLiteral("John"), QStringLiteral("Smith"));
        // The account invoices the booker and has invoice number 0 and pro forma number 45, so "P"
        // documents are expected to carry number 45.
        account.fetch(db(), addAccount(booker, 0, 45, QStringLiteral("ACC-REF")));
    }

    // Uses the fixture's account member, so a test that changes its fields before calling build
    // changes what is built.
    AccountsDocument build(const QString& type)
    {
        AccountsDocument doc;
        doc.initialise(main, type, account);
        return doc;
    }

    qint32 booker = 0;
    Account account;
};

TEST_F(AccountsDocumentLines, AccommodationLineReadsAsTheExample)
{
    const QDate from(2024, 3, 5);
    // Booking key 1234 is what Line1 shows as "(Bk ID 1234)".
    addBooking(booker, from, QDate(2024, 3, 8), account.BBAccountID, 1234);
    // Three nightly rates 400 + 450 + 500 = 1350 over three nights; Line2 shows 1350 / 3 = 450 per
    // night and Amount is the 1350 total.
    addGuest(1234, 5, booker, 2, 0, from, {400, 450, 500});

    AccountsDocument doc = build(QStringLiteral("P"));
    ASSERT_EQ(doc.getAccommodation().size(), 1);
    const AccountLineItem& line = doc.getAccommodation().at(0);
    EXPECT_EQ(line.Line1, QStringLiteral("Mr John Smith / 05 Mar 24 - 08 Mar 24 (Bk ID 1234)"));
    EXPECT_EQ(line.Line2, QStringLiteral("  2 Adults x 3 nights @ $450.00 per night."));
    EXPECT_EQ(line.Line3, QStringLiteral("Manual rates: Room 5"));
    EXPECT_EQ(line.Line4, QString());
    EXPECT_DOUBLE_EQ(line.Amount, 1350);
    EXPECT_EQ(doc.getDocumentNo(), 45);
    EXPECT_EQ(doc.getDocumentDate(), QDate(2024, 1, 15));
    EXPECT_EQ(doc.getAccountReference(), QStringLiteral("ACC-REF"));
    EXPECT_EQ(doc.getClient().Surname, QStringLiteral("Smith"));
}

TEST_F(AccountsDocumentLines, NamesNightsReferencesAndRoomOrder)
{
    // titleOnly has no first name, so its Line1 keeps both separating spaces ("Mr  Smith");
    // noTitle has no title, so its Line1 starts at the first name.
    const qint32 titleOnly = addClient(QStringLiteral("Mr"), QString(), QStringLiteral("Smith"));
    const qint32 noTitle = addClient(QString(), QStringLiteral("John"), QStringLiteral("Smith"));
    const QDate from(2024, 3, 5);
    // A one-night stay checks the singular "night" in Line2.
    const qint32 oneNight = addBooking(booker, from, from.addDays(1), account.BBAccountID);
    // Room 5 is listed after the Garden Room (display order), even when charged elsewhere.
    addGuest(oneNight, 5, titleOnly, 1, 1, from, {100}, QStringLiteral("   "), 99);
    // Reference "ABC" gives Line4 "  Ref: ABC"; the Room 5 guest's reference of only spaces gives
    // an empty Line4.
    addGuest(oneNight, 6, noTitle, 2, 0, from, {80}, QStringLiteral("ABC"));
    // Arrival equals departure, so the stay has zero nights; despite its rate of 50 the expected
    // Amount is 0.
    const qint32 noNights = addBooking(booker, from.addDays(3), from.addDays(3), account.BBAccountID);
    addGuest(noNights, 5, booker, 1, 0, from, {50});
    // A booked room without nightly rates gives no line.
    addGuest(addBooking(booker, from.addDays(5), from.addDays(6), account.BBAccountID), 6, booker, 1, 0, from, {});

    AccountsDocument doc = build(QStringLiteral("P"));
    const QList<AccountLineItem>& lines = doc.getAccommodation();
    // Expected order: Garden Room guest, Room 5 guest, then the zero-night booking; the rate-less
    // booking adds nothing.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].Line1.startsWith(QStringLiteral("John Smith / ")));
    EXPECT_EQ(lines[0].Line4, QStringLiteral("  Ref: ABC"));
    EXPECT_TRUE(lines[0].Line2.contains(QStringLiteral(" x 1 night @ ")));
    EXPECT_TRUE(lines[1].Line1.startsWith(QStringLiteral("Mr  Smith / ")));
    EXPECT_EQ(lines[1].Line2, QStringLiteral("  1 Adult, 1 Child x 1 night @ $100.00 per night."));
    EXPECT_EQ(lines[1].Line4, QString());
    EXPECT_TRUE(lines[2].Line2.contains(QStringLiteral(" x 0 nights @ ")));
    EXPECT_DOUBLE_EQ(lines[2].Amount, 0);
}

TEST_F(AccountsDocumentLines, ExtrasAndPaymentLines)
{
    const QDate from(2024, 3, 5);
    // Booking key 77 is what the extras group line shows as "(Bk ID 77)".
    const qint32 bk = addBooking(booker, from, from.addDays(2), account.BBAccountID, 77);
    const qint32 guest = addGuest(bk, 5, booker, 2, 0, from, {100, 100});
    addStock(3, QStringLiteral("Dinner"));
    // Extras are written out of date order; the list is expected sorted by date, 5 Mar first, and
    // this one's Amount is 1.5 x 20 = 30.
    addExtra(guest, QDate(2024, 3, 6), 1.5, 20, 3, account.BBAccountID);
    addExtra(guest, QDate(2024, 3, 5), 2, 30, 3, account.BBAccountID);
    // Payments are also written out of date order; expected sorted 1 Mar first, with the 500 shown
    // negated as -500.
    addPayment(account.BBAccountID, QDate(2024, 3, 4), 500, QStringLiteral("EFT 1123"));
    addPayment(account.BBAccountID, QDate(2024, 3, 1), 50, QStringLiteral("Cash"));

    {
        AccountsDocument doc = build(QStringLiteral("P"));
        const QList<AccountLineItem>& extras = doc.getExtras();
        ASSERT_EQ(extras.size(), 2);
        EXPECT_EQ(extras[0].Line1, QStringLiteral("Room 5 (Bk ID 77)"));
        EXPECT_EQ(extras[0].Line2, QStringLiteral("  05 Mar - 2 x $30.00 Dinner"));
        EXPECT_EQ(extras[1].Line2, QStringLiteral("  06 Mar - 1.5 x $20.00 Dinner"));
        EXPECT_DOUBLE_EQ(extras[1].Amount, 30);
        const QList<AccountLineItem>& payments = doc.getPayments();
        ASSERT_EQ(payments.size(), 2);
        // The leading apostrophe is part of the expected Line1 text.
        EXPECT_EQ(payments[0].Line1, QStringLiteral("'01 March 2024"));
        EXPECT_EQ(payments[1].Line1, QStringLiteral("'04 March 2024"));
        EXPECT_DOUBLE_EQ(payments[1].Amount, -500);
    }
    // Once PAYREF is "Y" the payment reference follows the date after " - "; without it the
    // reference is left out. setPreference reloads preferences so the next build sees the change.
    setPreference(QStringLiteral("PAYREF"), QStringLiteral("Y"));
    EXPECT_EQ(build(QStringLiteral("P")).getPayments().at(1).Line1, QStringLiteral("'04 March 2024 - EFT 1123"));
}

// A document made in Spanish reads in Spanish: its dates with Spanish month
// names and its fixed words, not only the template's headings.
TEST_F(AccountsDocumentLines, SpanishDocumentsHaveSpanishDatesAndWords)
{
    const QDate from(2024, 3, 5);
    const qint32 bk = addBooking(booker, from, QDate(2024, 3, 8), account.BBAccountID, 1234);
    const qint32 guest = addGuest(bk, 5, booker, 2, 0, from, {400, 450, 500});
    addStock(3, QStringLiteral("Cena"));
    addExtra(guest, QDate(2024, 3, 6), 2, 30, 3, account.BBAccountID);
    addPayment(account.BBAccountID, QDate(2024, 3, 1), 50, QString());
    // 3082 switches to Spanish: dates and fixed words change, while the stored room and stock
    // names stay as written.
    changeLanguage(3082, QString());
    AccountsDocument doc = build(QStringLiteral("P"));
    ASSERT_EQ(doc.getAccommodation().size(), 1);
    EXPECT_EQ(doc.getAccommodation()[0].Line1, QStringLiteral("Mr John Smith / 05 mar 24 - 08 mar 24 (ID reserva 1234)"));
    EXPECT_EQ(doc.getAccommodation()[0].Line2, QStringLiteral("  2 adultos x 3 noches @ $450.00 por noche."));
    ASSERT_EQ(doc.getExtras().size(), 1);
    EXPECT_EQ(doc.getExtras()[0].Line1, QStringLiteral("Room 5 (ID reserva 1234)"));
    EXPECT_EQ(doc.getExtras()[0].Line2, QStringLiteral("  06 mar - 2 x $30.00 Cena"));
    ASSERT_EQ(doc.getPayments().size(), 1);
    EXPECT_EQ(doc.getPayments()[0].Line1, QStringLiteral("'01 marzo 2024"));
}

class IssuedDocuments : public AccountsDocumentLines
{
protected:
    void SetUp() override
    {
        AccountsDocumentLines::SetUp();
        const QDate from(2024, 3, 5);
        // Booking 88 runs two nights at 200 each, totalling the 400 the issued booking item
        // records.
        bk = addBooking(booker, from, from.addDays(2), account.BBAccountID, 88);
        guest = addGuest(bk, 5, booker, 2, 0, from, {200, 200});
        addStock(3, QStringLiteral("Wine"));
        extra = addExtra(guest, from, 2, 15, 3, account.BBAccountID);
        addPayment(account.BBAccountID, from, 500, QString());
        // Invoice 123, dated 10 Jan 2024, totals 430: the booking item 1 x 400 plus the extra item
        // 2 x 15 = 30.
        const qint64 invoice =
            insert(QStringLiteral("invoice"), {"InvoiceNo", "BBClientID", "CreateDate", "Amount", "BBAccountID"},
                   {123, booker, QDate(2024, 1, 10).startOfDay(), 430.0, account.BBAccountID});
        // Item types "B" and "X" carry the booking and extra ids in ItemID.
        insert(QStringLiteral("invoiceitem"),
               {"BBInvoiceID", "itemType", "ItemID", "ItemDate", "Description", "Qty", "Price"},
               {invoice, "B", bk, QDate(2024, 3, 5).startOfDay(), "(Bk ID 88) Smith", 1.0, 400.0});
        insert(QStringLiteral("invoiceitem"),
               {"BBInvoiceID", "itemType", "ItemID", "ItemDate", "Description", "Qty", "Price"},
               {invoice, "X", extra, QDate(2024, 3, 5).startOfDay(), "Wine", 2.0, 15.0});
        // Both the in-memory account and its row get invoice number 123, so build("I") finds this
        // invoice.
        account.InvoiceNo = 123;
        db().execute(QStringLiteral("update account set InvoiceNo = 123 where BBAccountID = ?"), {account.BBAccountID});
    }
    qint32 bk = 0;
    qint32 guest = 0;
    qint32 extra = 0;
};

TEST_F(IssuedDocuments, InvoiceShowsWhatWasIssued)
{
    AccountsDocument doc = build(QStringLiteral("I"));
    EXPECT_EQ(doc.getDocumentNo(), 123);
    EXPECT_EQ(doc.getDocumentDate(), QDate(2024, 1, 10));
    ASSERT_EQ(doc.getAccommodation().size(), 1);
    EXPECT_TRUE(doc.getAccommodation()[0].Line1.startsWith(QStringLiteral("Mr John Smith / 05 Mar 24")));
    EXPECT_DOUBLE_EQ(doc.getAccommodation()[0].Amount, 400);

    // Rates and the extra changed after issue: the document keeps the issued amounts.
    db().execute(QStringLiteral("update dailyrate set RoomRate = 260"));
    db().execute(QStringLiteral("update extra set Qty = 5, Price = 99"));
    AccountsDocument again = build(QStringLiteral("I"));
    ASSERT_EQ(again.getAccommodation().size(), 1);
    // After the edits, Line1 is expected to be the stored item description and Amount stays 400,
    // not the 2 x 260 = 520 the new rates would give.
    EXPECT_EQ(again.getAccommodation()[0].Line1, QStringLiteral("(Bk ID 88) Smith"));
    EXPECT_DOUBLE_EQ(again.getAccommodation()[0].Amount, 400);
    ASSERT_EQ(again.getExtras().size(), 1);
    EXPECT_EQ(again.getExtras()[0].Line2, QStringLiteral("  05 Mar - 2 x $15.00 Wine"));
    // 2 x 15 = 30 from the issued item, not the edited 5 x 99.
    EXPECT_DOUBLE_EQ(again.getExtras()[0].Amount, 30);
}

TEST_F(IssuedDocuments, CreditNoteNegatesChargesNotPayments)
{
    // Credit note 7 refers to invoice 123 created in SetUp.
    insert(QStringLiteral("creditnote"), {"CreditNoteNo", "CreateDate", "InvoiceNo"},
           {7, QDate(2024, 1, 12).startOfDay(), 123});
    Account transient;
    transient.BBAccountID = account.BBAccountID;
    transient.InvoiceTo = booker;
    // For "C" the account's InvoiceNo holds the credit note number; initialise takes the account
    // by reference and is expected to rewrite it to the credited invoice, 123.
    transient.InvoiceNo = 7;
    AccountsDocument doc;
    doc.initialise(main, QStringLiteral("C"), transient);
    EXPECT_EQ(doc.getDocumentNo(), 7);
    EXPECT_EQ(transient.InvoiceNo, 123);
    EXPECT_EQ(doc.getDocumentDate(), QDate(2024, 1, 12));
    ASSERT_EQ(doc.getAccommodation().size(), 1);
    // Charges are negated (-400, and -30 for the extra); the payment keeps the same -500 it has on
    // other documents.
    EXPECT_DOUBLE_EQ(doc.getAccommodation()[0].Amount, -400);
    EXPECT_DOUBLE_EQ(doc.getExtras()[0].Amount, -30);
    EXPECT_DOUBLE_EQ(doc.getPayments()[0].Amount, -500);
}

TEST_F(IssuedDocuments, MissingRecordsAndUnknownTypes)
{
    // No credit note of that number: a message and empty lists.
    ui.expectMessage(QStringLiteral("Error fetching details for credit note - 9"));
    // A copy, so the fixture's account keeps invoice number 123 for the later builds.
    Account transient = account;
    transient.InvoiceNo = 9;
    AccountsDocument none;
    none.initialise(main, QStringLiteral("C"), transient);
    EXPECT_TRUE(none.getAccommodation().isEmpty());
    EXPECT_TRUE(none.getPayments().isEmpty());

    // An unknown type gives number 0, an invalid date and empty lists, with no message expected.
    AccountsDocument other = build(QStringLiteral("X"));
    EXPECT_EQ(other.getDocumentNo(), 0);
    EXPECT_FALSE(other.getDocumentDate().isValid());
    EXPECT_TRUE(other.getExtras().isEmpty());

    // No invoice of that number: built from the live account.
    account.InvoiceNo = 555;
    // With no invoice 555 the amount comes from the live rates, 200 + 200 = 400.
    EXPECT_DOUBLE_EQ(build(QStringLiteral("I")).getAccommodation().at(0).Amount, 400);

    // No client row has id 4242; initialise is expected to throw AccountsDocumentError, with
    // number 100 and the client message, instead of returning.
    account.InvoiceTo = 4242;
    AccountsDocument missing;
    try {
        missing.initialise(main, QStringLiteral("P"), account);
        // Reached only if initialise returns normally.
        FAIL() << "a missing client must stop the assembly";
    } catch (const AccountsDocumentError& e) {
        EXPECT_EQ(e.number, 100);
        EXPECT_EQ(e.source, QStringLiteral("Error fetching client ID - 4242"));
    }
}

} // namespace
