/*
 * Tests the client search in layers. findClients is checked for prefix matching and newest-first
 * order, and clientListName for the text each row shows. The ucClientSearch control is checked
 * inside a Host that counts clicks. The modal pickers selectClient and ClientDSearch are run
 * through ScriptedUi. Every test seeds clients through the ClientTest fixture, then either calls
 * the finder directly or queues a dialog handler before the code that opens the dialog runs. The
 * handler types into named children, selects or clicks rows and returns the dialog result.
 */
#include "ClientFixture.h"

#include "app/SharedLookups.h"
#include "clients/ClientFinder.h"
#include "clients/ClientSearch.h"
#include "clients/ClientsMenu.h"
#include "clients/IClientSearch.h"
#include "clients/ucClientSearch.h"
#include "startup/Wiring.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using SearchTest = ClientTest;

// Keeps the finder's order, so a comparison with an expected list checks order as well as
// membership.
QList<qint32> keysOf(const QList<FoundClient>& found)
{
    QList<qint32> keys;
    for (const FoundClient& c : found)
        keys << c.BBClientID;
    return keys;
}

// The inactive Ángela Old (active 'N') is in no expected list, so a first name of "á" or "ÁNG"
// finds only Ángel.
TEST_F(SearchTest, PrefixesMatchEveryFieldIgnoringCaseAndAccentedCapitals)
{
    const qint32 angel = addClient({.first = QStringLiteral("Ángel"), .surname = QStringLiteral("Núñez")});
    const qint32 angela = addClient({.first = QStringLiteral("angela"), .surname = QStringLiteral("Smith")});
    const qint32 acme = addClient({.type = QStringLiteral("C"), .company = QStringLiteral("Ñandú Viajes")});
    addClient({.first = QStringLiteral("Ángela"), .surname = QStringLiteral("Old"), .active = QStringLiteral("N")});
    const qint32 percent = addClient({.first = QStringLiteral("50% Off")});

    struct Case {
        QString first, surname, company, key;
        QList<qint32> expected;
    };
    // Angela's key is used as text, as the key field would hold it when typed.
    const QString k = QString::number(angela);
    // A key combined with a first name that does not match ("x") returns nothing, so the key is
    // one more condition, not a shortcut. All-empty input returns no rows rather than every
    // client.
    const Case cases[] = {
        {QStringLiteral("á"), {}, {}, {}, {angel}},             // accented lower case finds the capital
        {QStringLiteral("ÁNG"), {}, {}, {}, {angel}},
        {QStringLiteral("an"), {}, {}, {}, {angela}},            // "a" is not "á"
        {{}, QStringLiteral("nÚÑ"), {}, {}, {angel}},
        {{}, {}, QStringLiteral("ñan"), {}, {acme}},
        {QStringLiteral("a"), QStringLiteral("s"), {}, {}, {angela}},  // conditions add up
        {{}, {}, {}, k, {angela}},
        {QStringLiteral("x"), {}, {}, k, {}},
        {{}, {}, {}, QStringLiteral("999"), {}},
        {{}, {}, {}, QStringLiteral("1.5"), {}},                 // not a whole number
        {QStringLiteral("%"), {}, {}, {}, {}},                   // a typed wildcard is a character
        {QStringLiteral("50%"), {}, {}, {}, {percent}},
        {QStringLiteral("_"), {}, {}, {}, {}},
        {QStringLiteral("'"), {}, {}, {}, {}},
        {{}, {}, {}, {}, {}},
    };
    // The streamed text names the four inputs of a failing case.
    for (const Case& c : cases)
        EXPECT_EQ(keysOf(findClients(db(), c.first, c.surname, c.company, c.key)), c.expected)
            << c.first.toStdString() << "|" << c.surname.toStdString() << "|" << c.company.toStdString() << "|"
            << c.key.toStdString();
}

