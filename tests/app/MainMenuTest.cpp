/*
 * One test drives frmMain's menu and buttons on a demo database. The Config entry hands the config
 * file to a recording URL opener, About opens and closes, Change User logs in a user who is then
 * refused Options, and once every user is deleted Change User hides itself and Options opens the
 * preferences dialog. closeWith builds handlers that click one named button and return the result.
 */
#include "calendar/frmMain.h"
#include "platform/Shell.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(MainMenu, ContextEntriesOpenTheirWindowsAndTheOptionsNeedAdmin)
{
    TestFolder folder;
    frmMain main;
    main.setDB(folder.createDemoDatabase());
    // ann is in group 0, which the test later shows is refused Options.
    main.DB().execute(QStringLiteral("insert into qvuser (userid, username, password, groupid) values (3, 'ann', 'pw', 0)"));
    auto closeWith = [](const char* button) {
        return [button](QDialog& d) {
            namedChild<QPushButton>(d, button)->click();
            return d.result();
        };
    };

    QList<QUrl> opened;
    // The opener records the URL instead of launching anything and reports success.
    Shell::setUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    namedChild<QAction>(main, "m2Config")->trigger();
    // Cleared at once, so later steps are not routed through a lambda holding a reference to the
    // local list.
    Shell::setUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).toLocalFile(), folder.file(QStringLiteral("qvconfig.ini")));

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("frmAbout"), closeWith("cmdOK"));
    namedChild<QAction>(main, "m2About")->trigger();

    // Change User: ann logs in, and Options are then refused to her.
    ui.expectModal(QStringLiteral("dlgPassword"), [](QDialog& d) {
        auto* list = namedChild<QComboBox>(d, "cboUserName");
        // Selects by the user id held as item data, not by visible text.
        list->setCurrentIndex(list->findData(3));
        namedChild<QLineEdit>(d, "txtPassword")->setText(QStringLiteral("pw"));
        namedChild<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    namedChild<QPushButton>(main, "cmdChangeUser")->click();
    EXPECT_EQ(main.getUser().UserName, QStringLiteral("ann"));
    EXPECT_EQ(namedChild<QLabel>(main, "lblUserName")->text(), QStringLiteral("ann"));
    ui.expectMessage(QStringLiteral("Your user group permission doesn't allow this action."));
    namedChild<QAction>(main, "m2Options")->trigger();

    // With no users left, Change User hides its button, and Options then opens without a
    // permission message.
    main.DB().execute(QStringLiteral("delete from qvuser"));
    namedChild<QPushButton>(main, "cmdChangeUser")->click();
    EXPECT_TRUE(namedChild<QPushButton>(main, "cmdChangeUser")->isHidden());
    ui.expectModal(QStringLiteral("dlgPreferences"), closeWith("cmdCancel"));
    namedChild<QAction>(main, "m2Options")->trigger();
}

} // namespace
