// The account search and the ledger search.
#include "DeskFixture.h"

#include "accounts/AccountSearch.h"
#include "accounts/AccountsWindows.h"
#include "accounts/ClientTranSearch.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"

#include <QDateEdit>
#include <QTableWidget>

namespace {

// Each shown column holds every text whole, with room before the grid line.
void expectTextsWhole(const QTableWidget* grid)
{
    // Hidden columns are passed over by the inner loop's condition, so only shown columns must
    // fit. A shown column must be at least 8 pixels wider than each of its texts' advance in the
    // grid's own font, and a failure prints the text that did not fit. Every row of a shown column
    // needs an item, since item(r, c) is dereferenced without a check.
    for (int c = 0; c < grid->columnCount(); ++c)
        for (int r = 0; !grid->isColumnHidden(c) && r < grid->rowCount(); ++r)
            EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(grid->item(r, c)->text()) + 8)
                << grid->item(r, c)->text().toStdString();
}

// Four clients and six accounts around a clock of 15 January 2024: open accounts arriving earlier,
// today and tomorrow, a closed one and an empty one without a booking, and one whose surname holds
// the LIKE wildcards % and _. Each expected list in the tests runs from the last account added to
// the first.
class AccountSearchTest : public DeskTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first, so the database and the clock exist before any client is
        // added.
        DeskTest::SetUp();
        smith = addClient(QStringLiteral("Smith"));
        // The lower-case surname tests that a prefix matches in any letter case, and the company
        // name tests a prefix beyond ASCII.
        smythe = addClient(QStringLiteral("smythe"), {}, QStringLiteral("Ñandú Tours"));
        osmond = addClient(QStringLiteral("Osmond"));
        // The surname 50%_off lets the cases tell a literal % or _ from a wildcard.
        literal = addClient(QStringLiteral("50%_off"));
        // Clock: 15 January 2024.
        smithOpen = addAccount(smith, QStringLiteral("O"), QStringLiteral("Wedding"));
        // Arrives on the clock's own day, so the default bound of today still lists it.
        addBooking(smith, smithOpen, QDate(2024, 1, 15));
        smytheOpen = addAccount(smythe, QStringLiteral("O"), QStringLiteral("wedding 2"));
        addBooking(smythe, smytheOpen, QDate(2024, 1, 3));
        tomorrow = addAccount(osmond);
        // One day past the clock: only a bound moved to tomorrow lists it.
        addBooking(osmond, tomorrow, QDate(2024, 1, 16));
        // Closed and without a booking: the closed case still expects nothing for it, while its
        // account number alone finds it.
        closed = addAccount(smith, QStringLiteral("C"));
        // No booking: it is listed only by the cases that set no date bound, such as the surname
        // prefix and the negative number.
        extrasOnly = addAccount(smith);
        literalAccount = addAccount(literal);
        addBooking(literal, literalAccount, QDate(2024, 1, 2));
    }

    // Keeps the rows in the order the search returned them, so each comparison checks the sort as
    // well as which accounts were found.
    QList<qint32> keys(const AccountCriteria& c)
    {
        QList<qint32> list;
        for (const AccountRow& row : findAccounts(db(), c))
            list << row.BBAccountID;
        return list;
    }

    // All 0 until SetUp fills them; the tests read them only inside their bodies, after SetUp has
    // run.
    qint32 smith = 0, smythe = 0, osmond = 0, literal = 0;
    qint32 smithOpen = 0, smytheOpen = 0, tomorrow = 0, closed = 0, extrasOnly = 0, literalAccount = 0;
};