TEST_F(SearchTest, NewestFirstAndTheListNameOfIndividualsAndCompanies)
{
    const qint32 a = addClient({.first = QStringLiteral("Anna"), .surname = QStringLiteral("Smith"),
                                .company = QStringLiteral("Acme"), .phone = QStringLiteral("555 01"),
                                .email = QStringLiteral("a@x.es")});
    const qint32 b = addClient({.first = QStringLiteral("Anna"), .surname = QStringLiteral("Berg"),
                                .email = QStringLiteral("anna@berg.se")});
    const QList<FoundClient> found = findClients(db(), QStringLiteral("anna"), {}, {}, {});
    ASSERT_EQ(keysOf(found), (QList<qint32>{b, a}));
    EXPECT_EQ(found[1].name, QStringLiteral("Anna Smith - 555 01 / Acme"));
    EXPECT_EQ(found[0].name, QStringLiteral("Anna Berg / anna@berg.se"));
    EXPECT_EQ(found[0].shortName, QStringLiteral("Ber"));

    struct Case {
        const char* type;
        const char* first;
        const char* surname;
        const char* company;
        const char* phone;
        const char* email;
        const char* text;
    };
    // Row one shows first names trimmed of spaces. For types "C" and "T" the first name and
    // surname are left out and the company leads: "Acme" + " - 1" for the phone + " / e@x" for the
    // e-mail. A part is dropped when it is empty.
    const Case cases[] = {
        {"I", " Jo", "", "", "", "", "Jo"},
        {"I", "", "Lee", "", "", "", "Lee"},
        {"C", "Jo", "Lee", "Acme", "1", "e@x", "Acme - 1 / e@x"},
        {"T", "", "", "Tours", "", "t@x", "Tours / t@x"},
        {"C", "", "", "Acme", "", "", "Acme"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clientListName(QLatin1String(c.type), QLatin1String(c.first), QLatin1String(c.surname),
                                 QLatin1String(c.company), QLatin1String(c.phone), QLatin1String(c.email)),
                  QLatin1String(c.text));
}

// Counts the control's callbacks, so the test can check that each click is reported exactly once.
struct Host : IClientSearch {
    int doubles = 0;
    int singles = 0;
    void doubleClick() override { ++doubles; }
    void singleClick() override { ++singles; }
};

TEST_F(SearchTest, TheControlSearchesOnEveryKeystrokeAndReportsClicks)
{
    const qint32 smith = addPerson(QStringLiteral("John"), QStringLiteral("smith"));
    addPerson(QStringLiteral("Jane"), QStringLiteral("Doe"));
    Host host;
    ucClientSearch control;
    control.initialise(db(), host);
    auto* grid = namedChild<QTableWidget>(control, "gdClient");
    auto* surname = namedChild<QLineEdit>(control, "txtSurname");
    // Nothing is listed before anything is typed.
    EXPECT_EQ(grid->rowCount(), 0);

    surname->setText(QStringLiteral("sm"));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), QString::number(smith));
    // A fresh search selects no row, so MadeBy stays 0 until the user picks one.
    EXPECT_EQ(grid->currentRow(), -1);
    EXPECT_EQ(control.MadeBy(), 0);

    grid->selectRow(0);
    EXPECT_EQ(control.MadeBy(), smith);
    EXPECT_EQ(control.ShortName(), QStringLiteral("smi"));
    // Typing again drops the choice even though the client is still listed.
    surname->setText(QStringLiteral("smi"));
    EXPECT_EQ(control.MadeBy(), 0);
    ASSERT_EQ(grid->rowCount(), 1);

    // Clicking a cell both reports to the host and chooses that row again, which restores MadeBy
    // to smith after the retype cleared it.
    emit grid->cellClicked(0, 1);
    emit grid->cellDoubleClicked(0, 1);
    EXPECT_EQ(host.singles, 1);
    EXPECT_EQ(host.doubles, 1);
    EXPECT_EQ(control.MadeBy(), smith);
    // Row -1 is ignored, so the double-click count stays at 1.
    emit grid->cellDoubleClicked(-1, 0);  // the heading row
    EXPECT_EQ(host.doubles, 1);

    surname->clear();
    EXPECT_EQ(grid->rowCount(), 0);

    // The surname is read back with its first letter capitalised: "mcDonald" gives "McDonald".
    // With no company, the type is "I".
    surname->setText(QStringLiteral("mcDonald"));
    EXPECT_EQ(control.Surname(), QStringLiteral("McDonald"));
    EXPECT_EQ(control.FirstName(), QString());
    EXPECT_EQ(control.ClientType(), QStringLiteral("I"));
    surname->clear();
    EXPECT_FALSE(control.hasName());
    // A key alone does not count as a name, but a company does, and it turns the type to "C".
    namedChild<QLineEdit>(control, "txtbbclientid")->setText(QString::number(smith));
    EXPECT_FALSE(control.hasName());
    namedChild<QLineEdit>(control, "txtCompany")->setText(QStringLiteral("x"));
    EXPECT_TRUE(control.hasName());
    EXPECT_EQ(control.ClientType(), QStringLiteral("C"));
}

