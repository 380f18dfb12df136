/*
 * Tests the log-in check, both through the modal password dialog and through Password directly,
 * against a database whose users and front-desk group SetUp writes. Each dialog test registers a
 * ScriptedUi callback that receives the dialog, picks a user in the combo box, types into the
 * password field and clicks a button. The dialog's result then becomes what enterPassword returns.
 * Expected message boxes are registered on the same ScriptedUi before the call that shows them,
 * and are read back from ui.messages() afterwards. The cases cover hashed and plain stored
 * passwords, the administrator entries, group rights, the remembered last user with its settings
 * file, and PasswordHash itself.
 */
#include "ContextFixture.h"

#include "app/Config.h"
#include "app/MlStringModule.h"
#include "app/Password.h"
#include "platform/PasswordHash.h"
#include "records/QVGroup.h"
#include "records/QVUser.h"
#include "support/NamedChild.h"
#include "support/Screenshots.h"
#include "support/ScriptedUi.h"
#include "support/StoppedLockHolder.h"

#include <QDialog>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <chrono>

namespace {

// Bob's password holds an apostrophe, a double quote and an SQL comment marker; PasswordCheckCases
// expects it to match exactly as typed, and a classic injection string to be refused.
const QString kTricky = QStringLiteral("It's\";--x");

class PasswordTest : public ContextTest {
protected:
    // db() and main come from ContextTest, so its SetUp must run before any row is written here.
    void SetUp() override
    {
        ContextTest::SetUp();
        // Sets the alternative administrator password that PasswordCheckCases expects to admit
        // user 0 alongside "demo".
        db().execute(QStringLiteral("update bbsetup set zrpassword = 'Master'"));
        // Group 1 gets only CancelBooking, RunReports and PaymentsDelete; the first test expects
        // zoe to have exactly these and neither CancelRoom nor ExtrasDelete.
        QVGroup desk;
        desk.GroupID = 1;
        desk.GroupName = QStringLiteral("Front desk");
        desk.CancelBooking = desk.RunReports = desk.PaymentsDelete = true;
        desk.update(db());
        // Users as the setup download writes them: password hashed on the way in.
        addUser(5, QStringLiteral("zoe"), QStringLiteral("Secret1"), 1);
        // Group 2 is never written, so bob logs in without a group row.
        addUser(7, QStringLiteral("bob"), kTricky, 2);
        // Group 99 does not exist; PermissionDeniedByUserAndRight expects carl to be refused for
        // that reason.
        addUser(9, QStringLiteral("carl"), QStringLiteral("c"), 99);
        // This admin is an ordinary row with id 11, apart from the built-in administrator with id
        // 0, so the list shows "admin" twice.
        addUser(11, QStringLiteral("admin"), QStringLiteral("a"), 0);
        // One user stored in the clear by an earlier version.
        db().execute(QStringLiteral("insert into qvuser (userid, username, password, groupid) "
                                    "values (13, 'dora', 'Plain', 1)"));
    }

    // Writes one row through QVUser::update; PasswordCheckCases later confirms that bob's stored
    // value is a hash.
    void addUser(qint32 id, const QString& name, const QString& password, qint32 group)
    {
        QVUser u;
        u.UserID = id;
        u.UserName = name;
        u.Password = password;
        u.GroupID = group;
        u.update(db());
    }

    // Picks the user with that id, types the password and presses OK.
    static void attempt(QDialog& d, qint32 id, const QString& typed)
    {
        auto* list = namedChild<QComboBox>(d, "cboUserName");
        // findData turns the user id into its combo row; an id not in the list gives -1, which
        // leaves no user selected.
        list->setCurrentIndex(list->findData(id));
        namedChild<QLineEdit>(d, "txtPassword")->setText(typed);
        namedChild<QPushButton>(d, "cmdOK")->click();
    }

    // No refusal message is registered here, so callers pass only passwords the test expects to be
    // accepted.
    bool logIn(qint32 id, const QString& typed)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgPassword"), [=](QDialog& d) {
            attempt(d, id, typed);
            // The dialog's own result is handed back as what the modal returned, which
            // enterPassword then reports.
            return d.result();
        });
        return main.enterPassword();
    }
};

