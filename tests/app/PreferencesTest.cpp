/*
 * Tests the preferences window and the preference table it writes. runDialog scripts one opening
 * of dlgPreferences, checks the two controls as they are shown, sets them and presses a button,
 * while Preferences().initialise(main) opens the window. Results are read back from the table
 * through preferenceRows and readPreference, and from main's cache through getPreference. Other
 * tests count statements through a hook to show that a save is one transaction, and use OtherPc to
 * change the file while the window is open, checking which changes make the save be refused.
 */
#include "ContextFixture.h"

#include "app/MlStringModule.h"
#include "app/Preferences.h"
#include "app/dlgPreferences.h"
#include "platform/PasswordHash.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/SharedFile.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using PreferencesTest = ContextTest;

// Lists every row as code=value in code order, so a test compares the whole table at once,
// including rows that should be gone.
QStringList preferenceRows(Database& db)
{
    QStringList rows;
    for (Recordset rs = db.query(QStringLiteral("select * from preference order by prefcode")); !rs.eof(); rs.moveNext())
        rows << rs.getText(QStringLiteral("prefcode")) + QLatin1Char('=') + rs.getText(QStringLiteral("prefvalue"));
    return rows;
}

// Opens the dialog, checks what it shows, sets the two controls and presses a button.
void runDialog(AppContext& main, int shownGuests, bool shownTicked, int guests, bool ticked, const char* button)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgPreferences"), [=](QDialog& d) {
        auto* combo = namedChild<QComboBox>(d, "cboDefaultGuests");
        auto* check = namedChild<QCheckBox>(d, "ckPrintPayRef");
        // Combo index is guests minus one: index 0 shows "1 Guest" and index 1 shows "2 Guests".
        EXPECT_EQ(combo->currentText(), shownGuests == 1 ? QStringLiteral("1 Guest") : QStringLiteral("2 Guests"));
        EXPECT_EQ(check->isChecked(), shownTicked);
        combo->setCurrentIndex(guests - 1);
        check->setChecked(ticked);
        namedChild<QPushButton>(d, button)->click();
        return d.result();
    });
    // Only OK expects the saved message; Cancel expects none.
    if (QLatin1String(button) == QLatin1String("cmdOK"))
        ui.expectMessage(QStringLiteral("This information was saved successfully."));
    // The window opens inside initialise, so the scripted callback runs during this call.
    Preferences().initialise(main);
}

TEST_F(PreferencesTest, DialogRoundTripsThroughTheTableAndTheCache)
{
    // With nothing stored, the window shows 2 guests and no tick, and saving writes DEFUSER=2 with
    // no PAYREF row.
    runDialog(main, 2, false, 2, false, "cmdOK");
    EXPECT_EQ(preferenceRows(db()), QStringList({"DEFUSER=2"}));
    EXPECT_EQ(main.getPreference(QStringLiteral("DEFUSER")), QStringLiteral("2"));

    runDialog(main, 2, false, 1, true, "cmdOK");
    EXPECT_EQ(preferenceRows(db()), QStringList({"DEFUSER=1", "PAYREF=1"}));
    EXPECT_EQ(main.getPreference(QStringLiteral("PAYREF")), QStringLiteral("1"));

    // Cancel stores nothing, even though both controls were changed.
    runDialog(main, 1, true, 2, false, "cmdCancel");
    EXPECT_EQ(preferenceRows(db()), QStringList({"DEFUSER=1", "PAYREF=1"}));

    // Unticking removes the PAYREF row rather than storing a zero, and the cache then returns an
    // empty value.
    runDialog(main, 1, true, 1, false, "cmdOK");
    EXPECT_EQ(preferenceRows(db()), QStringList({"DEFUSER=1"}));
    EXPECT_EQ(main.getPreference(QStringLiteral("PAYREF")), QString());
}