TEST_F(SearchTest, SingleClickModeShowsDeselectWhileAClientIsChosen)
{
    addPerson(QStringLiteral("John"), QStringLiteral("Smith"));
    Host host;
    ucClientSearch control;
    // The widget is shown first because QWidget::isVisible is false for any child of a hidden
    // widget, and the checks below need the button's own state.
    control.show();
    control.initialise(db(), host);
    auto* deselect = namedChild<QPushButton>(control, "cmdDeselect");
    auto* grid = namedChild<QTableWidget>(control, "gdClient");
    EXPECT_FALSE(deselect->isVisible());
    // Switching to single-click mode shows cmdDeselect at once and retitles the grid frame, even
    // before any client is chosen.
    control.singleClick();
    EXPECT_TRUE(deselect->isVisible());
    EXPECT_EQ(namedChild<QGroupBox>(control, "frmClientGrid")->title(), QStringLiteral("Click to select client"));
    namedChild<QLineEdit>(control, "txtSurname")->setText(QStringLiteral("s"));
    grid->selectRow(0);
    EXPECT_TRUE(deselect->isVisible());
    EXPECT_NE(control.MadeBy(), 0);
    // Deselect clears the chosen key and the current row, and hides itself again.
    deselect->click();
    EXPECT_EQ(control.MadeBy(), 0);
    EXPECT_EQ(grid->currentRow(), -1);
    EXPECT_FALSE(deselect->isVisible());
}

// Types the surname into the picker's control and double-clicks the first row.
std::function<int(QDialog&)> pickFirst(const QString& surname)
{
    // The row is selected before the double-click is emitted, so the dialog's handler sees a
    // current row.
    return [surname](QDialog& d) {
        namedChild<QLineEdit>(d, "txtSurname")->setText(surname);
        auto* grid = namedChild<QTableWidget>(d, "gdClient");
        EXPECT_GT(grid->rowCount(), 0);
        grid->selectRow(0);
        emit grid->cellDoubleClicked(0, 1);
        return int(QDialog::Accepted);
    };
}

// Always answers Rejected whatever the button does, so the caller's result comes from the dialog's
// own handling of the click.
std::function<int(QDialog&)> press(const char* button)
{
    return [button](QDialog& d) {
        namedChild<QPushButton>(d, button)->click();
        return int(QDialog::Rejected);
    };
}

// selectClient answers the chosen key, 0 for New and -1 for Exit or the close box. The final count
// of 1 shows that pressing New adds no client by itself.
TEST_F(SearchTest, SelectClientAnswersTheKeyNewOrNothing)
{
    const qint32 smith = addPerson(QStringLiteral("John"), QStringLiteral("Smith"));
    wireProgram();
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientSearch"), pickFirst(QStringLiteral("smi")));
    EXPECT_EQ(selectClient(main), smith);
    ui.expectModal(QStringLiteral("dlgClientSearch"), press("cmdNew"));
    EXPECT_EQ(selectClient(main), 0);
    ui.expectModal(QStringLiteral("dlgClientSearch"), press("cmdExit"));
    EXPECT_EQ(selectClient(main), -1);
    ui.expectModal(QStringLiteral("dlgClientSearch"), [](QDialog& d) {
        d.close();  // the close box
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(selectClient(main), -1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from client")), 1);
    // Clears the hook, so later tests in the same process do not pick it up.
    clientSearchHook() = nullptr;
}

TEST_F(SearchTest, TheExistingClientPickerOffersNoAddNew)
{
    const qint32 smith = addPerson(QStringLiteral("John"), QStringLiteral("Smith"));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientSearch"), [](QDialog& d) {
        EXPECT_FALSE(namedChild<QPushButton>(d, "cmdNew")->isVisible());
        EXPECT_EQ(namedChild<QLabel>(d, "lblInstructions")->text(),
                  QStringLiteral("Search for an existing client by typing in a few letters in the box below."));
        return press("cmdExit")(d);
    });
    ClientDSearch none;
    none.initialise(main);
    // Leaving with Exit leaves BBClientID at 0.
    EXPECT_EQ(none.BBClientID, 0);
    ui.expectModal(QStringLiteral("dlgClientSearch"), pickFirst(QStringLiteral("s")));
    ClientDSearch picked;
    picked.initialise(main);
    EXPECT_EQ(picked.BBClientID, smith);
}

} // namespace
