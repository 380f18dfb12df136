// The client windows over rows another program wrote wrongly into the file
// (SQLite keeps a value of any type in any column): every row is listed, what
// cannot be read is an empty cell, and the person is told once.
#include "ClientFixture.h"

#include "app/MlStringModule.h"
#include "clients/ClientHistory.h"
#include "clients/ClientSearch.h"
#include "clients/ViewClient.h"
#include "fields/qvLib.h"
#include "support/ClientPick.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

class DamagedRowsTest : public ClientTest {
protected:
    void TearDown() override { changeLanguage(1033, QString()); }

    // What another program may leave: the value as given, whatever the column holds.
    void damage(const char* table, const char* column, const char* keyColumn, qint32 key, const QVariant& value)
    {
        db().execute(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                         .arg(QLatin1String(table), QLatin1String(column), QLatin1String(keyColumn)),
                     {value, key});
    }

    // The one box about the rows not read in full, naming each of them and no statement.
    static void expectToldOnce(const ScriptedUi& ui, const QString& heading, const QStringList& rowNames)
    {
        ASSERT_EQ(ui.messages().size(), 1u);
        const QString text = ui.messages().front().text;
        EXPECT_TRUE(text.startsWith(heading)) << text.toStdString();
        for (const QString& name : rowNames)
            EXPECT_TRUE(text.contains(name)) << name.toStdString() << " in " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("select"), Qt::CaseInsensitive)) << text.toStdString();
    }
};

// Picked in the client search, the editor opens on a client whose account
// row keeps a number out of range in a column its list does not show, whose
// other account is described by a booking without a readable arrival, and
// one of whose ledger rows has a date that is no date. The balance, a new
// ledger entry and the rest of the window work; the refilled ledger does not
// tell again.
TEST_F(DamagedRowsTest, TheClientEditorFromTheClientSearchListsDamagedRowsAndSaysSoOnce)
{
    const qint32 ana = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    const qint32 wedding = addAccount(ana, QStringLiteral("O"), QStringLiteral("Wedding"));
    addGuest(addBooking(ana, QDate(2024, 5, 1), 1, wedding), 1, ana);
    damage("account", "vatcode", "bbaccountid", wedding, 99999);
    const qint32 described = addAccount(ana);
    const qint32 booking = addBooking(ana, QDate(2024, 5, 8), 1, described);
    addGuest(booking, 2, ana);
    damage("booking", "fromdate", "bbbookingid", booking, QStringLiteral("next spring"));
    addTran(ana, QDate(2024, 5, 1), QStringLiteral("INV"), 11, 120);
    const qint32 lost = addTran(ana, QDate(2024, 5, 2), QStringLiteral("JNL"), 0, 5, QStringLiteral("fix"));
    addTran(ana, QDate(2024, 5, 4), QStringLiteral("PMT"), 21, -100);
    damage("clienttran", "trandate", "bbclienttranid", lost, QStringLiteral("whenever"));
    clientHooks().clientTranForm = [&](AppContext&, qint32 client) {
        addTran(client, QDate(2024, 6, 1), QStringLiteral("JNL"), 0, 10);
        return true;
    };

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientSearch"), pickClientKey(ana));
    ui.expectMessage(QStringLiteral("could not be read in full"));
    ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
        auto* accounts = namedChild<QTableWidget>(d, "gdAccounts");
        auto* ledger = namedChild<QTableWidget>(d, "gdClientTran");
        auto* balance = namedChild<QLabel>(d, "lblAccountBalance");
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtSurname")->text(), QStringLiteral("Ruiz"));
        EXPECT_EQ(accounts->rowCount(), 2);
        EXPECT_EQ(ledger->rowCount(), 3);
        if (accounts->rowCount() != 2 || ledger->rowCount() != 3)
            return int(QDialog::Rejected);
        // Open accounts newest first: the described one, then the one with the reference.
        EXPECT_EQ(accounts->item(0, 2)->text(), QStringLiteral("BkID %1  Ana Ruiz").arg(booking));
        EXPECT_EQ(accounts->item(1, 2)->text(), QStringLiteral("Wedding"));
        // Newest first: the stored text "whenever" sorts after every date.
        EXPECT_EQ(ledger->item(0, 1)->text(), QString());
        EXPECT_EQ(ledger->item(0, 5)->text(), QStringLiteral("fix"));
        for (int row = 1; row < 3; ++row)
            EXPECT_EQ(ledger->item(row, 1)->text().isEmpty(), false) << row;
        EXPECT_EQ(balance->text(), formatAmount(25));
        namedChild<QPushButton>(d, "cmdAddClientTran")->click();
        EXPECT_EQ(ledger->rowCount(), 4);
        EXPECT_EQ(balance->text(), formatAmount(35));
        namedChild<QLineEdit>(d, "txtFirstName")->setText(QStringLiteral("Anna"));
        namedChild<QPushButton>(d, "cmdOK")->click();
        return int(QDialog::Accepted);
    });
    ClientMaintenance maintenance;
    maintenance.initialise(main);
    expectToldOnce(ui, QStringLiteral("Some rows could not be read in full."),
                   {QStringLiteral("BkID %1").arg(booking), QStringLiteral("JNL / 0 / %1 / fix").arg(formatAmount(5))});
    EXPECT_FALSE(ui.messages().front().text.contains(QStringLiteral("Wedding")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from client where firstname = 'Anna'")), 1);
}

// An amount that cannot be read (a text that is no number, a number SQLite
// keeps as infinity) leaves its cell and the balance empty, said once with
// its row, in the chosen language; it is no figure out of range.
TEST_F(DamagedRowsTest, ALedgerAmountThatCannotBeReadLeavesTheBalanceEmpty)
{
    changeLanguage(3082, QString());
    for (const QVariant& damaged : {QVariant(QStringLiteral("five")), QVariant(QStringLiteral("-1e999"))}) {
        SCOPED_TRACE(damaged.toString().toStdString());
        const qint32 ana = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
        addTran(ana, QDate(2024, 5, 1), QStringLiteral("INV"), 11, 120);
        const qint32 lost = addTran(ana, QDate(2024, 5, 2), QStringLiteral("JNL"), 0, 5, QStringLiteral("fix"));
        damage("clienttran", "amount", "bbclienttranid", lost, damaged);
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("fix"));
        ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
            auto* ledger = namedChild<QTableWidget>(d, "gdClientTran");
            EXPECT_EQ(ledger->rowCount(), 2);
            if (ledger->rowCount() != 2)
                return int(QDialog::Rejected);
            EXPECT_EQ(ledger->item(0, 4)->text(), QString());
            EXPECT_EQ(ledger->item(1, 4)->text(), formatAmount(120));
            EXPECT_EQ(namedChild<QLabel>(d, "lblAccountBalance")->text(), QString());
            return int(QDialog::Rejected);
        });
        ViewClient view;
        view.initialise(main, ana);
        expectToldOnce(ui, QStringLiteral("Algunas filas no se pudieron leer por completo."),
                       {QStringLiteral("JNL / 0")});
    }
}

