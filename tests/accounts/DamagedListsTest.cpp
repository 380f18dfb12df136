// The account windows' lists over rows another program wrote wrongly into the
// file (SQLite keeps a value of any type in any column): every row is listed,
// what cannot be read is an empty cell, and the person is told once.
#include "DeskFixture.h"

#include "accounts/AccountForm.h"
#include "accounts/AccountsWindows.h"
#include "accounts/InvoiceView.h"
#include "accounts/PaymentTranEdit.h"
#include "accounts/Payments.h"
#include "clients/ViewClient.h"
#include "fields/qvLib.h"

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <functional>

namespace {

class DamagedListsTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        smith = addClient(QStringLiteral("Smith"));
        account = addAccount(smith);
        guest = addGuest(addBooking(smith, account), smith, account);
    }

    // What another program may leave: the value as given, whatever the column holds.
    void damage(const char* table, const char* column, const char* keyColumn, qint32 key, const QVariant& value)
    {
        db().execute(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                         .arg(QLatin1String(table), QLatin1String(column), QLatin1String(keyColumn)),
                     {value, key});
    }

    // The one box about the rows not read in full; it names the row and shows no statement.
    static void expectToldOnce(const ScriptedUi& ui, const QString& rowName)
    {
        ASSERT_EQ(ui.messages().size(), 1u);
        const QString text = ui.messages().front().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Some rows could not be read in full."))) << text.toStdString();
        EXPECT_TRUE(text.contains(rowName)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("select"), Qt::CaseInsensitive)) << text.toStdString();
    }

    // Double-clicks the row of a list that shows text in the column.
    static void doubleClick(QDialog& d, const char* name, int column, const QString& text)
    {
        auto* grid = child<QTableWidget>(d, name);
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, column)->text() == text) {
                grid->setCurrentCell(row, column);
                emit grid->cellDoubleClicked(row, column);
                return;
            }
        ADD_FAILURE() << "no row shows " << text.toStdString();
    }

    // An account of its own for the account editor: a booking of Smith, then two extras.
    qint32 editorAccount(const QString& secondExtra)
    {
        const qint32 own = addAccount(smith);
        const qint32 room = addGuest(addBooking(smith, own, QDate(2024, 2, 1)), smith, own, 2);
        addExtra(room, own, addStock(QStringLiteral("Tea"), 2), 1, 2, QDate(2024, 2, 1));
        extraOnEditor = addExtra(room, own, addStock(secondExtra, 8), 1, 8, QDate(2024, 2, 2));
        return own;
    }

    qint32 smith = 0;
    qint32 account = 0;
    qint32 guest = 0;
    qint32 onEditor = 0;
    qint32 extraOnEditor = 0;
};

