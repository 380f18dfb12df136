/*
 * Tests the language dialog through ScriptedUi: each queued handler gets the dialog while
 * ShowDialog runs, works its list, check box or OK button, and returns the dialog result. The
 * fixture's TestFolder holds the config file whose Language key the dialog reads and writes. The
 * table test checks which row starts current and what is stored after OK, close or double-click.
 * Other tests cover OK with nothing chosen, the check box lasting only as long as the window, the
 * silent LanguageINI switch, start-up asking only when no key is stored, and a settings lock held
 * by another process.
 */
#include "app/Config.h"
#include "app/MlStringModule.h"
#include "startup/StartUp.h"
#include "app/frmLanguageSelect.h"
#include "calendar/frmMain.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/StoppedLockHolder.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>
#include <chrono>
#include <gtest/gtest.h>

namespace
{

class LanguageSelect : public ::testing::Test
{
protected:
    // Switches back to English after each test, so a test that leaves Spanish active cannot change
    // the texts later tests expect.
    void TearDown() override { changeLanguage(1033, QString()); }

    // "(none)" comes back when the key is absent, so an expectation can tell a missing key from a
    // stored empty value.
    QString storedLanguage() const { return readConfig(QStringLiteral("Language"), QStringLiteral("(none)")); }

    TestFolder folder;
};

QListWidget* listOf(QDialog& d)
{
    return namedChild<QListWidget>(d, "LanguageList");
}

// Rows carry their language id in Qt::UserRole. An id with no row leaves the current row as it
// was, and if two rows matched, the last would win.
void selectLanguage(QDialog& d, int languageId)
{
    QListWidget* list = listOf(d);
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == languageId)
            list->setCurrentRow(row);
}

// A key pressed and let go on widget, as the person presses it.
void pressKey(QWidget& widget, Qt::Key key, const QString& text = {})
{
    // Press then release, each delivered at once by sendEvent, so the widget has handled both
    // before the function returns.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(&widget, &e);
    }
}

// The result is read right after the click; when OK refuses to close, it is still whatever it was
// before.
int clickOk(QDialog& d)
{
    namedChild<QPushButton>(d, "OkButton")->click();
    return d.result();
}

TEST_F(LanguageSelect, DialogStartsOnTheStoredLanguageAndAlwaysStoresTheResult)
{
    enum class Action { OkEnglish, OkSpanish, Close, DoubleClickSpanish };
    struct Case {
        const char* name;
        QString stored; // Language before, empty = no key
        // Text of the row current when the dialog opens; an empty QString stands for no current
        // row (see the check inside the handler).
        QString preselected;
        Action action;
        // Expected both as the stored key and as the active id written in decimal, so one value
        // serves both checks.
        QString after;
    };
    // Worked cases: with 1031 stored, an id not in the list, English is preselected and closing
    // stores 1033; with no key, closing still stores 1033; "0" behaves like no key.
    const Case cases[] = {
        {"first start, OK", {}, QStringLiteral("English (United States)"), Action::OkEnglish, QStringLiteral("1033")},
        {"first start, Spanish", QStringLiteral("0"), QStringLiteral("English (United States)"), Action::OkSpanish,
         QStringLiteral("3082")},
        {"first start, closed", {}, QStringLiteral("English (United States)"), Action::Close, QStringLiteral("1033")},
        {"Spanish stored, closed", QStringLiteral("3082"), QStringLiteral("Spanish (International)"), Action::Close,
         QStringLiteral("3082")},
        {"unknown id stored", QStringLiteral("1031"), QStringLiteral("English (United States)"), Action::Close,
         QStringLiteral("1033")},
        {"double-click", QStringLiteral("1033"), QStringLiteral("English (United States)"), Action::DoubleClickSpanish,
         QStringLiteral("3082")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from English, since the case before may have left Spanish active.
        changeLanguage(1033, QString());
        // A null stored value writes no Language line at all, while "0" writes "Language=0", so
        // the two first-start cases differ.
        folder.writeConfig(c.stored.isNull() ? QStringList() : QStringList{QStringLiteral("Language=") + c.stored});
        frmLanguageSelect dialog;
        ScriptedUi ui;
        // The handler runs when a modal dialog with this object name opens, and its return value
        // becomes the dialog's result.
        ui.expectModal(QStringLiteral("frmLanguageSelect"), [&](QDialog& d) {
            QListWidget* list = listOf(d);
            EXPECT_EQ(list->count(), 2);
            EXPECT_EQ(list->item(0)->text(), QStringLiteral("English (United States)"));
            EXPECT_EQ(list->item(1)->text(), QStringLiteral("Spanish (International)"));
            EXPECT_EQ(list->currentItem() ? list->currentItem()->text() : QString(), c.preselected);
            // A fresh dialog starts unchecked every time.
            EXPECT_FALSE(namedChild<QCheckBox>(d, "chkShowOnStartup")->isChecked());
            switch (c.action) {
            case Action::OkEnglish:
                selectLanguage(d, 1033);
                return clickOk(d);
            case Action::OkSpanish:
                selectLanguage(d, 3082);
                return clickOk(d);
            // Closing without OK still stores the preselected language, as the after values show.
            case Action::Close:
                d.reject();
                return d.result();
            case Action::DoubleClickSpanish:
                selectLanguage(d, 3082);
                // The signal is emitted directly, as a double-click would; the dialog is expected
                // to accept and hide itself.
                emit list->itemDoubleClicked(list->currentItem());
                EXPECT_FALSE(d.isVisible());
                return d.result();
            }
            // Never reached while every Action has a case; it gives the lambda a return on every
            // path.
            return int(QDialog::Rejected);
        });
        dialog.ShowDialog(true);
        EXPECT_EQ(storedLanguage(), c.after);
        EXPECT_EQ(QString::number(currentLanguageId()), c.after);
    }
}

// With no current row, OK leaves the dialog visible and stores nothing; closing it then keeps the
// stored Spanish both active and in the file.
TEST_F(LanguageSelect, OkWithoutSelectionKeepsTheDialogOpen)
{
    folder.writeConfig({QStringLiteral("Language=3082")});
    frmLanguageSelect dialog;
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("frmLanguageSelect"), [](QDialog& d) {
        // Row -1 clears the current row.
        listOf(d)->setCurrentRow(-1);
        clickOk(d);
        EXPECT_TRUE(d.isVisible());
        d.reject();
        return d.result();
    });
    dialog.ShowDialog(true);
    EXPECT_EQ(currentLanguageId(), 3082);
    EXPECT_EQ(storedLanguage(), QStringLiteral("3082"));
}