TEST_F(AccountSearchTest, CriteriaTable)
{
    // Matches the fixture's clock, so upTo = today is the same bound the search window offers by
    // default.
    const QDate today(2024, 1, 15);
    struct Case {
        const char* name;
        AccountCriteria criteria;
        QList<qint32> expected;
    };
    // Designated initialisers leave every other criterion at its default. "%mith" and "S_ith"
    // would match Smith if the typed characters were wildcards, and "O'" expects nothing although
    // Osmond starts with O, so the quote counts as a letter of the prefix.
    const std::vector<Case> cases = {
        {"default: uninvoiced, arriving up to today, newest first",
         {.status = QStringLiteral("O"), .upTo = today}, {literalAccount, smytheOpen, smithOpen}},
        {"up to tomorrow", {.status = QStringLiteral("O"), .upTo = today.addDays(1)},
         {literalAccount, tomorrow, smytheOpen, smithOpen}},
        {"closed", {.status = QStringLiteral("C"), .upTo = today}, {}},
        {"an account number alone, whatever its status", {.accountID = closed}, {closed}},
        {"surname prefix in any letter case", {.surname = QStringLiteral("SM")},
         {extrasOnly, closed, smytheOpen, smithOpen}},
        {"company prefix beyond ASCII", {.company = QStringLiteral("ñan")}, {smytheOpen}},
        {"reference prefix", {.reference = QStringLiteral("wedding ")}, {smytheOpen}},
        {"typed % is literal", {.surname = QStringLiteral("%mith")}, {}},
        {"typed % and _ match themselves", {.surname = QStringLiteral("50%_")}, {literalAccount}},
        {"typed _ is literal", {.surname = QStringLiteral("S_ith")}, {}},
        {"a quote is just a letter", {.surname = QStringLiteral("O'")}, {}},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, since every case runs inside the one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keys(c.criteria), c.expected);
    }
}

TEST_F(AccountSearchTest, TheWindowsGettersDecideTheCriteria)
{
    // id and surname are typed into the search dialog; statusAndDate records whether the status
    // and date limits are expected to apply; listed is the account column of the list, in order.
    struct Case {
        QString id;
        QString surname;
        bool statusAndDate;
        QList<qint32> listed;
    };
    // An empty id and a non-numeric one both leave the defaults in force: uninvoiced accounts
    // arriving up to today.
    const Case cases[] = {
        {QString(), QString(), true, {literalAccount, smytheOpen, smithOpen}},
        {QStringLiteral("abc"), QString(), true, {literalAccount, smytheOpen, smithOpen}},
        // A number empties the texts and lists that account whatever its status.
        {QString::number(closed), QStringLiteral("Osm"), false, {closed}},
        // A negative number switches status and date off but adds nothing.
        {QStringLiteral("-3"), QStringLiteral("Smith"), false, {extrasOnly, closed, smithOpen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        // A fresh script per case, so one case's dialogs and messages never carry into the next.
        ScriptedUi ui;
        QList<qint32> listed;
        ui.expectModal(QStringLiteral("dlgAccountSearch"), [&](QDialog& d) {
            // Before anything is typed the dialog must show the defaults: Uninvoiced and the
            // clock's date.
            EXPECT_EQ(child<QComboBox>(d, "cboStatus")->currentText(), QStringLiteral("Uninvoiced"));
            EXPECT_EQ(child<QDateEdit>(d, "dpUpTo")->date(), QDate(2024, 1, 15));
            type(d, "txtAccountID", c.id);
            type(d, "txtSurname", c.surname);
            click(d, "cmdSearch");
            // Only a positive number clears the surname: "abc" converts to 0 and "-3" to a
            // negative, so both leave the typed text in place.
            if (c.id.toInt() > 0) {
                EXPECT_TRUE(child<QLineEdit>(d, "txtSurname")->text().isEmpty());
            }
            // Rejecting closes the search dialog once its one search has run.
            return int(QDialog::Rejected);
        });
        ui.expectModal(QStringLiteral("dlgAccountsList"), [&](QDialog& d) {
            auto* grid = child<QTableWidget>(d, "gdAccounts");
            // Column 0 holds the account key, read as a number in the grid's row order.
            for (int r = 0; r < grid->rowCount(); ++r)
                listed << grid->item(r, 0)->text().toInt();
            return int(QDialog::Rejected);
        });
        showAccountSearch(main);
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(AccountSearchTest, NothingFoundSaysSoAndTheListReopensTheEditorAndRefills)
{
    ScriptedUi ui;
    QString opened;
    ui.expectModal(QStringLiteral("dlgAccountSearch"), [&](QDialog& d) {
        // The first search matches no one and must raise the no-records message; emptying the
        // surname and searching again lists the three default accounts.
        type(d, "txtSurname", QStringLiteral("Nobody"));
        click(d, "cmdSearch");
        type(d, "txtSurname", QString());
        click(d, "cmdSearch");
        return int(QDialog::Rejected);
    });
    // Met before the list dialog, in the order of the two searches.
    ui.expectMessage(QStringLiteral("No accounts found with this search criteria"));
    ui.expectModal(QStringLiteral("dlgAccountsList"), [&](QDialog& d) {
        auto* grid = child<QTableWidget>(d, "gdAccounts");
        // The default list's texts, the non-ASCII company included, must fit their columns.
        expectTextsWhole(grid);
        emit grid->cellDoubleClicked(0, 1);  // nothing current yet: the editor does not open
        // Registered only after the first double-click, so that click must open no editor. The
        // editor closes the literal account behind the list's back before returning, so the list's
        // refill must drop it.
        ui.expectModal(QStringLiteral("dlgAccount"), [&](QDialog& editor) {
            opened = editor.windowTitle();
            db().execute(QStringLiteral("update account set status = 'C' where bbaccountid = ?"), {literalAccount});
            return int(QDialog::Rejected);
        });
        // Row 0 is the literal account, the last added of the three listed.
        grid->setCurrentCell(0, 1);
        emit grid->cellDoubleClicked(0, 1);
        EXPECT_EQ(opened, QStringLiteral("Invoice Account ID %1").arg(literalAccount));
        // Three accounts were listed; with the literal account closed two remain.
        EXPECT_EQ(grid->rowCount(), 2);  // closed in the editor: gone from the list
        // smythe's account now heads the list; column 2 shows the client key in parentheses, the
        // surname, and the company after @.
        EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("(%1) smythe @ Ñandú Tours").arg(smythe));
        return int(QDialog::Rejected);
    });
    showAccountSearch(main);
    // The message's title differs from its text, so the title is checked here as well.
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("No Records found"));
}

// No state of its own: each test adds the clients and ledger rows it needs.
class LedgerSearchTest : public DeskTest {};

TEST_F(LedgerSearchTest, DefaultsAreThePreviousCalendarMonth)
{
    struct Case {
        QDate today, start, end;
    };
    // A leap-year February, a January that wraps back to the previous year's December, and a 31st
    // whose previous month has only 30 days.
    const Case cases[] = {
        {QDate(2024, 3, 15), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2024, 1, 1), QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {QDate(2024, 5, 31), QDate(2024, 4, 1), QDate(2024, 4, 30)},
    };
    for (const Case& c : cases) {
        const LedgerCriteria d = defaultLedgerCriteria(c.today);
        EXPECT_EQ(d.start, c.start);
        EXPECT_EQ(d.end, c.end);
        // Apart from the dates every criterion is left unset: no type, number, amount or
        // reference.
        EXPECT_TRUE(d.tranType.isEmpty() && !d.tranNo && !d.amount && d.reference.isEmpty());
    }
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientTranSearch"), [](QDialog& d) {
        EXPECT_EQ(child<QComboBox>(d, "cboTranType")->currentText(), QStringLiteral("All"));
        // The type list holds five entries, with All as the current one.
        EXPECT_EQ(child<QComboBox>(d, "cboTranType")->count(), 5);
        // The clock says 15 January 2024.
        EXPECT_EQ(child<QDateEdit>(d, "dpStart")->date(), QDate(2023, 12, 1));
        EXPECT_EQ(child<QDateEdit>(d, "dpEnd")->date(), QDate(2023, 12, 31));
        return int(QDialog::Rejected);
    });
    showTransactionSearch(main);
}