// Each list: three rows, one of them damaged in one cell.
TEST_F(DamagedListsTest, EveryListShowsEveryRowWithTheUnreadableCellEmptyAndSaysSoOnce)
{
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::function<void()> open;
        const char* dialog;
        const char* grid;
        int damagedRow;
        QList<int> emptyColumns;   // in the damaged row; filled in every other row
        QString rowName;           // a text of the damaged row that the box names
        const char* totalLabel;    // the list's total, when it has one
        QString total;
    };
    // Three payments, or three extras of one room, on an account of their
    // own; the second one's column holds the value given.
    const auto payments = [this](const QVariant& damaged) {
        return [this, damaged] {
            account = addAccount(smith);
            addPayment(account, 100, QStringLiteral("first"));
            const qint32 bad = addPayment(account, 50, QStringLiteral("second"));
            addPayment(account, 25, QStringLiteral("third"));
            damage("payment", "amount", "bbpaymentid", bad, damaged);
        };
    };
    const auto openPayments = [this] {
        Account shown;
        shown.fetch(db(), account);
        Payments list;
        list.initialise(main, shown);
    };
    const auto extras = [this](const char* column, const QVariant& damaged) {
        return [this, column, damaged] {
            account = addAccount(smith);
            guest = addGuest(addBooking(smith, account), smith, account);
            addExtra(guest, account, addStock(QStringLiteral("Wine"), 10), 1, 10, QDate(2024, 1, 11));
            const qint32 bad =
                addExtra(guest, account, addStock(QStringLiteral("Beer"), 4), 2, 4, QDate(2024, 1, 12));
            addExtra(guest, account, addStock(QStringLiteral("Cake"), 3), 3, 3, QDate(2024, 1, 13));
            damage("extra", column, "bbextraid", bad, damaged);
        };
    };
    const auto openExtras = [this] { showExtras(main, guest); };
    const Case cases[] = {
        {"ledger search",
         [this] {
             // Last month, as the search asks by default: 15 January 2024 is today.
             addTran(smith, QDate(2023, 12, 5), QStringLiteral("INV"), 11, 100, QStringLiteral("first"));
             const qint32 bad = addTran(smith, QDate(2023, 12, 6), QStringLiteral("PMT"), 12, -40,
                                          QStringLiteral("second"));
             addTran(smith, QDate(2023, 12, 7), QStringLiteral("JNL"), 13, 5, QStringLiteral("third"));
             damage("clienttran", "tranno", "bbclienttranid", bad, QStringLiteral("twelve"));
         },
         [this] { showTransactionSearch(main); }, "dlgClientTranList", "gdTransactions", 1, {3},
         QStringLiteral("second"), nullptr, {}},
        {"payments list", payments(QStringLiteral("fifty")), openPayments, "dlgPayments", "gdPayment", 1, {4},
         QStringLiteral("second"), "lblTotal", QString()},
        {"payments list, an amount SQLite keeps as infinity", payments(QStringLiteral("1e999")), openPayments,
         "dlgPayments", "gdPayment", 1, {4}, QStringLiteral("second"), "lblTotal", QString()},
        {"extras list", extras("qty", QStringLiteral("two")), openExtras, "dlgExtras", "gdExtras", 1, {3, 5},
         QStringLiteral("Beer"), "lblTotalAmount", QString()},
        {"extras list, a price SQLite keeps as infinity", extras("price", QString(5000, QLatin1Char('9'))),
         openExtras, "dlgExtras", "gdExtras", 1, {4, 5}, QStringLiteral("Beer"), "lblTotalAmount", QString()},
        // 9.9e307 beer at 4.00: a quantity that reads, whose amount no number holds.
        {"extras list, a quantity whose amount no number holds", extras("qty", 9.9e307), openExtras, "dlgExtras",
         "gdExtras", 1, {3, 5}, QStringLiteral("Beer"), "lblTotalAmount", QString()},
        {"account editor, an extra's quantity whose amount no number holds",
         [this] {
             onEditor = editorAccount(QStringLiteral("Port"));
             damage("extra", "qty", "bbextraid", extraOnEditor, -9.9e307);
         },
         [this] { showAccountForm(main, onEditor); }, "dlgAccount", "gdItems", 2, {3}, QStringLiteral("Port"),
         "lblExtras", QString()},
        {"account editor, an extra's price",
         [this] {
             onEditor = editorAccount(QStringLiteral("Port"));
             damage("extra", "price", "bbextraid", extraOnEditor, QByteArray("\x01\x02"));
         },
         [this] { showAccountForm(main, onEditor); }, "dlgAccount", "gdItems", 2, {3}, QStringLiteral("Port"),
         "lblExtras", QString()},
        {"account editor, a booking's arrival",
         [this] {
             onEditor = editorAccount(QStringLiteral("Gin"));
             db().execute(QStringLiteral("update booking set fromdate = 'February' where bbaccountid = ?"), {onEditor});
         },
         [this] { showAccountForm(main, onEditor); }, "dlgAccount", "gdItems", 0, {1}, QStringLiteral("* Smith"),
         "lblExtras", formatAmount(10)},
        {"invoice viewer",
         [this] {
             db().execute(QStringLiteral("insert into invoice (bbinvoiceid, invoiceno, bbclientid, bbaccountid) "
                                           "values (70, 7, ?, ?)"),
                            {smith, account});
             for (int i = 1; i <= 3; ++i)
                 db().execute(QStringLiteral("insert into invoiceitem (bbinvoiceitemid, bbinvoiceid, itemtype, "
                                               "itemdate, description, qty, price) values (?, 70, 'X', ?, ?, 1, ?)"),
                                {700 + i, QStringLiteral("2024-01-1%1 00:00:00").arg(i),
                                 QStringLiteral("Line %1").arg(i), 10 * i});
             // No such day: still listed last, in the stored text's order.
             damage("invoiceitem", "itemdate", "bbinvoiceitemid", 703, QStringLiteral("2024-13-45 00:00:00"));
         },
         [this] {
             InvoiceView view;
             view.initialise(main, 7);
         },
         "dlgInvoiceView", "gdInvoice", 2, {1}, QStringLiteral("Line 3"), "lblInvoiceTotal", formatAmount(60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        ScriptedUi ui;
        if (QLatin1String(c.dialog) == QLatin1String("dlgClientTranList"))
            ui.expectModal(QStringLiteral("dlgClientTranSearch"), [](QDialog& d) {
                click(d, "cmdSearch");
                return int(QDialog::Rejected);
            });
        ui.expectMessage(c.rowName);
        ui.expectModal(QLatin1String(c.dialog), [&](QDialog& d) {
            auto* grid = child<QTableWidget>(d, c.grid);
            EXPECT_EQ(grid->rowCount(), 3);
            for (int row = 0; row < grid->rowCount(); ++row)
                for (int column : c.emptyColumns)
                    EXPECT_EQ(grid->item(row, column)->text().isEmpty(), row == c.damagedRow) << row << ',' << column;
            if (c.totalLabel) {
                EXPECT_EQ(child<QLabel>(d, c.totalLabel)->text(), c.total);
            }
            return int(QDialog::Rejected);
        });
        c.open();
        expectToldOnce(ui, c.rowName);
    }
}

// The account editor over one damaged value of each kind it adds up: the
// value's figure, its total and the balance are empty, the row holding it is
// named once, and the rest shows. A payment is named by its ID, date, type
// and reference, as it is not listed there, and a booking's nights as the
// booking editor names them.
TEST_F(DamagedListsTest, TheAccountEditorOpensOverADamagedNightExtraOrPaymentWithThoseTotalsEmpty)
{
    struct Case {
        const char* name;
        const char* table;
        const char* column;
        QVariant stored;
        const char* emptyTotal;
        int emptyRow;  // the item whose amount is empty; -1 for a payment
        QString named;
    };
    const QString infinity = QStringLiteral("1e999");
    const Case cases[] = {
        {"a night's rate that is no number", "dailyrate", "roomrate", QStringLiteral("abc"), "lblAccommodation", 0,
         QStringLiteral("The nightly rates of booking")},
        {"a night's rate kept as infinity", "dailyrate", "roomrate", infinity, "lblAccommodation", 0,
         QStringLiteral("The nightly rates of booking")},
        {"an extra's price kept as infinity", "extra", "price", infinity, "lblExtras", 2, QStringLiteral("Port")},
        {"an empty payment amount", "payment", "amount", QStringLiteral(""), "lblPayments", -1,
         QStringLiteral("Payment ID")},
        {"a payment amount kept as infinity", "payment", "amount", infinity, "lblPayments", -1,
         QStringLiteral("Payment ID")},
        {"a payment amount of bytes", "payment", "amount", QByteArray("\x05"), "lblPayments", -1,
         QStringLiteral("Payment ID")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onEditor = editorAccount(QStringLiteral("Port"));
        const qint32 booking =
            count(QStringLiteral("select bbbookingid from booking where bbaccountid = ?"), {onEditor});
        db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                    "values ('2024-02-01 00:00:00', ?, 2, 80)"),
                     {booking});
        const qint32 payment = addPayment(onEditor, 30, QStringLiteral("deposit"));
        const QString table = QLatin1String(c.table);
        if (table == QLatin1String("dailyrate"))
            damage("dailyrate", c.column, "bbbookingid", booking, c.stored);
        else if (table == QLatin1String("extra"))
            damage("extra", c.column, "bbextraid", extraOnEditor, c.stored);
        else
            damage("payment", c.column, "bbpaymentid", payment, c.stored);
        ScriptedUi ui;
        ui.expectMessage(c.named);
        ui.expectModal(QStringLiteral("dlgAccount"), [&](QDialog& d) {
            auto* grid = child<QTableWidget>(d, "gdItems");
            EXPECT_EQ(grid->rowCount(), 3);
            for (int row = 0; row < grid->rowCount(); ++row)
                EXPECT_EQ(grid->item(row, 3)->text().isEmpty(), row == c.emptyRow) << row;
            for (const char* label : {"lblAccommodation", "lblExtras", "lblPayments"})
                EXPECT_EQ(child<QLabel>(d, label)->text().isEmpty(), QLatin1String(label) == c.emptyTotal) << label;
            EXPECT_EQ(child<QLabel>(d, "outBalance")->text(), QString());
            return int(QDialog::Rejected);
        });
        showAccountForm(main, onEditor);
        expectToldOnce(ui, c.named);
        if (table == QLatin1String("payment")) {
            EXPECT_TRUE(ui.messages().front().text.contains(QStringLiteral("Payment ID %1 / ").arg(payment)));
            EXPECT_TRUE(ui.messages().front().text.contains(QStringLiteral("deposit")));
        }
    }
}

