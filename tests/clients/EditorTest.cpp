/*
 * Drives the client editor (ViewClient over dlgClient, and ClientMaintenance over the client
 * search) through a ScriptedUi that answers each modal window and message box with a scripted
 * callback or a fixed answer. Each test builds rows with the fixture helpers, opens the editor,
 * acts on widgets found by object name, then reads back the client, clientextra and dblog tables
 * to check what was stored. The three helpers below fill a field row in the grid, list a client's
 * stored fields and count journal rows. Clock::setNow pins the creation time so it can be compared
 * exactly.
 */
#include "ClientFixture.h"

#include "clients/ClientExtrasSave.h"
#include "clients/ClientSearch.h"
#include "clients/ViewClient.h"
#include "clients/dlgClient.h"
#include "platform/Clock.h"
#include "platform/DbError.h"
#include "records/client.h"
#include "support/EventWait.h"
#include "support/NamedChild.h"
#include "support/Notation.h"
#include "support/OnScreen.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

using EditorTest = ClientTest;

// Sets one field row as the user would: the type code goes into the type item's Qt::UserRole and
// its shown name comes from dlgClient::extraTypeName, then the value cell is set. Both items of
// the row must already exist, from loading or from cmdFieldAdd. An empty type is how a test clears
// a field's type, which makes the save delete it.
void setExtra(QTableWidget* grid, int row, const QString& type, const QString& value)
{
    QTableWidgetItem* t = grid->item(row, dlgClient::ExtraType);
    t->setData(Qt::UserRole, type);
    t->setText(dlgClient::extraTypeName(type));
    grid->item(row, dlgClient::ExtraValue)->setText(value);
}

// Lists a client's stored fields as "type=value" strings so a test can compare the whole set in
// one assertion, e.g. {"P=222", "Q=unsorted type", "S=xxx…"}.
QStringList storedExtras(Database& db, qint32 clientID)
{
    QStringList list;
    // Ordering by key gives insertion order, so fields added in the editor come after those
    // already stored.
    Recordset rs = db.query(QStringLiteral("select fieldtype, fieldvalue from clientextra where bbclientid = ? "
                                           "order by bbclientextraid"),
                            {clientID});
    for (; !rs.eof(); rs.moveNext())
        list << rs.value(0).toString() + QLatin1Char('=') + rs.value(1).toString();
    return list;
}

// Counts journal rows for one table and log type; tests that check exact counts either start on a
// fresh client or empty dblog first.
int journalRows(Database& db, const QString& table, const QString& type)
{
    return db.scalar(QStringLiteral("select count(*) from dblog where tablename = ? and logtype = ?"), {table, type})
        .toInt();
}

