/*
 * Drives the login dialog through scripted answers and checks what it writes to the bbsetup table.
 * The first test covers how the BBID and password are checked and the row written into an empty
 * setup table. The second covers the values a linked database offers in the dialog. The third has
 * a second connection write to the same file in the middle of the save. It proves that only the id
 * and password are written and that the other connection's counter survives.
 */
#include "ServiceFixture.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/SharedFile.h"
#include "synch/AccountLink.h"

#include <QLabel>

namespace {

class AccountLinkTest : public ServiceFixture {};

TEST_F(AccountLinkTest, TheFormOfTheIdAndPasswordIsChecked)
{
    // Together the cases set the accepted BBID range. 9999 is refused and 10000 accepted, 32767
    // accepted and 32768 refused. Digits alone are allowed, so letters or a minus sign are
    // refused. An empty BBID, and an empty password on a valid BBID, each get their own message
    // and title.
    struct Case {
        const char* bbid;
        const char* password;
        const char* message;  // "" when accepted
        const char* title;
    } cases[] = {
        {"", "x", "Please enter a valid BBID", "Valid BBID required"},
        {"9999", "x", "You must type in the BBID given to you by Quorvel.", "Incorrect BBID"},
        {"32768", "x", "You must type in the BBID given to you by Quorvel.", "Incorrect BBID"},
        {"12a45", "x", "You must type in the BBID given to you by Quorvel.", "Incorrect BBID"},
        {"-1000", "x", "You must type in the BBID given to you by Quorvel.", "Incorrect BBID"},
        {"10000", "", "Please enter the correct password for this BBID", "Valid password required"},
        {"10000", "p", "", ""},
        {"32767", "p", "", ""},
    };
    for (const Case& c : cases) {
        // A fresh database for each case, so the zero-row check on a refusal starts from an empty
        // table.
        auto db = folder.createDatabase();
        login link;
        link.setDB(*db);
        ScriptedUi ui;
        // An empty message string marks a case the dialog should accept.
        const bool accepted = !*c.message;
        ui.expectModal(QStringLiteral("dlgLogin"), [&](QDialog& d) {
            typeLink(QString::fromUtf8(c.bbid), QString::fromUtf8(c.password))(d);
            // After a refused entry the dialog must still be open; Cancel is the only way out of
            // it here.
            if (!accepted) {
                EXPECT_TRUE(d.isVisible());
                namedChild<QPushButton>(d, "cmdCancel")->click();
            }
            return d.result();
        });
        // Only a refusal shows a message box.
        if (!accepted)
            ui.expectMessage(QString::fromUtf8(c.message));
        link.initialise();
        EXPECT_EQ(link.loginOK(), accepted) << c.bbid;
        if (!accepted) {
            EXPECT_EQ(ui.messages().back().title, QString::fromUtf8(c.title));
            // A refusal writes nothing into bbsetup.
            EXPECT_EQ(count(*db, "bbsetup"), 0) << c.bbid;
        } else {
            EXPECT_EQ(link.getBBID(), QString::fromUtf8(c.bbid).toInt());
            EXPECT_EQ(link.getPWD(), QStringLiteral("p"));
            // An empty setup table gets its first row, waiting for the download.
            Recordset rs = db->query(QStringLiteral("select * from bbsetup"));
            EXPECT_EQ(rs.getInt(QStringLiteral("bbid")), QString::fromUtf8(c.bbid).toInt());
            EXPECT_EQ(rs.getText(QStringLiteral("bbname")), QStringLiteral("Fetching..."));
            EXPECT_EQ(rs.getText(QStringLiteral("currencycode")), QStringLiteral("ZAR"));
            EXPECT_EQ(rs.getText(QStringLiteral("password")), QStringLiteral("p"));
        }
    }
}

TEST_F(AccountLinkTest, ALinkedDatabaseOffersItsValuesAndKeepsTheRestOfTheRow)
{
    auto db = folder.createDemoDatabase();
    folder.writeConfig({QStringLiteral("Database1={Beach Lodge}x.db")});
    login link;
    link.setDB(*db);
    // Number 1 selects the Database1 entry, whose braced name appears in the dialog's database
    // label.
    link.setDBNumber(1);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgLogin"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Login"));
        EXPECT_EQ(namedChild<QLabel>(d, "lblDatabase")->text(), QStringLiteral("Beach Lodge"));
        // The BBID and password come prefilled from the demo database's bbsetup row.
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtBBID")->text(), QStringLiteral("10001"));
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtPassword")->text(), QStringLiteral("demo"));
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtBBID")->maxLength(), 5);
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtPassword")->echoMode(), QLineEdit::Password);
        // OK is clicked without any edits, so only the offered values are saved.
        namedChild<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    link.initialise();
    EXPECT_TRUE(link.loginOK());
    // Still one row, and bbname keeps the demo value rather than the "Fetching..." placeholder.
    EXPECT_EQ(count(*db, "bbsetup"), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select bbname from bbsetup")).toString(), QStringLiteral("Demo Guest House"));
    EXPECT_EQ(db->scalar(QStringLiteral("select password from bbsetup")).toString(), QStringLiteral("demo"));
}

// Two PCs on one file: the link writes the id and the password alone, under
// the file's write lock, so the counter the other PC's synchronisation stores
// as this PC saves (at the last moment it can: as this PC takes the lock) is
// kept, and so is the rest of the row (a setup not yet stamped stays so).
TEST_F(AccountLinkTest, TheLinkWritesTheIdAndPasswordAloneAndKeepsAnotherPcsCounter)
{
    // A database already linked; its counter is set to 7 so that a whole-row rewrite would show up
    // as 7.
    auto db = linkedDatabase();
    db->execute(QStringLiteral("update bbsetup set synchcounter = 7"));
    // A second connection to the same file stands in for the other PC.
    OtherPc other(*db);
    bool otherActed = false;
    login link;
    link.setDB(*db);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgLogin"), [&](QDialog& d) {
        // The hook fires once, on the first BEGIN this connection issues before it holds the write
        // lock. The other PC then stores 8 just before this PC can write.
        db->setStatementHook([&](const QString& sql) {
            if (!otherActed && !db->holdsWriteLock() && sql.startsWith(QLatin1String("BEGIN"))) {
                otherActed = true;
                other.db().execute(QStringLiteral("update bbsetup set synchcounter = 8"));
            }
        });
        typeLink(QStringLiteral("10002"), QStringLiteral("new"))(d);
        // Removed before the dialog returns, so later statements from this test do not run the
        // hook.
        db->setStatementHook(nullptr);
        return d.result();
    });
    link.initialise();
    EXPECT_TRUE(link.loginOK());
    // Without this check, a save that never issued a BEGIN would pass the counter check without
    // the race ever happening.
    EXPECT_TRUE(otherActed);
    Recordset rs = db->query(QStringLiteral("select * from bbsetup"));
    EXPECT_EQ(rs.getInt(QStringLiteral("bbid")), 10002);
    EXPECT_EQ(rs.getText(QStringLiteral("password")), QStringLiteral("new"));
    // 8, not 7: the link's update left synchcounter alone.
    EXPECT_EQ(rs.getInt(QStringLiteral("synchcounter")), 8);
    EXPECT_TRUE(rs.isNull(QStringLiteral("lastupdated")));
}

} // namespace