// Two extras of one room at 9e307 x 1.00: each amount holds, their sum does
// not. Both windows that add them up open, each of the two rows is named as
// a line whose amount no number holds is (its quantity, the larger figure,
// left empty), the tea beside them shows, and the total is empty.
TEST_F(DamagedListsTest, ASumNoNumberHoldsNamesTheRowsThatMakeItAndTheWindowOpens)
{
    const qint32 own = addAccount(smith);
    const qint32 room = addGuest(addBooking(smith, own, QDate(2024, 2, 1)), smith, own, 2);
    addExtra(room, own, addStock(QStringLiteral("Tea"), 2), 1, 2, QDate(2024, 2, 1));
    addExtra(room, own, addStock(QStringLiteral("Port"), 1), 9e307, 1, QDate(2024, 2, 2));
    addExtra(room, own, addStock(QStringLiteral("Rum"), 1), 9e307, 1, QDate(2024, 2, 3));
    const struct {
        const char* name;
        std::function<void()> open;
        const char* dialog;
        const char* grid;
        QList<int> emptyColumns;  // in the rows of port and rum; filled in the tea's
        QList<const char*> emptyTotals;
    } cases[] = {
        {"extras list", [&] { showExtras(main, room); }, "dlgExtras", "gdExtras", {3, 5}, {"lblTotalAmount"}},
        {"account editor", [&] { showAccountForm(main, own); }, "dlgAccount", "gdItems", {3},
         {"lblExtras", "outBalance"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Some rows could not be read in full."));
        ui.expectModal(QLatin1String(c.dialog), [&](QDialog& d) {
            auto* grid = child<QTableWidget>(d, c.grid);
            int tea = 0;
            for (int row = 0; row < grid->rowCount(); ++row) {
                const QString described = grid->item(row, 2)->text();
                if (!described.contains(QStringLiteral("Port")) && !described.contains(QStringLiteral("Rum")) &&
                    !described.contains(QStringLiteral("Tea")))
                    continue;  // the booking's line
                const bool isTea = described.contains(QStringLiteral("Tea"));
                tea += isTea;
                for (int column : c.emptyColumns)
                    EXPECT_EQ(grid->item(row, column)->text().isEmpty(), !isTea) << described.toStdString();
            }
            EXPECT_EQ(tea, 1);
            for (const char* total : c.emptyTotals)
                EXPECT_EQ(child<QLabel>(d, total)->text(), QString()) << total;
            return int(QDialog::Rejected);
        });
        c.open();
        EXPECT_TRUE(ui.done());
        expectToldOnce(ui, QStringLiteral("Port"));
        EXPECT_TRUE(ui.messages().front().text.contains(QStringLiteral("Rum")));
        EXPECT_FALSE(ui.messages().front().text.contains(QStringLiteral("Tea")));
    }
}

// The client editor opened from the ledger search: its account row keeps a
// number out of range in a column the list does not show, and one of its
// ledger rows has a date that is no date.
TEST_F(DamagedListsTest, TheClientEditorOpensFromTheLedgerSearchOverItsDamagedRows)
{
    damage("account", "vatcode", "bbaccountid", account, 99999);
    addTran(smith, QDate(2023, 12, 5), QStringLiteral("INV"), 11, 100, QStringLiteral("found"));
    const qint32 lost = addTran(smith, QDate(2023, 12, 6), QStringLiteral("JNL"), 0, -30, QStringLiteral("lost"));
    damage("clienttran", "trandate", "bbclienttranid", lost, QStringLiteral("whenever"));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientTranSearch"), [](QDialog& d) {
        click(d, "cmdSearch");
        return int(QDialog::Rejected);
    });
    ui.expectModal(QStringLiteral("dlgClientTranList"), [](QDialog& d) {
        auto* grid = child<QTableWidget>(d, "gdTransactions");
        EXPECT_EQ(grid->rowCount(), 1);  // a date that is no date is in no month
        grid->setCurrentCell(0, 1);
        emit grid->cellDoubleClicked(0, 1);
        return int(QDialog::Rejected);
    });
    ui.expectMessage(QStringLiteral("lost"));
    ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
        auto* accounts = child<QTableWidget>(d, "gdAccounts");
        auto* ledger = child<QTableWidget>(d, "gdClientTran");
        EXPECT_EQ(accounts->rowCount(), 1);
        EXPECT_EQ(ledger->rowCount(), 2);
        if (accounts->rowCount() != 1 || ledger->rowCount() != 2)
            return int(QDialog::Rejected);
        EXPECT_EQ(accounts->item(0, 1)->text(), QString::number(account));
        const QString described = accounts->item(0, 2)->text();
        EXPECT_TRUE(described.startsWith(QStringLiteral("BkID "))) << described.toStdString();
        // Newest first: the stored text "whenever" sorts after every date.
        EXPECT_EQ(ledger->item(0, 1)->text(), QString());
        EXPECT_EQ(ledger->item(0, 5)->text(), QStringLiteral("lost"));
        EXPECT_FALSE(ledger->item(1, 1)->text().isEmpty());
        EXPECT_EQ(child<QLabel>(d, "lblAccountBalance")->text(), formatAmount(70));
        return int(QDialog::Rejected);
    });
    showTransactionSearch(main);
    expectToldOnce(ui, QStringLiteral("JNL"));
}