TEST_F(EditorTest, ANewClientIsAskedForThenSavedWithItsFieldsAndLabel)
{
    // A second rate sheet, so picking index 1 in the list can be seen in BBRateSheetID being 7
    // rather than the default RACK.
    db().execute(QStringLiteral("insert into ratesheet (bbratesheetid, ratecode) values (7, 'CORP')"));
    // Fixed so DateCreated can be compared to the minute.
    Clock::setNow(QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
        auto* typeList = namedChild<QComboBox>(d, "cboClientType");
        auto* rateSheetList = namedChild<QComboBox>(d, "cboRateSheet");
        auto* extraGrid = namedChild<QTableWidget>(d, "gdExtra");
        auto* addFieldButton = namedChild<QPushButton>(d, "cmdFieldAdd");
        auto* okButton = namedChild<QPushButton>(d, "cmdOK");
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Add new client."));
        EXPECT_EQ(typeList->currentText(), QStringLiteral("Individual"));
        EXPECT_EQ(rateSheetList->currentText(), QStringLiteral("RACK"));
        EXPECT_EQ(extraGrid->rowCount(), 0);
        EXPECT_EQ(namedChild<QTableWidget>(d, "gdAccounts")->rowCount(), 0);
        EXPECT_EQ(namedChild<QLabel>(d, "lblAccountBalance")->text(), QStringLiteral("0.00"));
        namedChild<QLineEdit>(d, "txtFirstName")->setText(QStringLiteral("Ana"));
        namedChild<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("García"));
        // Index 2 of the type list is stored as "T", as checked below.
        typeList->setCurrentIndex(2);
        rateSheetList->setCurrentIndex(1);
        addFieldButton->click();
        setExtra(extraGrid, 0, QStringLiteral("N"), QStringLiteral("Spanish"));
        addFieldButton->click();  // left without a type: not saved
        extraGrid->item(1, dlgClient::ExtraValue)->setText(QStringLiteral("ignored"));
        okButton->click();  // answered No: stays open
        EXPECT_TRUE(d.isVisible());
        okButton->click();
        return int(QDialog::Accepted);
    });
    // The two questions are answered in turn: No leaves the editor open, Yes lets the second OK
    // save.
    ui.expectMessage(QStringLiteral("Are you happy with these details?"), MsgAnswer::No);
    ui.expectMessage(QStringLiteral("Are you happy with these details?"), MsgAnswer::Yes);
    ViewClient view;
    view.initialise(main, 0);
    ASSERT_TRUE(view.ChangesMade);
    ASSERT_GT(view.NewClientID, 0);
    EXPECT_EQ(view.FullName, QStringLiteral("Ana García"));
    // Here the short name is the first three letters of the surname, "García" giving "Gar".
    EXPECT_EQ(view.ShortName, QStringLiteral("Gar"));
    EXPECT_EQ(view.BBRateSheetID, 7);
    // The calendar labels the new client and is redrawn.
    EXPECT_EQ(main.calendar().label(view.NewClientID), QStringLiteral("Gar"));
    // One redraw after the save, not one per field.
    EXPECT_EQ(main.draws, 1);
    client c;
    ASSERT_TRUE(c.fetch(db(), view.NewClientID));
    EXPECT_EQ(c.ClientType, QStringLiteral("T"));
    EXPECT_EQ(c.CreatedOn, QStringLiteral("P"));
    EXPECT_EQ(c.Active, QStringLiteral("Y"));
    EXPECT_EQ(c.DateCreated, QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
    EXPECT_EQ(c.BBRateSheetID, 7);
    EXPECT_EQ(storedExtras(db(), view.NewClientID), QStringList{QStringLiteral("N=Spanish")});
    // The new client row is journaled once, with type "U".
    EXPECT_EQ(journalRows(db(), QStringLiteral("client"), QStringLiteral("U")), 1);
}