// A client whose creation date or rate sheet another program damaged opens
// in the editor with the value empty, named once. OK writes the client back
// whole, so it stops with the damaged-value message and writes nothing; a
// rate sheet the person then chooses is what is stored.
TEST_F(DamagedRowsTest, TheClientEditorOpensOverADamagedDateOrRateSheetAndWritesNoneMadeUp)
{
    struct Case {
        const char* column;
        QVariant stored;
        const char* named;
    } const cases[] = {
        {"datecreated", QStringLiteral("soon"), "The date this client was created"},
        {"datecreated", QStringLiteral(""), "The date this client was created"},
        {"datecreated", QByteArray("\x00", 1), "The date this client was created"},
        {"datecreated", QStringLiteral("1e999"), "The date this client was created"},
        {"bbratesheetid", QStringLiteral("abc"), "The rate sheet of this client"},
        {"bbratesheetid", QStringLiteral(""), "The rate sheet of this client"},
        {"bbratesheetid", QByteArray("\x00", 1), "The rate sheet of this client"},
        {"bbratesheetid", QStringLiteral("1e999"), "The rate sheet of this client"},
        {"bbratesheetid", 99999, "The rate sheet of this client"},
    };
    const QString row = QStringLiteral("select quote(datecreated) || quote(bbratesheetid) || surname from client "
                                       "where bbclientid = ?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString() + " in " + c.column);
        const bool rateSheet = QLatin1String(c.column) == QLatin1String("bbratesheetid");
        const qint32 ana = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
        damage("client", c.column, "bbclientid", ana, c.stored);
        const QVariant before = db().scalar(row, {ana});
        const int journal = db().scalar(QStringLiteral("select count(*) from dblog")).toInt();
        ScriptedUi ui;
        ui.expectMessage(QLatin1String(c.named));
        ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
            EXPECT_EQ(namedChild<QLabel>(d, "lblDateCreated")->text().isEmpty(), !rateSheet);
            EXPECT_EQ(namedChild<QComboBox>(d, "cboRateSheet")->currentIndex() < 0, rateSheet);
            EXPECT_EQ(namedChild<QLineEdit>(d, "txtFirstName")->text(), QStringLiteral("Ana"));
            namedChild<QLineEdit>(d, "txtPhone")->setText(QStringLiteral("555"));
            ui.expectMessage(QStringLiteral("A value stored in the database cannot be read as what it should be"));
            namedChild<QPushButton>(d, "cmdOK")->click();
            return int(QDialog::Rejected);
        });
        ViewClient view;
        view.initialise(main, ana);
        EXPECT_TRUE(ui.done());
        EXPECT_FALSE(view.ChangesMade);
        EXPECT_EQ(ui.messages().front().text.count(QLatin1String(c.named)), 1);
        EXPECT_EQ(db().scalar(row, {ana}), before);
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from dblog")).toInt(), journal);
        if (!rateSheet)
            continue;
        // Chosen, the sheet is stored.
        ScriptedUi chosen;
        chosen.expectMessage(QLatin1String(c.named));
        chosen.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
            namedChild<QComboBox>(d, "cboRateSheet")->setCurrentIndex(0);
            namedChild<QPushButton>(d, "cmdOK")->click();
            return int(QDialog::Accepted);
        });
        ViewClient again;
        again.initialise(main, ana);
        EXPECT_TRUE(again.ChangesMade);
        EXPECT_EQ(db().scalar(QStringLiteral("select quote(bbratesheetid) from client where bbclientid = ?"), {ana})
                      .toString(),
                  QStringLiteral("0"));
    }
}