// The first handler serves the first ShowDialog and the second the next, so the check set in the
// first must still show in the second. The third handler is queued only afterwards, for a new
// window, which starts unchecked again.
TEST_F(LanguageSelect, CheckBoxIsRememberedForTheLifeOfTheWindowOnly)
{
    frmLanguageSelect dialog;
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("frmLanguageSelect"), [](QDialog& d) {
        namedChild<QCheckBox>(d, "chkShowOnStartup")->setChecked(true);
        selectLanguage(d, 1033);
        return clickOk(d);
    });
    ui.expectModal(QStringLiteral("frmLanguageSelect"), [](QDialog& d) {
        EXPECT_TRUE(namedChild<QCheckBox>(d, "chkShowOnStartup")->isChecked());
        d.reject();
        return d.result();
    });
    dialog.ShowDialog(true);
    dialog.ShowDialog(true);
    ui.expectModal(QStringLiteral("frmLanguageSelect"), [](QDialog& d) {
        EXPECT_FALSE(namedChild<QCheckBox>(d, "chkShowOnStartup")->isChecked());
        d.reject();
        return d.result();
    });
    frmLanguageSelect another;
    another.ShowDialog(true);
}

// LanguageINI switches and retranslates without showing the window. An id not offered, 1031, falls
// back to 1033 and the OK caption returns to English; no config file is created either way.
TEST_F(LanguageSelect, LanguageIniSwitchesSilentlyAndWritesNothing)
{
    frmLanguageSelect dialog;
    dialog.LanguageINI(QStringLiteral("3082"));
    EXPECT_EQ(currentLanguageId(), 3082);
    EXPECT_EQ(namedChild<QPushButton>(dialog, "OkButton")->text(), QStringLiteral("Aceptar"));
    EXPECT_FALSE(dialog.isVisible());
    dialog.LanguageINI(QStringLiteral("1031"));
    EXPECT_EQ(currentLanguageId(), 1033);
    EXPECT_EQ(namedChild<QPushButton>(dialog, "OkButton")->text(), QStringLiteral("OK"));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("qvconfig.ini"))));
}

