/*
 * Tests ViewClient's client editor: the company lookup and what a pick copies into the client, and
 * the accounts tab's account list, ledger and balance. Each test queues dialogs and messages in
 * ScriptedUi in the order they appear, then calls ViewClient::initialise; that runs the dlgClient
 * callback, and clicks inside it open the nested dialogs in turn. clientHooks are replaced by
 * lambdas that record what the tab asks other windows to open. rowsOf flattens a grid so whole
 * lists compare at once.
 */
#include "ClientFixture.h"

#include "app/MlStringModule.h"
#include "clients/ViewClient.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <limits>

namespace {

using CompanyTest = ClientTest;
using AccountsTabTest = ClientTest;

// One string per row, cells from column from onward joined with |, a cell with no item as empty
// text: company Acme, phone 1, no address gives "Acme|1|". The default of 1 leaves out column 0.
QStringList rowsOf(const QTableWidget* grid, int from = 1)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = from; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

TEST_F(CompanyTest, TheLookupListsCompanyPhoneAndAddressOnceAndPicksTheFirstRow)
{
    db().execute(QStringLiteral("insert into ratesheet (bbratesheetid, ratecode) values (3, 'CORP')"));
    // The client is on rate sheet 3, so the editor opens on CORP.
    const qint32 client = addClient({.first = QStringLiteral("Ana"), .surname = QStringLiteral("Ruiz"),
                                     .phone = QStringLiteral("own phone"), .rateSheet = 3});
    // Two rows with the same company and first address line are listed once, and only the first
    // row's Madrid and B1 are copied by the pick.
    addClient({.type = QStringLiteral("C"), .company = QStringLiteral("O'Neil \"Tours\""),
               .add1 = QStringLiteral("Calle 1"), .add2 = QStringLiteral("Madrid"), .vat = QStringLiteral("B1")});
    addClient({.type = QStringLiteral("C"), .company = QStringLiteral("O'Neil \"Tours\""),
               .add1 = QStringLiteral("Calle 1"), .add2 = QStringLiteral("later row"), .rateSheet = 3});
    // The same company with different phones gives two rows; the inactive Beta is listed too.
    addClient({.type = QStringLiteral("C"), .company = QStringLiteral("Acme"), .phone = QStringLiteral("1")});
    addClient({.type = QStringLiteral("C"), .company = QStringLiteral("Acme"), .phone = QStringLiteral("2")});
    addClient({.type = QStringLiteral("C"), .company = QStringLiteral("Beta"), .active = QStringLiteral("N")});

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
        auto* rateSheetList = namedChild<QComboBox>(d, "cboRateSheet");
        auto* lookupButton = namedChild<QToolButton>(d, "cmdCompanyLk");
        auto* companyBox = namedChild<QLineEdit>(d, "txtCompany");
        EXPECT_EQ(rateSheetList->currentText(), QStringLiteral("CORP"));
        lookupButton->click();
        EXPECT_EQ(companyBox->text(), QStringLiteral("O'Neil \"Tours\""));
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtPhone")->text(), QString());  // the company has none
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtAdd1")->text(), QStringLiteral("Calle 1"));
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtAdd2")->text(), QStringLiteral("Madrid"));
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtVATNo")->text(), QStringLiteral("B1"));
        // The picked row has rate sheet 0, so the client's sheet moves off CORP.
        EXPECT_EQ(rateSheetList->currentText(), QStringLiteral("RACK"));
        lookupButton->click();  // cancelled
        // The cancelled lookup changes nothing already filled in.
        EXPECT_EQ(companyBox->text(), QStringLiteral("O'Neil \"Tours\""));
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return int(QDialog::Rejected);
    });
    ui.expectModal(QStringLiteral("dlgCompanylk"), [](QDialog& d) {
        auto* companyList = namedChild<QTableWidget>(d, "gdCompany");
        auto* searchBox = namedChild<QLineEdit>(d, "txtCompanySearch");
        EXPECT_EQ(rowsOf(companyList), (QStringList{QStringLiteral("Acme|1|"), QStringLiteral("Acme|2|"),
                                                    QStringLiteral("Beta||"),
                                                    QStringLiteral("O'Neil \"Tours\"||Calle 1")}));
        // The search "o'" matches the lowercase start of O'Neil.
        searchBox->setText(QStringLiteral("o'"));
        EXPECT_EQ(companyList->rowCount(), 1);
        searchBox->clear();  // emptying keeps the list
        EXPECT_EQ(companyList->rowCount(), 1);
        namedChild<QPushButton>(d, "cmdOK")->click();  // one entry: picked without selecting it
        return int(QDialog::Accepted);
    });
    // Queued between the two lookups: shown after the first pick changes the rate sheet.
    ui.expectMessage(QStringLiteral("ratesheet associated with this company"));
    ui.expectModal(QStringLiteral("dlgCompanylk"), [](QDialog& d) {
        namedChild<QLineEdit>(d, "txtCompanySearch")->setText(QStringLiteral("zz"));
        namedChild<QPushButton>(d, "cmdOK")->click();  // empty list: only the focus moves
        // The lookup is still open after OK on an empty list.
        EXPECT_TRUE(d.isVisible());
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return int(QDialog::Rejected);
    });
    ViewClient view;
    view.initialise(main, client);
    // Cancelling the editor leaves ChangesMade false, though a pick filled its fields.
    EXPECT_FALSE(view.ChangesMade);
}