TEST_F(PasswordTest, WrongPasswordIsRefusedThenTheRightOneAdmitsWithTheGroupsRights)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgPassword"), [](QDialog& d) {
        auto* list = namedChild<QComboBox>(d, "cboUserName");
        QStringList names;
        QList<int> ids;
        for (int i = 0; i < list->count(); ++i) {
            names << list->itemText(i);
            ids << list->itemData(i).toInt();
        }
        // The built-in administrator (id 0) comes before the stored admin (id 11); the rest follow
        // in name order, with ids matching row for row.
        EXPECT_EQ(names, QStringList({"admin", "admin", "bob", "carl", "dora", "zoe"}));
        EXPECT_EQ(ids, QList<int>({0, 11, 7, 9, 13, 5}));
        auto* typed = namedChild<QLineEdit>(d, "txtPassword");
        EXPECT_EQ(typed->echoMode(), QLineEdit::Password);
        // The mask character is read from the style hint, because the echo mode alone does not
        // settle which character is drawn.
        EXPECT_EQ(typed->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, typed), '*');
        // A wrong letter case is refused: the dialog stays open and keeps the typed text for
        // another try.
        attempt(d, 5, QStringLiteral("secret1"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtPassword")->text(), QStringLiteral("secret1"));
        attempt(d, 5, QStringLiteral("Secret1"));
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    // Registered before enterPassword so that the refusal box raised by the first attempt is
    // matched; its title and icon are checked afterwards.
    ui.expectMessage(QStringLiteral("Incorrect password for this user."));
    ASSERT_TRUE(main.enterPassword());
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Incorrect Password"));
    EXPECT_EQ(ui.messages().at(0).icon, MsgIcon::Critical);
    // The rights checked below are those SetUp gave group 1.
    const UserStruct& u = main.getUser();
    EXPECT_EQ(u.UserID, 5);
    EXPECT_EQ(u.UserName, QStringLiteral("zoe"));
    EXPECT_TRUE(u.CancelBooking && u.RunReports && u.PaymentsDelete);
    EXPECT_FALSE(u.CancelRoom || u.ExtrasDelete);
    EXPECT_EQ(main.shownUserName, QStringLiteral("zoe"));
}

// A user whose key no 32-bit key holds (another program's) cannot be logged
// in by it: the list leaves it out, the others log in, and it is named once
// after the log-in.
TEST_F(PasswordTest, AUserWhoseKeyCannotBeReadIsLeftOutAndNamedOnce)
{
    // 5000000000 is above the largest value a qint32 holds (2147483647), so this row's id cannot
    // be read into the ids used here.
    db().execute(QStringLiteral("insert into qvuser (userid, username, password, groupid) "
                                "values (5000000000, 'eve', 'x', 1)"));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgPassword"), [](QDialog& d) {
        EXPECT_EQ(namedChild<QComboBox>(d, "cboUserName")->findText(QStringLiteral("eve")), -1);
        attempt(d, 5, QStringLiteral("Secret1"));
        return d.result();
    });
    // Only one message is registered while tellAfterLogIn is called twice, so the second call must
    // show nothing new for the test to finish with ui.done().
    ui.expectMessage(QStringLiteral("Nothing is worked out from what could not be read:\n\nUser eve"));
    ASSERT_TRUE(main.enterPassword());
    EXPECT_EQ(main.getUser().UserName, QStringLiteral("zoe"));
    main.tellAfterLogIn();
    main.tellAfterLogIn();
    EXPECT_TRUE(ui.done());
}