// A damaged payment is named once along the path that leads to it: the
// account editor names it, and neither the payments list opened from it nor
// the payment editor opened from that names it again (its Save, which writes
// the reference alone, stays on).
TEST_F(DamagedListsTest, ADamagedPaymentIsNamedOnceByTheAccountNotAgainByThePaymentsOrItsEditor)
{
    const qint32 own = addAccount(smith);
    addPayment(own, 100, QStringLiteral("first"));
    const qint32 bad = addPayment(own, 50, QStringLiteral("second"));
    damage("payment", "amount", "bbpaymentid", bad, QStringLiteral("fifty"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Some rows could not be read in full."));
    ui.expectModal(QStringLiteral("dlgAccount"), [&](QDialog& account) {
        ui.expectModal(QStringLiteral("dlgPayments"), [&](QDialog& list) {
            auto* grid = child<QTableWidget>(list, "gdPayment");
            EXPECT_EQ(grid->rowCount(), 2);
            ui.expectModal(QStringLiteral("dlgPayment"), [](QDialog& editor) {
                EXPECT_TRUE(child<QLineEdit>(editor, "txtAmount")->text().isEmpty());
                EXPECT_TRUE(child<QPushButton>(editor, "cmdSave")->isEnabled());
                return int(QDialog::Rejected);
            });
            grid->setCurrentCell(1, 0);
            emit grid->cellDoubleClicked(1, 0);
            return int(QDialog::Rejected);
        });
        child<QPushButton>(account, "cmdPayments")->click();
        return int(QDialog::Rejected);
    });
    showAccountForm(main, own);
    EXPECT_TRUE(ui.done());
    expectToldOnce(ui, QStringLiteral("second"));

    // Opened on its own, the list names it, and the editor opened from it does not.
    ScriptedUi alone;
    alone.expectMessage(QStringLiteral("Some rows could not be read in full."));
    alone.expectModal(QStringLiteral("dlgPayments"), [&](QDialog& list) {
        alone.expectModal(QStringLiteral("dlgPayment"), [](QDialog&) { return int(QDialog::Rejected); });
        auto* grid = child<QTableWidget>(list, "gdPayment");
        grid->setCurrentCell(1, 0);
        emit grid->cellDoubleClicked(1, 0);
        return int(QDialog::Rejected);
    });
    Account shown;
    shown.fetch(db(), own);
    Payments list;
    list.initialise(main, shown);
    EXPECT_TRUE(alone.done());
    expectToldOnce(alone, QStringLiteral("second"));
}

// A damaged extra or night is named alike by every window that names it, so
// along one path it is named once: an extra by the room's extras list and not
// again by the extra editor opened from it (its Save on, for the price to be
// typed over the one that cannot be read), and an extra or a
// night by the account editor and not again by the ledger's payment editor
// reached from it through the client, which adds them up in each account's
// balance it offers.
TEST_F(DamagedListsTest, ADamagedExtraOrNightIsNamedOnceAlongThePathThatLeadsToIt)
{
    clientHooks().paymentTranEdit = [](AppContext& m, qint32 client, qint32 paymentNo) {
        PaymentTranEdit editor;
        editor.initialise(m, client, paymentNo);
        return editor.dataChanged();
    };
    for (const QVariant& stored : {QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("1e999")),
                                   QVariant(QByteArray("\x00", 1))}) {
        SCOPED_TRACE(stored.toString().toStdString());
        {
            account = addAccount(smith);
            guest = addGuest(addBooking(smith, account), smith, account);
            addExtra(guest, account, addStock(QStringLiteral("Wine"), 10), 1, 10, QDate(2024, 1, 11));
            const qint32 bad = addExtra(guest, account, addStock(QStringLiteral("Beer"), 4), 2, 4, QDate(2024, 1, 12));
            damage("extra", "price", "bbextraid", bad, stored);
            ScriptedUi ui;
            ui.expectMessage(QStringLiteral("Beer"));
            ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& list) {
                ui.expectModal(QStringLiteral("dlgExtra"), [](QDialog& editor) {
                    EXPECT_TRUE(child<QLineEdit>(editor, "txtPrice")->text().isEmpty());
                    EXPECT_TRUE(child<QPushButton>(editor, "cmdSave")->isEnabled());
                    return int(QDialog::Rejected);
                });
                doubleClick(list, "gdExtras", 0, QString::number(bad));
                return int(QDialog::Rejected);
            });
            showExtras(main, guest);
            EXPECT_TRUE(ui.done());
            expectToldOnce(ui, QStringLiteral("Beer"));
        }
        for (const bool night : {false, true}) {
            SCOPED_TRACE(night ? "a night" : "an extra");
            smith = addClient(QStringLiteral("Jones"));  // whose accounts are only this one and its first
            onEditor = editorAccount(QStringLiteral("Port"));
            const qint32 booking =
                count(QStringLiteral("select bbbookingid from booking where bbaccountid = ?"), {onEditor});
            QString named = QStringLiteral("Port");
            if (night) {
                db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) "
                                            "values ('2024-02-01 00:00:00', ?, 2, 80)"),
                             {booking});
                damage("dailyrate", "roomrate", "bbbookingid", booking, stored);
                named = QStringLiteral("The nightly rates of booking %1").arg(booking);
            } else {
                damage("extra", "price", "bbextraid", extraOnEditor, stored);
            }
            const qint32 payment = addPayment(onEditor, 30, QStringLiteral("deposit"));
            const qint32 paid = addTran(smith, QDate(2024, 1, 5), QStringLiteral("PMT"), payment, -30);
            ScriptedUi ui;
            ui.expectMessage(named);
            ui.expectModal(QStringLiteral("dlgAccount"), [&](QDialog& accountEditor) {
                ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& client) {
                    ui.expectModal(QStringLiteral("dlgPaymentTranEdit"), [](QDialog&) { return int(QDialog::Rejected); });
                    doubleClick(client, "gdClientTran", 0, QString::number(paid));
                    return int(QDialog::Rejected);
                });
                child<QToolButton>(accountEditor, "cmdInvoiceTo")->click();
                return int(QDialog::Rejected);
            });
            showAccountForm(main, onEditor);
            EXPECT_TRUE(ui.done());
            expectToldOnce(ui, named);
        }
    }
}