TEST_F(LanguageSelect, StartUpAsksOnlyWhileNoLanguageIsStored)
{
    // The %1 takes this process's id, so each test process passes a different name.
    const StartUpOptions options{QStringLiteral("deskvel-test-%1").arg(QCoreApplication::applicationPid())};
    auto db = folder.createDatabase();
    // A setup row but no rooms: after the language step, start-up reports the unreachable server
    // and the empty room list, then returns null.
    db->execute(QStringLiteral("insert into bbsetup (bbid, lastupdated) values (10001, '2024-01-01 00:00:00')"));
    // Drops the test's handle before startUp runs.
    db.reset();
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("frmLanguageSelect"), [](QDialog& d) {
            selectLanguage(d, 1033);
            return clickOk(d);
        });
        ui.expectMessage(QStringLiteral("Could not access the Quorvel server."));
        ui.expectMessage(QStringLiteral("Cannot find any rooms under this BBID."));
        EXPECT_EQ(startUp(options), nullptr);
    }
    // No key was stored, so the dialog was shown and the id chosen with OK was written.
    EXPECT_EQ(storedLanguage(), QStringLiteral("1033"));
    {
        // Any other stored id settles the language without a dialog; one not offered gives English.
        folder.writeConfig({QStringLiteral("Language=1031")});
        // Spanish is made active first, so falling back to 1033 shows as a change.
        changeLanguage(3082, QString());
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Could not access the Quorvel server."));
        ui.expectMessage(QStringLiteral("Cannot find any rooms under this BBID."));
        EXPECT_EQ(startUp(options), nullptr);
        EXPECT_EQ(currentLanguageId(), 1033);
        // The stored 1031 is left as it was, not replaced by the fallback.
        EXPECT_EQ(storedLanguage(), QStringLiteral("1031"));
    }
}

// Another login's program stopped while it stores a setting (in a debugger,
// on a share that hangs) keeps the settings folder's lock. The language
// chosen at the first start is then waited for a few seconds at most, with the
// busy pointer and a line naming the folder after about a second; when the
// turn has not come it is not stored, and the person is told so, in the
// language just chosen and in the window's words for the setting, never by
// its key. The file stays as it was.
TEST_F(LanguageSelect, ALanguageAnotherLoginKeepsFromBeingStoredIsToldAfterABriefWaitInSight)
{
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        int keysDown; // from English, the one preselected
        int language;
        // Expected start of the message, in the language chosen in that case.
        QString told;
    } cases[] = {
        {"Spanish", 1, 3082, QStringLiteral(u"La opción para el idioma no se guardó: otro usuario de este PC")},
        {"English", 0, 1033, QStringLiteral("The setting for the language was not stored: another login of this PC")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changeLanguage(1033, QString());
        // "0" counts as a first start, so English is preselected and the dialog is shown.
        folder.writeConfig({QStringLiteral("Language=0")});
        // Snapshot of the file, compared after the failed store to prove it is untouched.
        const QString before = folder.readConfigFile();
        // The holder keeps the folder's lock for the whole case; if it cannot take the lock the
        // case stops, since nothing else would be tested.
        const StoppedLockHolder holder(folder.path());
        ASSERT_TRUE(holder.holds());
        frmLanguageSelect dialog;
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("frmLanguageSelect"), [&c](QDialog& d) {
            for (int i = 0; i < c.keysDown; ++i)
                pressKey(*listOf(d), Qt::Key_Down);
            // Return with "\r" text accepts the current row from the keyboard, as OK would.
            pressKey(*listOf(d), Qt::Key_Return, QStringLiteral("\r"));
            return d.result();
        });
        ui.expectMessage(c.told);
        const auto start = std::chrono::steady_clock::now();
        dialog.ShowDialog(true);
        // Eight seconds bounds "a few seconds", so a wait that never gives up fails instead of
        // passing late.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
        // The language is switched even though it could not be stored.
        EXPECT_EQ(currentLanguageId(), c.language);
        // Compared as std::string so a failure prints both file contents.
        EXPECT_EQ(folder.readConfigFile().toStdString(), before.toStdString());
        ASSERT_EQ(ui.waitingLines().size(), 1u);
        EXPECT_TRUE(ui.waitingLines().front().text.contains(folder.path()))
            << ui.waitingLines().front().text.toStdString();
        EXPECT_TRUE(ui.waitingLines().front().busyPointer);
        // The waiting line appears no sooner than 900 ms after the start, about a second with some
        // slack.
        EXPECT_GE(ui.waitingLines().front().at - start, 900ms);
        // The waiting line is taken down before ShowDialog returns.
        EXPECT_FALSE(ui.waitingLineUp());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages().front().text.startsWith(c.told)) << ui.messages().front().text.toStdString();
        EXPECT_TRUE(ui.messages().front().text.contains(folder.path()));
        // The message uses the window's words, never the key name.
        EXPECT_FALSE(ui.messages().front().text.contains(QStringLiteral("Language")));
    }
}

} // namespace