// A company whose rate sheet another program damaged gives its address, and
// leaves the client's rate sheet as chosen: none is made up from it.
TEST_F(CompanyTest, ACompanyWhoseRateSheetCannotBeReadLeavesTheClientsSheet)
{
    db().execute(QStringLiteral("insert into ratesheet (bbratesheetid, ratecode) values (3, 'CORP')"));
    const qint32 client = addClient({.first = QStringLiteral("Ana"), .surname = QStringLiteral("Ruiz"),
                                     .rateSheet = 3});
    const qint32 acme = addClient({.type = QStringLiteral("C"), .company = QStringLiteral("Acme"),
                                   .add1 = QStringLiteral("Calle 1")});
    // Written as text straight into the client row, so this company's rate sheet cannot be read as
    // a number.
    db().execute(QStringLiteral("update client set bbratesheetid = 'abc' where bbclientid = ?"), {acme});
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
        namedChild<QToolButton>(d, "cmdCompanyLk")->click();
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtAdd1")->text(), QStringLiteral("Calle 1"));
        EXPECT_EQ(namedChild<QComboBox>(d, "cboRateSheet")->currentText(), QStringLiteral("CORP"));
        return int(QDialog::Rejected);
    });
    ui.expectModal(QStringLiteral("dlgCompanylk"), [](QDialog& d) {
        namedChild<QPushButton>(d, "cmdOK")->click();
        return int(QDialog::Accepted);
    });
    ViewClient view;
    view.initialise(main, client);
    // Checks that both queued dialogs actually ran.
    EXPECT_TRUE(ui.done());
}

TEST_F(CompanyTest, ACompanyGoneBeforeThePickLeavesTheEditorAsItWas)
{
    const qint32 client = addClient({.first = QStringLiteral("Ana"), .surname = QStringLiteral("Ruiz"),
                                     .company = QStringLiteral("Own"), .phone = QStringLiteral("own phone")});
    const qint32 acme = addClient({.type = QStringLiteral("C"), .company = QStringLiteral("Acme")});
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
        namedChild<QToolButton>(d, "cmdCompanyLk")->click();
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtCompany")->text(), QStringLiteral("Own"));
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtPhone")->text(), QStringLiteral("own phone"));
        return int(QDialog::Rejected);
    });
    ui.expectModal(QStringLiteral("dlgCompanylk"), [&](QDialog& d) {
        auto* companyList = namedChild<QTableWidget>(d, "gdCompany");
        // The company is renamed after its lookup has opened and before the pick.
        db().execute(QStringLiteral("update client set company = 'Renamed' where bbclientid = ?"), {acme});
        namedChild<QLineEdit>(d, "txtCompanySearch")->setText(QStringLiteral("Ac"));
        companyList->selectRow(0);
        // Double-clicks are emitted by hand, as selectRow emits none.
        emit companyList->cellDoubleClicked(0, 1);
        return int(QDialog::Accepted);
    });
    ViewClient view;
    view.initialise(main, client);
}