TEST_F(PasswordTest, PasswordCheckCases)
{
    struct Case {
        qint32 id;
        QString typed;
        bool admitted;
    };
    const Case cases[] = {
        {5, QStringLiteral("Secret1"), true},
        {5, QStringLiteral("secret1"), false},  // letter case counts
        {5, QString(), false},
        {7, kTricky, true},  // quotes and SQL are plain text
        {7, QStringLiteral("x' or '1'='1"), false},
        {13, QStringLiteral("Plain"), true},  // stored in the clear earlier
        {13, QStringLiteral("plain"), false},
        {99, QStringLiteral("Secret1"), false},  // no such user
        {0, QStringLiteral("demo"), true},       // the account password
        {0, QStringLiteral("Master"), true},     // the alternative administrator password
        {0, QStringLiteral("DEMO"), false},
        {0, QString(), false},
    };
    // Password is driven without the dialog; initialise(main) must run before checkPassword.
    Password password;
    password.initialise(main);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ScriptedUi ui;
        // Refused cases expect exactly the refusal message, while admitted ones register none, so
        // any extra box fails the case.
        if (!c.admitted)
            ui.expectMessage(QStringLiteral("Incorrect password for this user."));
        const std::optional<UserStruct> user = password.checkPassword(c.id, c.typed);
        EXPECT_EQ(user.has_value(), c.admitted);
        // Both administrator passwords yield a user named admin.
        if (user && c.id == 0) {
            EXPECT_EQ(user->UserName, QStringLiteral("admin"));
        }
    }
    // Bob's row still holds a hash after being checked, as addUser wrote it.
    EXPECT_TRUE(PasswordHash::isHash(db().scalar(QStringLiteral("select password from qvuser where userid = 7")).toString()));
}

TEST_F(PasswordTest, EmptyStoredAdministratorPasswordsOpenNothing)
{
    // PasswordHash::verify accepts an empty value against an empty entry, so this test shows that
    // the administrator check refuses blank stored passwords on its own.
    db().execute(QStringLiteral("update bbsetup set password = '', zrpassword = ''"));
    Password password;
    password.initialise(main);
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Incorrect password for this user."));
    EXPECT_FALSE(password.checkPassword(0, QString()).has_value());
}

TEST_F(PasswordTest, CancelKeepsThePreviousUserAndOkWithoutAChoiceDoesNothing)
{
    ASSERT_TRUE(logIn(5, QStringLiteral("Secret1")));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgPassword"), [](QDialog& d) {
        // With no user chosen, OK must leave the dialog open and show no message.
        namedChild<QComboBox>(d, "cboUserName")->setCurrentIndex(-1);
        namedChild<QPushButton>(d, "cmdOK")->click();
        EXPECT_TRUE(d.isVisible());
        // Cancel closes it: enterPassword returns false and zoe, logged in just before, stays the
        // current user.
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    EXPECT_FALSE(main.enterPassword());
    EXPECT_EQ(main.getUser().UserName, QStringLiteral("zoe"));
    EXPECT_TRUE(ui.messages().empty());
}

// The box opens on the user who logged in last at this PC, else on the
// first entry; never with an empty name while the list holds users.
TEST_F(PasswordTest, TheListOpensOnTheLastUserElseTheFirst)
{
    // Opens the dialog, records the name it opens on and cancels, so the current log-in is left
    // unchanged.
    const auto opensOn = [this] {
        QString name;
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgPassword"), [&name](QDialog& d) {
            name = namedChild<QComboBox>(d, "cboUserName")->currentText();
            namedChild<QPushButton>(d, "cmdCancel")->click();
            return d.result();
        });
        main.enterPassword();
        return name;
    };
    // Nobody has logged in yet, so the box opens on the first entry.
    EXPECT_EQ(opensOn(), QStringLiteral("admin"));
    ASSERT_TRUE(logIn(13, QStringLiteral("Plain")));
    EXPECT_EQ(opensOn(), QStringLiteral("dora"));
    // Once dora's row is deleted, the remembered name matches no entry and the box falls back to
    // the first one.
    db().execute(QStringLiteral("delete from qvuser where userid = 13"));  // gone since
    EXPECT_EQ(opensOn(), QStringLiteral("admin"));
}