// The client editor closes the client's empty accounts as it opens: one whose
// value cannot be read is left open and named once, as Close Empty Accounts
// names it, and not again by its account editor opened from the client's list;
// the client's other empty account is closed.
TEST_F(DamagedListsTest, TheClientEditorNamesOnceAnEmptyAccountItLeavesOpen)
{
    clientHooks().accountForm = [](AppContext& m, qint32 key, qint32 caller) { showAccountForm(m, key, caller); };
    const auto status = [this](qint32 key) {
        return db().scalar(QStringLiteral("select status from account where bbaccountid = ?"), {key}).toString();
    };
    for (const char* stored : {"'abc'", "X'00'", "1e999"}) {
        SCOPED_TRACE(stored);
        const qint32 jones = addClient(QStringLiteral("Jones"));
        const qint32 kept = addAccount(jones);
        const qint32 empty = addAccount(jones);
        db().execute(QStringLiteral("update account set vatcode = %1 where bbaccountid = ?").arg(QLatin1String(stored)),
                     {kept});
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Account %1: VAT code (").arg(kept));
        ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& client) {
            ui.expectModal(QStringLiteral("dlgAccount"), [](QDialog&) { return int(QDialog::Rejected); });
            doubleClick(client, "gdAccounts", 1, QString::number(kept));
            return int(QDialog::Rejected);
        });
        ViewClient view;
        view.initialise(main, jones);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(status(kept), QStringLiteral("O"));
        EXPECT_EQ(status(empty), QStringLiteral("C"));
    }
}

} // namespace