TEST_F(AccountsTabTest, AccountsAreDescribedAndTheLedgerSumsToTheBalance)
{
    const qint32 ana = addClient({.first = QStringLiteral("Ana"), .surname = QStringLiteral("Ruiz")});
    const qint32 closedNoRef = addAccount(ana, QStringLiteral("C"));
    const qint32 withRef = addAccount(ana, QStringLiteral("O"), QStringLiteral("Wedding"));
    // The later booking is added first, yet the account is described by the earlier one.
    const qint32 twoBookings = addAccount(ana);
    const qint32 later = addBooking(ana, QDate(2024, 5, 3), 1, twoBookings);
    const qint32 earlier = addBooking(ana, QDate(2024, 5, 1), 1, twoBookings);
    addGuest(earlier, 1, ana);
    addGuest(later, 1, ana);
    const qint32 extras = addAccount(ana);
    // The extra has guest 0 and sits on the account alone, so the account is described by its date
    // and line.
    db().execute(QStringLiteral("insert into stock (bbstockid, stockname) values (4, 'Wine')"));
    db().execute(QStringLiteral("insert into extra (bbguestid, extradate, qty, price, bbstockid, bbaccountid) "
                                "values (0, '2024-05-02 00:00:00', 2, 12.5, 4, ?)"),
                 {extras});
    addTran(ana, QDate(2024, 5, 1), QStringLiteral("INV"), 11, 120);
    addTran(ana, QDate(2024, 5, 4), QStringLiteral("PMT"), 21, -100.255);
    addTran(ana, QDate(2024, 5, 4), QStringLiteral("JNL"), 0, 5, QStringLiteral("fix"));
    // The dates are formatted in the test so the expected rows follow whatever short date format
    // is in use.
    const QString short1 = shortDateText(QDate(2024, 5, 1));
    const QString short2 = shortDateText(QDate(2024, 5, 2));
    const QString short4 = shortDateText(QDate(2024, 5, 4));

    QList<qint32> openedAccounts;
    QList<qint32> openedInvoices;
    int paymentEdits = 0;
    // Each hook records what the tab asks for; accountForm must be told that no window called it.
    clientHooks().accountForm = [&](AppContext&, qint32 id, qint32 caller) {
        EXPECT_EQ(caller, 0);
        openedAccounts << id;
    };
    clientHooks().invoiceView = [&](AppContext&, qint32 no) { openedInvoices << no; };
    clientHooks().paymentTranEdit = [&](AppContext&, qint32 client, qint32 no) {
        EXPECT_EQ(client, ana);
        EXPECT_EQ(no, 21);
        ++paymentEdits;
        return true;
    };
    // The new entry of 10 makes four ledger rows and lifts the balance from 24.74 to 34.74.
    clientHooks().clientTranForm = [&](AppContext&, qint32 client) {
        addTran(client, QDate(2024, 6, 1), QStringLiteral("JNL"), 0, 10);
        return true;
    };
    // The open account with a reference but nothing on it is closed on opening.
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
        auto* accountGrid = namedChild<QTableWidget>(d, "gdAccounts");
        auto* ledgerGrid = namedChild<QTableWidget>(d, "gdClientTran");
        auto* balanceLabel = namedChild<QLabel>(d, "lblAccountBalance");
        // "Uninvoiced" is shown whole, wider than the status column's designed width.
        EXPECT_GE(accountGrid->columnWidth(3),
                  accountGrid->fontMetrics().horizontalAdvance(QStringLiteral("Uninvoiced")) + 8);
        // Accounts are listed from the last added to the first.
        EXPECT_EQ(rowsOf(accountGrid, 0),
                  (QStringList{QStringLiteral("%1|%1|%2 (2 x Wine @12.50)|Uninvoiced").arg(extras).arg(short2),
                               QStringLiteral("%1|%1|BkID %2 %3 Ana Ruiz|Uninvoiced")
                                   .arg(twoBookings)
                                   .arg(earlier)
                                   .arg(short1),
                               QStringLiteral("%1|%1|Wedding|Closed").arg(withRef),
                               QStringLiteral("%1|%1||Closed").arg(closedNoRef)}));
        // The ledger lists newest first; of the two entries on 4 May, the later one added comes
        // first.
        EXPECT_EQ(rowsOf(ledgerGrid),
                  (QStringList{QStringLiteral("%1|JNL|0|5.00|fix").arg(short4),
                               QStringLiteral("%1|PMT|21|-100.26|").arg(short4),
                               QStringLiteral("%1|INV|11|120.00|").arg(short1)}));
        // 120 - 100.255 + 5 is 24.745 exactly: its half cent goes to the even 24.74.
        EXPECT_EQ(balanceLabel->text(), QStringLiteral("24.74"));
        // The heading row opens nothing, as openedAccounts shows.
        emit accountGrid->cellDoubleClicked(-1, 0);  // heading row
        // Row 1 is twoBookings, passed to accountForm.
        emit accountGrid->cellDoubleClicked(1, 1);
        emit ledgerGrid->cellDoubleClicked(0, 1);  // JNL: nothing
        // Row 1 is the PMT entry with number 21, sent to paymentTranEdit; row 2, the INV, opens
        // invoice 11.
        emit ledgerGrid->cellDoubleClicked(1, 1);
        emit ledgerGrid->cellDoubleClicked(2, 1);
        namedChild<QPushButton>(d, "cmdAddClientTran")->click();
        EXPECT_EQ(ledgerGrid->rowCount(), 4);
        EXPECT_EQ(balanceLabel->text(), QStringLiteral("34.74"));
        return int(QDialog::Rejected);
    });
    ViewClient view;
    view.initialise(main, ana);
    EXPECT_EQ(openedAccounts, QList<qint32>{twoBookings});
    EXPECT_EQ(openedInvoices, QList<qint32>{11});
    EXPECT_EQ(paymentEdits, 1);
}