TEST_F(LedgerSearchTest, FilterFindsRowsByTypeNumberDatesReferenceAndSignedAmount)
{
    // Six rows: four inside December and one on each side of it, 30 November and 1 January, to
    // test both edges of the range.
    const qint32 ann = addClient(QStringLiteral("Ann"));
    const qint32 bob = addClient(QStringLiteral("Bob"));
    addTran(ann, QDate(2023, 12, 1), QStringLiteral("INV"), 12, 100, QStringLiteral("Room 4"));
    addTran(ann, QDate(2023, 12, 31), QStringLiteral("PMT"), 12, -100, QStringLiteral("card"));
    // The reference 50%_off holds both LIKE wildcards for the literal cases.
    addTran(bob, QDate(2023, 12, 31), QStringLiteral("CRN"), 12, -50, QStringLiteral("50%_off"));
    // Stored as 20.1 so that the case typing 20.10 tests a match to the cent.
    addTran(bob, QDate(2023, 12, 10), QStringLiteral("JNL"), 3, 20.1, QStringLiteral("ROOM 9"));
    addTran(bob, QDate(2024, 1, 1), QStringLiteral("INV"), 13, 100);
    addTran(bob, QDate(2023, 11, 30), QStringLiteral("INV"), 11, 100);
    // From a clock of 15 January 2024 this runs from 1 December 2023 to 31 December 2023.
    const LedgerCriteria december = defaultLedgerCriteria(QDate(2024, 1, 15));
    const auto found = [&](LedgerCriteria c) {
        QStringList rows;
        for (const LedgerRow& r : findLedgerRows(db(), buildLedgerFilter(c)))
            rows << r.tranType + QString::number(r.tranNo.value_or(-1));
        return rows;
    };
    struct Case {
        const char* name;
        std::function<void(LedgerCriteria&)> set;
        QStringList expected;
    };
    // CRN12 and PMT12 share 31 December, and CRN12 comes first as the later entry. The sign
    // counts: 100 finds only INV12, because the other invoices of 100 lie outside December and the
    // payment is stored as -100.
    const std::vector<Case> cases = {
        {"all of the month, newest date first, last entered first", [](LedgerCriteria&) {},
         {"CRN12", "PMT12", "JNL3", "INV12"}},
        {"a number alone finds every type", [](LedgerCriteria& c) { c.tranNo = 12; }, {"CRN12", "PMT12", "INV12"}},
        {"a type", [](LedgerCriteria& c) { c.tranType = QStringLiteral("PMT"); }, {"PMT12"}},
        {"a payment is found by its negative amount", [](LedgerCriteria& c) { c.amount = -100; }, {"PMT12"}},
        {"and not by the positive one", [](LedgerCriteria& c) { c.amount = 100; }, {"INV12"}},
        {"an amount to the cent", [](LedgerCriteria& c) { c.amount = 20.10; }, {"JNL3"}},
        {"reference prefix, any case", [](LedgerCriteria& c) { c.reference = QStringLiteral("room"); },
         {"JNL3", "INV12"}},
        {"typed wildcards are literal", [](LedgerCriteria& c) { c.reference = QStringLiteral("%"); }, {}},
        {"typed wildcards match themselves", [](LedgerCriteria& c) { c.reference = QStringLiteral("50%_"); },
         {"CRN12"}},
        {"one day", [](LedgerCriteria& c) { c.start = c.end = QDate(2023, 12, 31); }, {"CRN12", "PMT12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own copy of the December defaults, so one case's change never
        // leaks into the next.
        LedgerCriteria criteria = december;
        c.set(criteria);
        EXPECT_EQ(found(criteria), c.expected);
    }
}

TEST_F(LedgerSearchTest, WindowRefusesWrongDatesAndFiguresAndListsNewestFirst)
{
    const qint32 ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    addTran(ann, QDate(2023, 12, 5), QStringLiteral("PMT"), 7, -100, QStringLiteral("card"));
    ScriptedUi ui;
    QStringList firstRow;
    ui.expectModal(QStringLiteral("dlgClientTranSearch"), [&](QDialog& d) {
        auto* start = child<QDateEdit>(d, "dpStart");
        auto* end = child<QDateEdit>(d, "dpEnd");
        const QDate s = start->date();
        // A start one day past the end must be refused with the date message before any search.
        start->setDate(end->date().addDays(1));
        click(d, "cmdSearch");
        // The default start goes back, so only the amount decides the next three searches.
        start->setDate(s);
        // "1-00" is not a number and must meet the amount message.
        type(d, "txtAmount", QStringLiteral("1-00"));
        click(d, "cmdSearch");
        // The payment is stored as -100, so a positive 100 finds nothing and meets the
        // no-transactions message.
        type(d, "txtAmount", QStringLiteral("100"));
        click(d, "cmdSearch");
        // The signed amount finds the payment and opens the list.
        type(d, "txtAmount", QStringLiteral("-100"));
        click(d, "cmdSearch");
        return int(QDialog::Rejected);
    });
    ui.expectMessage(QStringLiteral("Start date is after the end date."));
    ui.expectMessage(QStringLiteral("Please enter a valid amount."));
    ui.expectMessage(QStringLiteral("No transactions found with this search criteria"));
    ui.expectModal(QStringLiteral("dlgClientTranList"), [&](QDialog& d) {
        auto* grid = child<QTableWidget>(d, "gdTransactions");
        expectTextsWhole(grid);
        // Column 1 is left out of the comparison; every other column is read from the first row.
        for (int col = 0; col < grid->columnCount(); ++col)
            if (col != 1)
                firstRow << grid->item(0, col)->text();
        return int(QDialog::Rejected);
    });
    showTransactionSearch(main);
    EXPECT_EQ(firstRow, QStringList({QString::number(ann), "PMT", "7", QStringLiteral("(%1) Lee Ann").arg(ann),
                                     formatAmount(-100), "card"}));
}

} // namespace