TEST_F(PreferencesTest, AccessCodeIsStoredHashedAndBlankKeepsIt)
{
    auto save = [&](const QString& code) {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgPreferences"), [=](QDialog& d) {
            auto* text = namedChild<QLineEdit>(d, "txtResendCode");
            EXPECT_EQ(text->echoMode(), QLineEdit::Password);
            // The field is empty every time the window opens, so a blank field on OK means "keep
            // the code".
            EXPECT_TRUE(text->text().isEmpty());  // the stored code is never shown
            text->setText(code);
            namedChild<QPushButton>(d, "cmdOK")->click();
            return d.result();
        });
        ui.expectMessage(QStringLiteral("This information was saved successfully."));
        Preferences().initialise(main);
    };
    save(QStringLiteral("Res3nd!"));
    // The stored value must not contain the typed code, and it verifies only with the exact letter
    // case.
    const QString stored = readPreference(db(), PrefCode::ResendCode);
    EXPECT_FALSE(stored.contains(QLatin1String("Res3nd!")));
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("Res3nd!")));
    EXPECT_FALSE(PasswordHash::verify(stored, QStringLiteral("res3nd!")));
    // A blank save leaves the earlier hash exactly as it was.
    save(QString());
    EXPECT_EQ(readPreference(db(), PrefCode::ResendCode), stored);
    save(QStringLiteral("other"));
    EXPECT_TRUE(PasswordHash::verify(readPreference(db(), PrefCode::ResendCode), QStringLiteral("other")));
}

TEST_F(PreferencesTest, SavingIsOneTransaction)
{
    int transactions = 0;  // outermost ones only: nested guards belong to them
    int outside = 0;
    int changes = 0;
    Database& d = db();
    // The hook sees each SQL statement; it counts BEGIN statements and the deletes and inserts on
    // preference, noting any that run outside a transaction.
    d.setStatementHook([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("BEGIN")))
            ++transactions;
        if (sql.contains(QLatin1String(" preference"))
            && (sql.startsWith(QLatin1String("delete")) || sql.startsWith(QLatin1String("insert")))) {
            ++changes;
            if (!d.inTransaction())
                ++outside;
        }
    });
    runDialog(main, 2, false, 1, true, "cmdOK");
    d.setStatementHook(nullptr);
    // Saving DEFUSER=1 and PAYREF=1 makes four deletes or inserts, all under the single outermost
    // transaction.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(transactions, 1);
}

TEST_F(PreferencesTest, ReadAndWriteOneCode)
{
    EXPECT_EQ(readPreference(db(), QStringLiteral("REPORT1")), QString());
    writePreference(db(), QStringLiteral("REPORT1"), QStringLiteral("L"));
    // A second write replaces the first, leaving one row, and surrounding blanks are kept as
    // written.
    writePreference(db(), QStringLiteral("REPORT1"), QStringLiteral(" P "));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from preference")).toInt(), 1);
    EXPECT_EQ(readPreference(db(), QStringLiteral("REPORT1")), QStringLiteral(" P "));
    // A value of only blanks reads back as empty.
    writePreference(db(), QStringLiteral("REPORT1"), QStringLiteral("   "));
    EXPECT_EQ(readPreference(db(), QStringLiteral("REPORT1")), QString());
}