// A client whose online key another program damaged is read as one the
// service has not keyed yet: the editor opens, names it once, and OK stores
// the client with no key (0), journaled, for the synchronisation to send as such.
TEST_F(DamagedRowsTest, AClientWhoseOnlineKeyCannotBeReadOpensAndIsSavedWithNoKeyYet)
{
    const QVariant damaged[] = {QStringLiteral("abc"), QStringLiteral(""), QByteArray("\x00", 1),
                                QStringLiteral("1e999"), 1e20, 5000000000LL};
    for (const QVariant& stored : damaged) {
        SCOPED_TRACE(stored.toString().toStdString());
        const qint32 ana = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
        damage("client", "clientid", "bbclientid", ana, stored);
        db().execute(QStringLiteral("delete from dblog"));
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("The online number of this client (taken as none yet)"));
        ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
            EXPECT_EQ(namedChild<QLineEdit>(d, "txtSurname")->text(), QStringLiteral("Ruiz"));
            namedChild<QLineEdit>(d, "txtPhone")->setText(QStringLiteral("555"));
            namedChild<QPushButton>(d, "cmdOK")->click();
            return int(QDialog::Accepted);
        });
        ViewClient view;
        view.initialise(main, ana);
        EXPECT_TRUE(ui.done());
        EXPECT_TRUE(view.ChangesMade);
        EXPECT_EQ(db().scalar(QStringLiteral("select quote(clientid) || ' ' || phoneno from client "
                                             "where bbclientid = ?"),
                              {ana})
                      .toString(),
                  QStringLiteral("0 555"));
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from dblog where tablename = 'client' and bbtableid = ?"),
                              {ana})
                      .toInt(),
                  1);
    }
}

// The client history lists a booking whose leaving day cannot be read, with
// that day and the nights empty.
TEST_F(DamagedRowsTest, TheClientHistoryListsABookingWithoutAReadableLeavingDay)
{
    const qint32 ana = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    for (int month = 4; month <= 6; ++month) {
        const qint32 booking = addBooking(ana, QDate(2024, month, 1), 2);
        addGuest(booking, month, ana);
        addNight(booking, month, QDate(2024, month, 1), 50);
        if (month == 5)
            damage("booking", "todate", "bbbookingid", booking, 20240503);
    }
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientHistory"), [&](QDialog& d) {
        auto* bookings = historyOfClient(d, QStringLiteral("ruiz"));
        EXPECT_EQ(bookings->rowCount(), 3);
        for (int row = 0; row < bookings->rowCount(); ++row) {
            EXPECT_EQ(bookings->item(row, 3)->text().isEmpty(), row == 1) << row;
            EXPECT_EQ(bookings->item(row, 4)->text().isEmpty(), row == 1) << row;
            EXPECT_EQ(bookings->item(row, 5)->text(), formatAmount(50)) << row;
        }
        // Clicked again: the same list, not told again.
        historyOfClient(d, QStringLiteral("ruiz"));
        EXPECT_EQ(bookings->rowCount(), 3);
        return int(QDialog::Rejected);
    });
    ui.expectMessage(QStringLiteral("could not be read in full"));
    ClientHistory history;
    history.initialise(main);
    expectToldOnce(ui, QStringLiteral("Some rows could not be read in full."), {QStringLiteral("2024")});
}

} // namespace
