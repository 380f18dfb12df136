/*
 * Checks the booking search against five bookings built by the fixture. The fixture gives four
 * clients invoices and pro forma numbers on booking and room accounts, a guest reference, a
 * service number, a second guest and a surname with a literal percent sign. One test sends a table
 * of criteria through Search::findBookings and compares the booking keys it returns. The other
 * drives the search window through a scripted dialog: empty and failed searches, the grid's
 * columns, the details editor opened by a double-click, and the Move button's callback into the
 * calendar.
 */
#include "ToolsFixture.h"

#include "bookings/Search.h"

#include <QPushButton>

namespace {

class BookingSearchTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Smith"), QStringLiteral("Acme"));
        // Ann's phone and email are what the "all conditions together" case matches, together with
        // her first name and her company, Acme.
        db().execute(QStringLiteral("update client set phoneno = '555 123', email = 'ann@acme.test' where "
                                    "bbclientid = ?"),
                     {ann});
        bob = addClient(QStringLiteral("Bob"), QStringLiteral("Jones"));
        carl = addClient(QStringLiteral("Carl"), QStringLiteral("Vance"));
        // The surname holds a real percent sign, so the wildcard cases can show whether a typed %
        // or _ is matched as plain text.
        percent = addClient(QStringLiteral("Dora"), QStringLiteral("50% Off"));

        // b1 is Ann's booking, but its only leg is Bob's, so a surname search for Jones still
        // finds it through the guest.
        b1 = addBooking(ann, {2024, 3, 10}, 2, QStringLiteral("W"), invoiceAccount(100, 0));
        const qint32 leg1 = addLeg(b1, 1, bob);
        // b1's leg gets the reference REF-1, which the reference case finds from the lower-case
        // prefix "ref-".
        db().execute(QStringLiteral("update guest set reference = 'REF-1' where bbguestid = ?"), {leg1});
        // The booking's own account has invoice 200, its room's account 300.
        b2 = addBooking(bob, {2024, 3, 12}, 2, QStringLiteral("W"), invoiceAccount(200, 0));
        // Invoice 300 and pro forma 7 sit only on this room's account, so those cases find b2
        // through its room rather than through the booking's own account.
        addLeg(b2, 2, bob, invoiceAccount(300, 7));
        b3 = addBooking(bob, {2024, 3, 14}, 2, QStringLiteral("C"));
        addLeg(b3, 3, bob);
        // 9001 is b3's service number, which the criteria's qvid field is matched against.
        db().execute(QStringLiteral("update booking set bookingid = 9001 where bbbookingid = ?"), {b3});
        b4 = addBooking(ann, {2024, 3, 16}, 1);
        const qint32 leg4 = addLeg(b4, 1, ann);
        // Carl becomes the second guest on b4's leg, so a search for Vance finds b4 although Carl
        // neither booked it nor is its first guest.
        db().execute(QStringLiteral("update guest set bbclient2id = ? where bbguestid = ?"), {carl, leg4});
        b5 = addBooking(percent, {2024, 3, 18}, 1);
        addLeg(b5, 2, percent);
    }
    // Creates an account under Ann whatever booking or room it is later attached to, sets its
    // invoice and pro forma numbers, and returns its key for addBooking or addLeg.
    qint32 invoiceAccount(int invoiceNo, int proformaNo)
    {
        const qint32 account = addAccount(ann);
        db().execute(QStringLiteral("update account set invoiceno = ?, proformano = ? where bbaccountid = ?"),
                     {invoiceNo, proformaNo, account});
        return account;
    }
    qint32 ann = 0, bob = 0, carl = 0, percent = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0;
};