// Two PCs on one file: the window writes back the default guests and the
// payment reference it showed, so a change of either on the other PC while
// it was open refuses its save (the one message, the window open with what
// was chosen, the file as the other PC left it). A code it does not show (the
// Emergency Synch access code too, while none is typed) and the
// synchronisation's counter are no such change: the save is stored and keeps them.
TEST_F(PreferencesTest, TheWindowIsRefusedExactlyWhenWhatItShowedWasChanged)
{
    struct Case {
        const char* name;
        const char* sql;
        bool refused;
        const char* kept;  // counts the other PC's change, still there after a save stored
    };
    const std::vector<Case> cases = {
        {"the printout's orientation", "insert into preference (prefcode, prefvalue) values ('REPORT1', 'L')", false,
         "select count(*) from preference where prefcode = 'REPORT1'"},
        {"an access code", "insert into preference (prefcode, prefvalue) values ('ResendCode', 'x')", false,
         "select count(*) from preference where prefcode = 'ResendCode'"},
        {"the synchronisation's counter", "update bbsetup set synchcounter = 99", false,
         "select count(*) from bbsetup where synchcounter = 99"},
        {"the default guests", "update preference set prefvalue = '1' where prefcode = 'DEFUSER'", true, nullptr},
        {"the payment reference set", "insert into preference (prefcode, prefvalue) values ('PAYREF', '1')", true,
         nullptr},
        {"the default guests removed", "delete from preference where prefcode = 'DEFUSER'", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a table holding only DEFUSER=2, and OtherPc is created on that
        // state.
        db().execute(QStringLiteral("delete from preference"));
        writePreference(db(), QStringLiteral("DEFUSER"), QStringLiteral("2"));
        OtherPc other(db());
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgPreferences"), [&](QDialog& d) {
            // The tick is set before the other PC acts, so only the other PC's change can cause a
            // refusal.
            namedChild<QCheckBox>(d, "ckPrintPayRef")->setChecked(true);
            other.act({QLatin1String(c.sql)});
            // A nested ScriptedUi catches the message shown while the OK click runs inside the
            // modal.
            ScriptedUi inner;
            inner.expectMessage(c.refused ? QStringLiteral("was changed or removed on another PC")
                                          : QStringLiteral("This information was saved successfully."));
            namedChild<QPushButton>(d, "cmdOK")->click();
            EXPECT_TRUE(inner.done());
            // On refusal the window stays open with the chosen tick, and the callback closes it as
            // Rejected.
            if (c.refused) {
                EXPECT_TRUE(d.isVisible());
                EXPECT_TRUE(namedChild<QCheckBox>(d, "ckPrintPayRef")->isChecked()) << "what was chosen stays";
                return int(QDialog::Rejected);
            }
            return d.result();
        });
        Preferences().initialise(main);
        EXPECT_TRUE(ui.done());
        if (c.refused) {
            // A refused save leaves the file equal to other.before().
            EXPECT_EQ(fileContents(db()), other.before());
            continue;
        }
        // A stored save writes PAYREF and keeps the other PC's change, counted once through the
        // case's query.
        EXPECT_EQ(readPreference(db(), QStringLiteral("PAYREF")), QStringLiteral("1"));
        EXPECT_EQ(db().scalar(QLatin1String(c.kept)).toInt(), 1);
    }
}

// Refused once, the window opens again on the preferences as stored, and a
// save then goes through.
TEST_F(PreferencesTest, ReopenedAfterARefusalTheWindowShowsWhatIsStoredAndSaves)
{
    writePreference(db(), QStringLiteral("DEFUSER"), QStringLiteral("2"));
    OtherPc other(db());
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgPreferences"), [&](QDialog& d) {
        namedChild<QCheckBox>(d, "ckPrintPayRef")->setChecked(true);
        other.act({QStringLiteral("update preference set prefvalue = '1' where prefcode = 'DEFUSER'")});
        ScriptedUi inner;
        inner.expectMessage(QStringLiteral("was changed or removed on another PC"));
        namedChild<QPushButton>(d, "cmdOK")->click();
        EXPECT_TRUE(inner.done());
        return int(QDialog::Rejected);
    });
    Preferences().initialise(main);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(fileContents(db()), other.before());
    // The window reopens showing DEFUSER 1 from the other PC and no tick, since the refused save
    // stored nothing.
    runDialog(main, 1, false, 1, true, "cmdOK");
    EXPECT_EQ(preferenceRows(db()), QStringList({"DEFUSER=1", "PAYREF=1"}));
}

} // namespace

// With DESKVEL_SHOTS naming a folder, saves pictures of the window in English
// and Spanish there, for a person to look at; otherwise does nothing.
TEST(PreferencesShots, TheWindowInBothLanguages)
{
    SKIP_WITHOUT_SHOTS();
    // The language name is passed to changeLanguage and also names the picture; English comes
    // last, so it is the language left set.
    for (const auto& [id, name] : {std::pair{3082, QStringLiteral("Spanish")}, std::pair{1033, QStringLiteral("English")}}) {
        changeLanguage(id, name);
        // The window is built directly and saved as constructed, without being shown modally.
        dlgPreferences d;
        Screenshots::save(d, QStringLiteral("preferences_%1").arg(name));
    }
}