// One typed amount stays below 10^15; what a ledger's entries add up to does not.
TEST_F(AccountsTabTest, ALedgerAddingUpPastOneTypedAmountOpensAndTakesNewEntries)
{
    const qint32 ana = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    addTran(ana, QDate(2024, 5, 1), QStringLiteral("INV"), 11, 9e14);
    addTran(ana, QDate(2024, 5, 2), QStringLiteral("INV"), 12, 9e14);
    clientHooks().clientTranForm = [&](AppContext&, qint32 client) {
        addTran(client, QDate(2024, 6, 1), QStringLiteral("PMT"), 0, -9e14);
        return true;
    };
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
        auto* ledgerGrid = namedChild<QTableWidget>(d, "gdClientTran");
        auto* balanceLabel = namedChild<QLabel>(d, "lblAccountBalance");
        EXPECT_EQ(ledgerGrid->rowCount(), 2);
        // Each amount is under 10^15, but 9e14 + 9e14 = 1.8e15 is still shown in full.
        EXPECT_EQ(balanceLabel->text(), QStringLiteral("1800000000000000.00"));
        namedChild<QPushButton>(d, "cmdAddClientTran")->click();
        EXPECT_EQ(ledgerGrid->rowCount(), 3);
        EXPECT_EQ(balanceLabel->text(), QStringLiteral("900000000000000.00"));
        // The grid still repaints after the new entry.
        EXPECT_TRUE(ledgerGrid->updatesEnabled());
        return int(QDialog::Rejected);
    });
    ViewClient view;
    view.initialise(main, ana);
}

// A balance that truly cannot be worked out (no double holds it) is said
// once and left empty: every entry is still listed, the list repaints, and an
// entry added meanwhile is listed too. (An amount that is not finite is a
// damaged value: see the damaged rows.)
TEST_F(AccountsTabTest, ALedgerWhoseBalanceCannotBeWorkedOutStillOpensWithEveryEntry)
{
    // Each pair overflows a double: 1.7e308 + 1.7e308 and -1.7e308 - 1e308 both pass the largest
    // double, about 1.8e308.
    const double unworkable[][2] = {{1.7e308, 1.7e308}, {-1.7e308, -1e308}};
    for (const auto& amounts : unworkable) {
        SCOPED_TRACE(amounts[0]);
        // A new client each round, as the database keeps the previous round's rows.
        const qint32 ana = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
        addTran(ana, QDate(2024, 5, 1), QStringLiteral("INV"), 11, amounts[0]);
        addTran(ana, QDate(2024, 5, 2), QStringLiteral("JNL"), 0, amounts[1]);
        clientHooks().clientTranForm = [&](AppContext&, qint32 client) {
            addTran(client, QDate(2024, 6, 1), QStringLiteral("PMT"), 0, -20);
            return true;
        };
        // Each round has its own ScriptedUi, so the count of two messages below is for that round
        // alone.
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("too large, or has too many digits"));
        ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
            auto* ledgerGrid = namedChild<QTableWidget>(d, "gdClientTran");
            auto* balanceLabel = namedChild<QLabel>(d, "lblAccountBalance");
            // The rest of the editor is still filled.
            EXPECT_EQ(namedChild<QLineEdit>(d, "txtFirstName")->text(), QStringLiteral("Ana"));
            EXPECT_EQ(ledgerGrid->rowCount(), 2);
            // The label stays empty rather than showing an overflowed figure.
            EXPECT_EQ(balanceLabel->text(), QString());
            EXPECT_TRUE(ledgerGrid->updatesEnabled());
            namedChild<QPushButton>(d, "cmdAddClientTran")->click();
            EXPECT_EQ(ledgerGrid->rowCount(), 3);
            EXPECT_EQ(balanceLabel->text(), QString());
            EXPECT_TRUE(ledgerGrid->updatesEnabled());
            return int(QDialog::Rejected);
        });
        ui.expectMessage(QStringLiteral("too large, or has too many digits"));
        ViewClient view;
        view.initialise(main, ana);
        EXPECT_EQ(ui.messages().size(), 2u);
    }
}

TEST_F(AccountsTabTest, AnOpenAccountWithNothingOnItIsClosedBeforeShowing)
{
    const qint32 ana = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    // Open by default, with no booking, extra or reference.
    const qint32 empty = addAccount(ana);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
        EXPECT_EQ(rowsOf(namedChild<QTableWidget>(d, "gdAccounts")),
                  QStringList{QStringLiteral("%1||Closed").arg(empty)});
        return int(QDialog::Rejected);
    });
    ViewClient view;
    view.initialise(main, ana);
}

} // namespace