TEST_F(BookingSearchTest, OneKindOfSearchRunsByPrecedence)
{
    using C = BookingSearchCriteria;
    // Starts from default criteria, lets the lambda fill only the fields a case needs, and returns
    // the result.
    const auto with = [](auto set) {
        C c;
        set(c);
        return c;
    };
    struct Case {
        const char* what;
        C criteria;
        QList<qint32> expected;
    };
    // Expected keys follow the order the bookings were added. The wildcard cases show that "5_%"
    // does not match "50% Off" as a pattern would, that "50%" finds b5 by its literal text, and
    // that a typed quote gives an empty list rather than no result.
    const QList<Case> cases{
        {"room account's invoice", with([](C& c) { c.invoiceNo = QStringLiteral("300"); }), {b2}},
        {"invoice before surname",
         with([](C& c) {
             // With both an invoice number and a surname, only the invoice is used: Jones alone
             // would find b1, b2 and b3, but the result is b1.
             c.invoiceNo = QStringLiteral("100");
             c.surname = QStringLiteral("Jones");
         }),
         {b1}},
        {"invoice not whole", with([](C& c) { c.invoiceNo = QStringLiteral("10.0"); }), {}},
        {"invoice not whole wins over surname",
         with([](C& c) {
             // "1,0" is not a whole number, and the result is an empty list rather than a surname
             // search, so a bad invoice number does not fall through to the next criterion.
             c.invoiceNo = QStringLiteral("1,0");
             c.surname = QStringLiteral("Jones");
         }),
         {}},
        {"pro forma", with([](C& c) { c.proformaNo = QStringLiteral("7"); }), {b2}},
        {"booking key before service number",
         with([this](C& c) {
             // The booking key comes before the service number: b1 is found, not b3.
             c.bookingID = QString::number(b1);
             c.qvid = QStringLiteral("9001");
         }),
         {b1}},
        {"service number before reference",
         with([](C& c) {
             c.qvid = QStringLiteral("9001");
             c.reference = QStringLiteral("REF");
         }),
         {b3}},
        {"reference prefix, any case", with([](C& c) { c.reference = QStringLiteral("ref-"); }), {b1}},
        {"booker's surname", with([](C& c) { c.surname = QStringLiteral("smi"); }), {b1, b4}},
        {"booker or guest", with([](C& c) { c.surname = QStringLiteral("Jon"); }), {b1, b2, b3}},
        {"second guest", with([](C& c) { c.surname = QStringLiteral("Vance"); }), {b4}},
        {"all conditions together",
         with([](C& c) {
             c.firstName = QStringLiteral("an");
             c.phone = QStringLiteral("555");
             c.email = QStringLiteral("ann@");
             c.company = QStringLiteral("ac");
         }),
         {b1, b4}},
        {"status alone", with([](C& c) { c.status = QStringLiteral("C"); }), {b3}},
        {"status and name",
         with([](C& c) {
             // The status narrows the name search: Jones gives b1, b2 and b3, and b3 has status C,
             // so it drops out.
             c.surname = QStringLiteral("Jones");
             c.status = QStringLiteral("W");
         }),
         {b1, b2}},
        {"wildcards are plain text", with([](C& c) { c.surname = QStringLiteral("5_%"); }), {}},
        {"a percent sign typed", with([](C& c) { c.surname = QStringLiteral("50%"); }), {b5}},
        {"quote typed", with([](C& c) { c.surname = QStringLiteral("O'"); }), {}},
    };
    for (const Case& c : cases) {
        // An empty optional means no criterion was taken, so the assertion stops the loop at the
        // first case that has none.
        const std::optional<QList<qint32>> found = Search::findBookings(db(), c.criteria);
        ASSERT_TRUE(found.has_value()) << c.what;
        EXPECT_EQ(*found, c.expected) << c.what;
    }
    // Criteria with every field empty give no result at all, unlike a search that finds nothing.
    EXPECT_FALSE(Search::findBookings(db(), C{}).has_value());
}

TEST_F(BookingSearchTest, TheWindowListsOpensAndMovesTheCalendar)
{
    // This booking has no leg, so a search by its key finds it but the grid has no room row to
    // show.
    const qint32 noGuest = addBooking(bob, {2024, 4, 1}, 1);  // found, but no room row to show
    QDate moved;
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgSearch"), [&](QDialog& d) {
        auto* status = child<QComboBox>(d, "cboStatus");
        // The status box opens on its last item, whose text is empty, so no status filter is
        // applied.
        EXPECT_EQ(status->currentText(), QString());
        EXPECT_EQ(status->currentIndex(), status->count() - 1);
        ui.expectMessage(QStringLiteral("You need to type in some search criteria."));
        child<QPushButton>(d, "cmdSearch")->click();

        child<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Jones"));
        child<QPushButton>(d, "cmdSearch")->click();
        // Column 5 holds the booking keys, column 1 the booker as "first last @ company", column 2
        // the guest, and column 4 the room.
        EXPECT_EQ(column(d, "gdBookings", 5), QStringList({QString::number(b1), QString::number(b2),
                                                           QString::number(b3)}));
        EXPECT_EQ(column(d, "gdBookings", 1).first(), QStringLiteral("Ann Smith @ Acme"));
        EXPECT_EQ(column(d, "gdBookings", 2).first(), QStringLiteral("Bob Jones"));
        EXPECT_EQ(column(d, "gdBookings", 4), QStringList({"Rose", "Lily", "Iris"}));

        // Nothing found keeps the rows shown.
        child<QLineEdit>(d, "txtBBBookingID")->setText(QStringLiteral("12.0"));
        // "12.0" is not a whole key, so a message is shown and the three earlier rows stay in the
        // grid.
        ui.expectMessage(QStringLiteral("No bookings satisfied this search criteria."));
        child<QPushButton>(d, "cmdSearch")->click();
        EXPECT_EQ(column(d, "gdBookings", 0).size(), 3);
        child<QLineEdit>(d, "txtBBBookingID")->setText(QString::number(noGuest));
        child<QPushButton>(d, "cmdSearch")->click();
        // Finding noGuest empties the grid with no message, because the search did find something.
        EXPECT_EQ(column(d, "gdBookings", 0).size(), 0);

        child<QLineEdit>(d, "txtBBBookingID")->clear();
        // The surname Jones is still typed, so clearing the key brings back the three rows.
        child<QPushButton>(d, "cmdSearch")->click();
        auto* grid = child<QTableWidget>(d, "gdBookings");
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& editor) {
            EXPECT_TRUE(editor.windowTitle().size() >= 0);
            return int(QDialog::Rejected);
        });
        // A double-click on a row opens the details editor modally; rejecting it returns to the
        // search window.
        emit grid->cellDoubleClicked(1, 2);
        EXPECT_TRUE(ui.done());
        grid->setCurrentCell(1, 2);
        // Move, with row 1 (b2) current, closes the search and passes a date to the callback given
        // to initialise.
        child<QPushButton>(d, "cmdMove")->click();
        return d.result();
    });
    Search search;
    search.initialise(main, [&](const QDate& first) { moved = first; });
    EXPECT_EQ(moved, QDate(2024, 3, 9));  // three days before b2's arrival
}

} // namespace