TEST_F(EditorTest, SavingAnExistingClientUpdatesInsertsAndDeletesItsFields)
{
    // The stored type "Z" is shown as Individual and written back as "I" on OK, so a code the list
    // does not know is replaced by whatever the list shows.
    const qint32 id = addClient({.type = QStringLiteral("Z"), .first = QStringLiteral("Ana"),
                                 .surname = QStringLiteral("Ruiz"), .active = QStringLiteral("N")});
    const qint32 phone = addExtra(id, QStringLiteral("P"), QStringLiteral("111"));
    const qint32 passport = addExtra(id, QStringLiteral("I"), QStringLiteral("X1"));
    const qint32 nationality = addExtra(id, QStringLiteral("N"), QStringLiteral("ES"));
    addExtra(id, QStringLiteral("Q"), QStringLiteral("unsorted type"));  // never listed, never touched
    // Another client's field, to show the save reads and writes only this client's rows.
    const qint32 other = addPerson(QStringLiteral("Other"), QStringLiteral("Person"));
    const qint32 otherField = addExtra(other, QStringLiteral("P"), QStringLiteral("999"));
    // Emptied so the journal counts below see only this save.
    db().execute(QStringLiteral("delete from dblog"));

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
        auto* extraGrid = namedChild<QTableWidget>(d, "gdExtra");
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Client Details (ID %1) - Retired").arg(id));
        EXPECT_EQ(namedChild<QComboBox>(d, "cboClientType")->currentText(), QStringLiteral("Individual"));
        EXPECT_EQ(namedChild<QLabel>(d, "lblCreatedOn")->text(), QStringLiteral("Server"));
        // Listed by the order of their types: phone, passport, nationality.
        EXPECT_EQ(extraGrid->rowCount(), 3);
        EXPECT_EQ(extraGrid->item(0, dlgClient::ExtraKey)->text(), QString::number(phone));
        EXPECT_EQ(extraGrid->item(1, dlgClient::ExtraType)->text(), QStringLiteral("ID/Passport"));
        namedChild<QLineEdit>(d, "txtPhone")->setText(QStringLiteral("600 000"));
        setExtra(extraGrid, 0, QStringLiteral("P"), QStringLiteral("222"));          // update
        // A cleared type deletes the stored row without a question; only the row removed with
        // cmdFieldDelete is asked about.
        setExtra(extraGrid, 1, QString(), QStringLiteral("X1"));                      // type cleared: delete
        extraGrid->setCurrentCell(2, dlgClient::ExtraValue);
        namedChild<QPushButton>(d, "cmdFieldDelete")->click();                        // removed: delete
        namedChild<QPushButton>(d, "cmdFieldAdd")->click();
        setExtra(extraGrid, 2, QStringLiteral("S"), QString(40, QLatin1Char('x')));  // insert, cut to 30
        namedChild<QPushButton>(d, "cmdOK")->click();
        return int(QDialog::Accepted);
    });
    ui.expectMessage(QStringLiteral("Delete Nationality - ES?"), MsgAnswer::Yes);
    ViewClient view;
    view.initialise(main, id);
    EXPECT_TRUE(view.ChangesMade);
    EXPECT_EQ(view.NewClientID, id);
    client c;
    ASSERT_TRUE(c.fetch(db(), id));
    EXPECT_EQ(c.PhoneNo, QStringLiteral("600 000"));
    EXPECT_EQ(c.ClientType, QStringLiteral("I"));
    EXPECT_EQ(c.Active, QStringLiteral("N"));
    EXPECT_EQ(c.CreatedOn, QStringLiteral("S"));
    EXPECT_EQ(storedExtras(db(), id), (QStringList{QStringLiteral("P=222"), QStringLiteral("Q=unsorted type"),
                                                   QStringLiteral("S=") + QString(30, QLatin1Char('x'))}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from clientextra where bbclientextraid in (?, ?)"),
                    {passport, nationality}),
              0);
    // Two deletes: the passport whose type was cleared and the nationality removed from the grid.
    EXPECT_EQ(journalRows(db(), QStringLiteral("clientextra"), QStringLiteral("D")), 2);
    // Two "U" rows: the phone field updated and the new "S" field inserted, so inserts are
    // journaled as "U" too.
    EXPECT_EQ(journalRows(db(), QStringLiteral("clientextra"), QStringLiteral("U")), 2);
    EXPECT_EQ(storedExtras(db(), other), QStringList{QStringLiteral("P=999")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where bbtableid = ?"), {otherField}), 0);
}

// A number typed into a field's value, then OK pressed by its key (Aceptar's
// in Spanish), or Enter, which ends the cell, and Enter again for the default
// OK: the field is saved as typed. Before, OK's key closed the window and the
// field kept its old value.
TEST_F(EditorTest, AFieldTypedIsSavedWhenOKIsPressedByItsKeyOrByEnter)
{
    // Each case names how OK is reached, the language set for it, and the key presses that do it.
    const struct Case {
        const char* name;
        int language;
        std::function<void()> ok;
    } cases[] = {
        {"Alt+O", 1033, [] { QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_O, Qt::AltModifier); }},
        {"Alt+A", 3082, [] { QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_A, Qt::AltModifier); }},
        {"Enter, then Enter", 1033,
         [] {
             // The first Return ends editing of the cell and commits the value; processEvents lets
             // that finish before the second Return reaches the default button.
             QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
             QApplication::processEvents();
             QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switches the language so OK's shortcut letter follows it; putBack below restores it
        // before any check or skip.
        Notation::use(c.language, "en_US");
        const qint32 id = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
        addExtra(id, QStringLiteral("P"), QStringLiteral("111"));
        // whenActive clears this when the editor window could not be made active; keys sent with
        // no widget go to the focused widget, so the test then skips rather than fail.
        bool active = true;
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgClient"), whenActive(active, [&](QDialog& d) {
            namedChild<QTabWidget>(d, "tbClient")->setCurrentWidget(namedChild<QWidget>(d, "frmExtra"));
            auto* grid = namedChild<QTableWidget>(d, "gdExtra");
            // A click on the value cell of the stored phone field starts editing it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualItemRect(grid->item(0, dlgClient::ExtraValue)).center());
            QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("42"));
            c.ok();
            // Key presses close the window asynchronously, so events are run for up to a second
            // until it hides, and its result is returned.
            EXPECT_TRUE(runEventsUntil([&] { return !d.isVisible(); }, 1000));
            return d.result();
        }));
        ViewClient view;
        view.initialise(main, id);
        Notation::putBack();
        if (!active)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_TRUE(view.ChangesMade);
        // The typed 42 replaced the stored 111, so the cell's edit was committed before the save.
        EXPECT_EQ(storedExtras(db(), id), QStringList{QStringLiteral("P=42")});
    }
}

