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
        EXPECT_EQ(combo->currentText(), shownGuests == 1 ? QStringLiteral("1 Guest") : QStringLiteral("2 Guests"));
        EXPECT_EQ(check->isChecked(), shownTicked);
        combo->setCurrentIndex(guests - 1);
        check->setChecked(ticked);
        namedChild<QPushButton>(d, button)->click();
        return d.result();
    });
    if (QLatin1String(button) == QLatin1String("cmdOK"))
        ui.expectMessage(QStringLiteral("This information was saved successfully."));
    Preferences().initialise(main);
}

TEST_F(PreferencesTest, DialogRoundTripsThroughTheTableAndTheCache)
{
    runDialog(main, 2, false, 2, false, "cmdOK");
    EXPECT_EQ(preferenceRows(db()), QStringList({"DEFUSER=2"}));
    EXPECT_EQ(main.getPreference(QStringLiteral("DEFUSER")), QStringLiteral("2"));

    runDialog(main, 2, false, 1, true, "cmdOK");
    EXPECT_EQ(preferenceRows(db()), QStringList({"DEFUSER=1", "PAYREF=1"}));
    EXPECT_EQ(main.getPreference(QStringLiteral("PAYREF")), QStringLiteral("1"));

    runDialog(main, 1, true, 2, false, "cmdCancel");
    EXPECT_EQ(preferenceRows(db()), QStringList({"DEFUSER=1", "PAYREF=1"}));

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
            EXPECT_TRUE(text->text().isEmpty());  // the stored code is never shown
            text->setText(code);
            namedChild<QPushButton>(d, "cmdOK")->click();
            return d.result();
        });
        ui.expectMessage(QStringLiteral("This information was saved successfully."));
        Preferences().initialise(main);
    };
    save(QStringLiteral("Res3nd!"));
    const QString stored = readPreference(db(), PrefCode::ResendCode);
    EXPECT_FALSE(stored.contains(QLatin1String("Res3nd!")));
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("Res3nd!")));
    EXPECT_FALSE(PasswordHash::verify(stored, QStringLiteral("res3nd!")));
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
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(transactions, 1);
}

TEST_F(PreferencesTest, ReadAndWriteOneCode)
{
    EXPECT_EQ(readPreference(db(), QStringLiteral("REPORT1")), QString());
    writePreference(db(), QStringLiteral("REPORT1"), QStringLiteral("L"));
    writePreference(db(), QStringLiteral("REPORT1"), QStringLiteral(" P "));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from preference")).toInt(), 1);
    EXPECT_EQ(readPreference(db(), QStringLiteral("REPORT1")), QStringLiteral(" P "));
    writePreference(db(), QStringLiteral("REPORT1"), QStringLiteral("   "));
    EXPECT_EQ(readPreference(db(), QStringLiteral("REPORT1")), QString());
}

// Two PCs on one file: the default guests changed on the other one while
// this window was open is not put back by its save; the window stays open.
TEST_F(PreferencesTest, AStaleWindowIsRefusedAndWritesNothing)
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
        EXPECT_TRUE(d.isVisible());
        return int(QDialog::Rejected);
    });
    Preferences().initialise(main);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(fileContents(db()), other.before());
}

} // namespace

// With DESKVEL_SHOTS naming a folder, saves pictures of the window in English
// and Spanish there, for a person to look at; otherwise does nothing.
TEST(PreferencesShots, TheWindowInBothLanguages)
{
    SKIP_WITHOUT_SHOTS();
    for (const auto& [id, name] : {std::pair{3082, QStringLiteral("Spanish")}, std::pair{1033, QStringLiteral("English")}}) {
        changeLanguage(id, name);
        dlgPreferences d;
        Screenshots::save(d, QStringLiteral("preferences_%1").arg(name));
    }
}