// The name the service sends is remembered as it is, blanks and quotes
// included, so the box opens on that user again; a name with a line break is
// not written at all (it would put a key of its own into the settings), and
// the box opens on the one remembered before.
TEST_F(PasswordTest, TheLastUserIsRememberedExactlyAndNeverAddsASetting)
{
    const auto opensOn = [this] {
        QString name;
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgPassword"), [&name](QDialog& d) {
            name = namedChild<QComboBox>(d, "cboUserName")->currentText();
            namedChild<QPushButton>(d, "cmdCancel")->click();
            return d.result();
        });
        main.enterPassword();
        return name;
    };
    struct Case {
        QString name;
        // An empty default means the box should open on the name just logged in.
        QString opensOn = {};  // empty: on the name itself
    } const cases[] = {
        {QStringLiteral(" zed")},
        {QStringLiteral("zed ")},
        {QStringLiteral("\"zed\"")},
        {QStringLiteral("'zed'")},
        {QStringLiteral("\"zed")},
        {QStringLiteral("eve\r\nServer=evil.example"), QStringLiteral("\"zed")},
        {QStringLiteral("eve\n[Other]"), QStringLiteral("\"zed")},
    };
    // Ids start at 21 because ++id runs before each use.
    qint32 id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        addUser(++id, c.name, QStringLiteral("p"), 1);
        ASSERT_TRUE(logIn(id, QStringLiteral("p")));
        // The user's own name keeps its blanks, quotes and line breaks; only the remembered copy
        // is held back.
        EXPECT_EQ(main.getUser().UserName, c.name);
        EXPECT_EQ(opensOn(), c.opensOn.isEmpty() ? c.name : c.opensOn);
    }
    // A Server setting read with the default "none" must come back as "none", so no name added
    // that key.
    EXPECT_EQ(readConfig(QStringLiteral("Server"), QStringLiteral("none")), QStringLiteral("none"));
    // The raw bytes are searched too, so neither the key nor the section name reached the file in
    // any form.
    QFile file(folder.file(QStringLiteral("qvconfig.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("Server")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("[Other]")) << bytes.constData();
}

// Another login's program stopped while it holds the settings folder's turn
// (in a debugger, on a share that hangs): the log-in neither waits for it nor
// ends in a box about a setting nobody set. The box opens on that user next
// time all the same, and the name is stored once the turn is free.
TEST_F(PasswordTest, ALogInWhileAnotherLoginHoldsTheSettingsWaitsForNobodyAndIsRememberedAllTheSame)
{
    // The settings file is read before the lock is taken, to be compared after the log-in.
    const QString before = folder.readConfigFile();
    // The holder takes the settings folder's lock and keeps it; holds() confirms it before the
    // log-in starts.
    auto holder = std::make_unique<StoppedLockHolder>(folder.path());
    ASSERT_TRUE(holder->holds());
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgPassword"), [](QDialog& d) {
            attempt(d, 13, QStringLiteral("Plain"));
            return d.result();
        });
        // Finishing in under a second shows that the log-in did not wait for the lock.
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(main.enterPassword());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_TRUE(ui.waitingLines().empty());
        EXPECT_TRUE(ui.messages().empty());
    }
    // The file is unchanged while the lock is held.
    EXPECT_EQ(folder.readConfigFile().toStdString(), before.toStdString());
    QString opensOn;
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgPassword"), [&opensOn](QDialog& d) {
            opensOn = namedChild<QComboBox>(d, "cboUserName")->currentText();
            namedChild<QPushButton>(d, "cmdCancel")->click();
            return d.result();
        });
        main.enterPassword();
    }
    // The box still opens on dora even though the file was not written, so the name is held
    // outside the file until it can be stored.
    EXPECT_EQ(opensOn, QStringLiteral("dora"));

    // After the lock is released, storeKeptConfig writes the held name into the file.
    holder.reset();
    storeKeptConfig();
    EXPECT_TRUE(folder.readConfigFile().contains(QStringLiteral("LastUser=dora"))) << folder.readConfigFile().toStdString();
}