// A click on the cell already current, then a value typed at once: every key
// goes into the cell, none is taken for a search of the grid while it waits
// to tell a click from a double click. A click on a field's type opens its
// drop-down at once.
TEST_F(EditorTest, AValueTypedRightAfterAClickOnTheCurrentCellKeepsEveryKey)
{
    const qint32 id = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    addExtra(id, QStringLiteral("P"), QStringLiteral("111"));
    bool active = true;
    QString shown;
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), whenActive(active, [&](QDialog& d) {
        namedChild<QTabWidget>(d, "tbClient")->setCurrentWidget(namedChild<QWidget>(d, "frmExtra"));
        auto* grid = namedChild<QTableWidget>(d, "gdExtra");
        // The centre of the value cell, clicked twice below: first to make it current, then again
        // once it already is.
        const QPoint value = grid->visualItemRect(grid->item(0, dlgClient::ExtraValue)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, value);
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("42"));
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
        EXPECT_EQ(grid->item(0, dlgClient::ExtraValue)->text(), QStringLiteral("42"));
        // Waits past the double-click interval so the next click starts fresh and is not taken as
        // the second half of a double click.
        runEventsFor(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, value);
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("77"));
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
        runEventsFor(QApplication::doubleClickInterval() + 50);
        // Read before the type cell is clicked, so it shows what the second typing left in the
        // cell.
        shown = grid->item(0, dlgClient::ExtraValue)->text();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualItemRect(grid->item(0, dlgClient::ExtraType)).center());
        // A single click on the type cell gives focus to a combo box, the drop-down of field
        // types.
        EXPECT_NE(qobject_cast<QComboBox*>(QApplication::focusWidget()), nullptr);
        // Escape closes the drop-down without choosing a type, so the field stays "P".
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
        QTest::mouseClick(namedChild<QPushButton>(d, "cmdOK"), Qt::LeftButton);
        EXPECT_TRUE(runEventsUntil([&] { return !d.isVisible(); }, 1000));
        return d.result();
    }));
    ViewClient view;
    view.initialise(main, id);
    if (!active)
        GTEST_SKIP() << "this platform does not activate windows";
    EXPECT_EQ(shown, QStringLiteral("77"));
    EXPECT_EQ(storedExtras(db(), id), QStringList{QStringLiteral("P=77")});
}