// Pictures of the log-in box as it opens, for looking at.
TEST_F(PasswordTest, LogInBoxShot)
{
    // Skips unless pictures were asked for.
    SKIP_WITHOUT_SHOTS();
    ASSERT_TRUE(logIn(5, QStringLiteral("Secret1")));
    // Each language id is paired with the suffix of its picture's file name.
    for (const auto& [language, suffix] : {std::pair{1033, "en"}, std::pair{3082, "es"}}) {
        changeLanguage(language, QString());
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgPassword"), [suffix](QDialog& d) {
            Screenshots::save(d, QStringLiteral("dlgPassword-") + QLatin1String(suffix));
            // Rejected without touching the dialog, so the picture shows it as it opens and zoe
            // stays logged in.
            return int(QDialog::Rejected);
        });
        main.enterPassword();
    }
    // English is restored for the tests that follow.
    changeLanguage(1033, QString());
}

TEST_F(PasswordTest, PermissionDeniedByUserAndRight)
{
    struct Case {
        qint32 id;
        QString password;
        qint16 action;
        bool denied;
    };
    const Case cases[] = {
        {0, QStringLiteral("demo"), 0, false},    {0, QStringLiteral("demo"), 2, false},
        {0, QStringLiteral("demo"), 7, false},    {11, QStringLiteral("a"), 0, false},
        {5, QStringLiteral("Secret1"), 0, true},  {5, QStringLiteral("Secret1"), 1, false},
        {5, QStringLiteral("Secret1"), 2, true},  {5, QStringLiteral("Secret1"), 3, false},
        {5, QStringLiteral("Secret1"), 4, true},  {5, QStringLiteral("Secret1"), 5, false},
        {5, QStringLiteral("Secret1"), 6, true},  {9, QStringLiteral("c"), 1, true},  // group missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "user " << c.id << " action " << c.action);
        // Each case logs in first, so the rights checked are those of that user.
        ASSERT_TRUE(logIn(c.id, c.password));
        ScriptedUi ui;
        if (c.denied)
            ui.expectMessage(QStringLiteral("Your user group permission doesn't allow this action."));
        // permissionDenied shows the message itself and returns true when it refuses; user 11
        // passes action 0 by its name admin, while zoe in group 1 is refused for it.
        EXPECT_EQ(permissionDenied(main, c.action), c.denied);
        if (c.denied) {
            EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Permission denied."));
        }
    }
    // The administrator passes by name; its own rights stay unset.
    EXPECT_FALSE(main.getUser().CancelBooking);
}

TEST_F(PasswordTest, WithoutUsersEverybodyIsAdminWithoutBeingAsked)
{
    // With the user table empty, enterPassword succeeds with no dialog scripted, and the user is
    // the built-in admin with every right.
    db().execute(QStringLiteral("delete from qvuser"));
    ScriptedUi ui;
    ASSERT_TRUE(main.enterPassword());
    const UserStruct& u = main.getUser();
    EXPECT_EQ(u.UserName, QStringLiteral("admin"));
    EXPECT_EQ(u.UserID, 0);
    EXPECT_TRUE(u.CancelBooking && u.CancelRoom && u.RunReports && u.ExtrasDelete && u.PaymentsDelete);
    // The change-user control is hidden and no user name is shown.
    EXPECT_FALSE(main.changeUserVisible);
    EXPECT_TRUE(main.shownUserName.isEmpty());
}

TEST(PasswordHash, HashesOnceAndVerifiesExactly)
{
    const QString hash = PasswordHash::hashForStorage(QStringLiteral("Pä55 word"));
    EXPECT_TRUE(PasswordHash::isHash(hash));
    // Two hashes of the same text differ, because each carries its own salt.
    EXPECT_NE(hash, PasswordHash::hashForStorage(QStringLiteral("Pä55 word")));  // salted
    // Hashing a value that is already a hash returns it unchanged, so a stored hash is never
    // hashed twice.
    EXPECT_EQ(PasswordHash::hashForStorage(hash), hash);
    EXPECT_TRUE(PasswordHash::verify(hash, QStringLiteral("Pä55 word")));
    EXPECT_FALSE(PasswordHash::verify(hash, QStringLiteral("pä55 word")));
    // A value that is not a hash is compared as plain text, as dora's is, and must match in full:
    // "abc" does not match "abcd".
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("abc"), QStringLiteral("abcd")));
    EXPECT_TRUE(PasswordHash::verify(QString(), QString()));
}

} // namespace