TEST_F(EditorTest, ChangingTheSurnameMaySaveANewClientWithEveryFieldShown)
{
    // A client with a company, so each case below can change surname and company together.
    const qint32 id = addClient({.first = QStringLiteral("Ana"), .surname = QStringLiteral("Ruiz"),
                                 .company = QStringLiteral("Acme")});
    addExtra(id, QStringLiteral("P"), QStringLiteral("111"));

    struct Case {
        QString surname;
        QString company;
        bool asked;
    };
    // The cases run in order on the same client, each one starting from what the one before
    // stored; where the question comes it is answered No and the client keeps its key.
    const Case cases[] = {
        {QStringLiteral("ruiz"), QStringLiteral("Acme"), true},   // letter case counts
        {QStringLiteral("ruiz"), QStringLiteral("Beta"), true},
        {QString(), QStringLiteral("Beta"), false},              // emptied: no question
        {QStringLiteral("Soto"), QStringLiteral("Beta"), false}, // filled: no question
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
            namedChild<QLineEdit>(d, "txtSurname")->setText(c.surname);
            namedChild<QLineEdit>(d, "txtCompany")->setText(c.company);
            namedChild<QPushButton>(d, "cmdOK")->click();
            return int(QDialog::Accepted);
        });
        if (c.asked)
            ui.expectMessage(QStringLiteral("Did you mean to add a new client?"), MsgAnswer::No);
        ViewClient view;
        view.initialise(main, id);
        // Answering No, or not being asked, saves onto the client opened, never a new one.
        EXPECT_EQ(view.NewClientID, id);
    }

    // Fixed so the new client's DateCreated can be compared exactly.
    Clock::setNow(QDateTime(QDate(2024, 1, 16), QTime(8, 0)));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
        namedChild<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Blanco"));
        namedChild<QLineEdit>(d, "txtCompany")->setText(QStringLiteral("Gamma"));
        namedChild<QPushButton>(d, "cmdFieldAdd")->click();
        // Row 1, because the stored phone field already fills row 0.
        setExtra(namedChild<QTableWidget>(d, "gdExtra"), 1, QStringLiteral("N"), QStringLiteral("PT"));
        namedChild<QPushButton>(d, "cmdOK")->click();
        return int(QDialog::Accepted);
    });
    // Yes saves the window as a new client: it takes every field shown, the copied phone and the
    // added nationality, while the old client keeps the last saved surname, company and its one
    // field.
    ui.expectMessage(QStringLiteral("Did you mean to add a new client?"), MsgAnswer::Yes);
    ViewClient view;
    view.initialise(main, id);
    ASSERT_TRUE(view.ChangesMade);
    ASSERT_NE(view.NewClientID, id);
    client added;
    ASSERT_TRUE(added.fetch(db(), view.NewClientID));
    EXPECT_EQ(added.Surname, QStringLiteral("Blanco"));
    EXPECT_EQ(added.CreatedOn, QStringLiteral("P"));
    EXPECT_EQ(added.Active, QStringLiteral("Y"));
    EXPECT_EQ(added.DateCreated, QDateTime(QDate(2024, 1, 16), QTime(8, 0)));
    EXPECT_EQ(storedExtras(db(), view.NewClientID), (QStringList{QStringLiteral("P=111"), QStringLiteral("N=PT")}));
    client old;
    ASSERT_TRUE(old.fetch(db(), id));
    EXPECT_EQ(old.Surname, QStringLiteral("Soto"));
    EXPECT_EQ(old.Company, QStringLiteral("Beta"));
    EXPECT_EQ(storedExtras(db(), id), QStringList{QStringLiteral("P=111")});
}

TEST_F(EditorTest, CancelSavesNothingButEmptyAccountsAreClosedOnOpening)
{
    const qint32 id = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    // An open account with nothing on it.
    const qint32 empty = addAccount(id);
    const qint32 used = addAccount(id);
    const qint32 booking = addBooking(id, QDate(2024, 2, 1), 2, used);
    // A booked room still names this account, but no booking and no extra is on it: empty all the same.
    const qint32 roomOnly = addAccount(id);
    db().execute(QStringLiteral("update guest set bbaccountid = ? where bbguestid = ?"),
                 {roomOnly, addGuest(booking, 1, id)});
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
        namedChild<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Changed"));
        namedChild<QToolButton>(d, "cmdEmail")->click();
        // Cancel discards the changed surname; the account checks below show what opening the
        // editor did anyway.
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return int(QDialog::Rejected);
    });
    ViewClient view;
    view.initialise(main, id);
    EXPECT_FALSE(view.ChangesMade);
    client c;
    ASSERT_TRUE(c.fetch(db(), id));
    EXPECT_EQ(c.Surname, QStringLiteral("Ruiz"));
    const auto status = [this](qint32 account) {
        return db().scalar(QStringLiteral("select status from account where bbaccountid = ?"), {account}).toString();
    };
    // Empty accounts are closed ("C") while the editor opens, so the Cancel does not undo it; the
    // booked one stays open ("O").
    EXPECT_EQ(status(empty), QStringLiteral("C"));
    EXPECT_EQ(status(used), QStringLiteral("O"));
    EXPECT_EQ(status(roomOnly), QStringLiteral("C"));
}

TEST_F(EditorTest, AClientThatCannotBeFetchedIsReportedAndNotShown)
{
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Could not fetch client"));
    ViewClient view;
    // No client has this key, so fetching fails, the message is shown and no editor is opened.
    view.initialise(main, 4242);
    EXPECT_FALSE(view.ChangesMade);
    // NewClientID keeps the key passed in when nothing was saved.
    EXPECT_EQ(view.NewClientID, 4242);
}

TEST_F(EditorTest, DeletingWithoutASelectedFieldSaysSo)
{
    const qint32 id = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
        // With no field row current, delete only shows the message below.
        namedChild<QPushButton>(d, "cmdFieldDelete")->click();
        namedChild<QToolButton>(d, "cmdEmail")->click();
        return int(QDialog::Rejected);
    });
    ui.expectMessage(QStringLiteral("Select a field to delete"));
    ViewClient view;
    view.initialise(main, id);
    EXPECT_FALSE(view.ChangesMade);
}

TEST_F(EditorTest, AFailedSaveWritesNothingAndKeepsTheEditorOpen)
{
    const qint32 id = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    addExtra(id, QStringLiteral("P"), QStringLiteral("111"));
    // Every statement passes the hook; throwing on the field delete makes the save fail after the
    // client row has been written in the same save.
    db().setStatementHook([](const QString& sql) {
        if (sql.startsWith(QLatin1String("DELETE FROM clientextra"), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("disk full"));
    });
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
        namedChild<QLineEdit>(d, "txtPhone")->setText(QStringLiteral("123"));
        namedChild<QTableWidget>(d, "gdExtra")->setCurrentCell(0, dlgClient::ExtraValue);
        namedChild<QPushButton>(d, "cmdFieldDelete")->click();
        // The delete is confirmed first, then OK reaches the failing statement.
        namedChild<QPushButton>(d, "cmdOK")->click();
        // The editor stays open after the failure so the user can try again.
        EXPECT_TRUE(d.isVisible());
        return int(QDialog::Rejected);
    });
    ui.expectMessage(QStringLiteral("Delete "), MsgAnswer::Yes);
    ui.expectMessage(QStringLiteral("could not be saved"));
    ViewClient view;
    view.initialise(main, id);
    // Removed before the checks so the reads below are not affected.
    db().setStatementHook(nullptr);
    EXPECT_FALSE(view.ChangesMade);
    client c;
    ASSERT_TRUE(c.fetch(db(), id));
    // Neither the new phone nor the field delete reached the table, so the whole save was undone.
    EXPECT_EQ(c.PhoneNo, QString());
    EXPECT_EQ(storedExtras(db(), id), QStringList{QStringLiteral("P=111")});
}

TEST_F(EditorTest, MaintenanceRefreshesTheListAfterASave)
{
    const qint32 id = addPerson(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientSearch"), [&](QDialog& d) {
        auto* newButton = namedChild<QPushButton>(d, "cmdNew");
        auto* surname = namedChild<QLineEdit>(d, "txtSurname");
        auto* grid = namedChild<QTableWidget>(d, "gdClient");
        // The surname filter "r" lists Ruiz alone.
        surname->setText(QStringLiteral("r"));
        EXPECT_EQ(grid->rowCount(), 1);
        // The first new-client window is cancelled and leaves the list unchanged; the second saves
        // "Rey", and the list refilled after it shows two rows.
        newButton->click();  // cancelled
        newButton->click();  // saved
        EXPECT_EQ(grid->rowCount(), 2);
        grid->selectRow(1);
        // The double click opens the editor on row 1, which is Ana's client, as the row text and
        // BBClientID below show.
        emit grid->cellDoubleClicked(1, 1);
        // The row is refilled after the edit: "Rojo" was saved onto Ana's client rather than as a
        // new one, since the question was answered No.
        EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("Ana Rojo"));
        return int(QDialog::Rejected);
    });
    ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return int(QDialog::Rejected);
    });
    ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
        namedChild<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Rey"));
        namedChild<QPushButton>(d, "cmdOK")->click();
        return int(QDialog::Accepted);
    });
    ui.expectMessage(QStringLiteral("Are you happy"), MsgAnswer::Yes);
    ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
        namedChild<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Rojo"));
        namedChild<QPushButton>(d, "cmdOK")->click();
        return int(QDialog::Accepted);
    });
    ui.expectMessage(QStringLiteral("Did you mean to add a new client?"), MsgAnswer::No);
    ClientMaintenance maintenance;
    maintenance.initialise(main);
    // The client picked in the search is the one held when the window closes.
    EXPECT_EQ(maintenance.BBClientID, id);
}

} // namespace
