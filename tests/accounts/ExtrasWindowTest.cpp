// The extras of a booked room and the extra editor.
#include "DeskFixture.h"

#include "accounts/ExtraForm.h"
#include "accounts/Extras.h"
#include "app/WidgetHelpers.h"
#include "fields/qvLib.h"
#include "records/Account.h"
#include "records/Extra.h"
#include "support/EventWait.h"
#include "support/Notation.h"
#include "support/OnScreen.h"
#include "support/SharedFile.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

class ExtrasTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        jane = addClient(QStringLiteral("Doe"), QStringLiteral("Jane"));
        dinner = addStock(QStringLiteral("Dinner"), 12.5);
        wine = addStock(QStringLiteral("Wine"), 20);
    }
    void TearDown() override { Notation::putBack(); }

    // A booking on a new account (open unless said) with one room.
    void book(const QString& mainStatus = QStringLiteral("O"), const QString& roomStatus = QString())
    {
        mainAccount = addAccount(jane, mainStatus, QStringLiteral("Smith wedding"));
        const qint32 booking = addBooking(jane, mainAccount);
        ownAccount = roomStatus.isEmpty() ? 0 : addAccount(jane, roomStatus);
        room = addGuest(booking, jane, ownAccount);
    }

    struct Choice {
        bool guestFrame;
        bool mainEnabled, guestEnabled;
        bool mainChosen;
        QString special;
    };
    static Choice choiceOf(QDialog& d)
    {
        return {child<QGroupBox>(d, "frmGuestAccount")->isVisibleTo(&d),
                child<QRadioButton>(d, "opMainAccount")->isEnabled(),
                child<QRadioButton>(d, "opGuestAccount")->isEnabled(),
                child<QRadioButton>(d, "opMainAccount")->isChecked(),
                child<QGroupBox>(d, "frmSpecialAccount")->isVisibleTo(&d)
                    ? child<QLabel>(d, "lblSpecialAccount")->text()
                    : QString()};
    }

    // A new extra of the room: the window active, Dinner chosen and the
    // quantity reached by Tab, then driven with its quantity and price boxes.
    // False where the platform activates no window.
    bool newDinner(const std::function<int(QDialog&, QLineEdit* qty, QLineEdit* price)>& driver)
    {
        bool active = true;
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgExtra"), whenActive(active, [&](QDialog& d) {
            auto* stock = child<QComboBox>(d, "cboStock");
            stock->setCurrentIndex(stock->findData(dinner));
            auto* qty = child<QLineEdit>(d, "txtQty");
            qty->setFocus(Qt::TabFocusReason);
            return driver(d, qty, child<QLineEdit>(d, "txtPrice"));
        }));
        ExtraForm().initialise(main, room, 0);
        return active;
    }

    qint32 jane = 0, dinner = 0, wine = 0, mainAccount = 0, ownAccount = 0, room = 0;
};

TEST_F(ExtrasTest, AccountChoiceFollowsWhichAccountsAreOpen)
{
    struct Case {
        const char* name;
        QString mainStatus, roomStatus;
        bool guestFrame, mainEnabled, guestEnabled, mainChosen;
        bool linksAtOpening;
    };
    const Case cases[] = {
        {"booking open, no room account", "O", "", true, true, true, true, false},
        {"room account open", "O", "O", true, true, true, false, false},
        {"room account closed", "O", "C", true, true, false, true, false},
        {"booking closed, no room account", "C", "", true, false, true, false, true},
        {"both closed", "C", "C", true, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        book(c.mainStatus, c.roomStatus);
        const int accountsBefore = count(QStringLiteral("select count(*) from account"));
        ScriptedUi ui;
        Choice seen{};
        ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
            seen = choiceOf(d);
            return int(QDialog::Rejected);
        });
        ExtraForm().initialise(main, room, 0);
        EXPECT_EQ(seen.guestFrame, c.guestFrame);
        EXPECT_EQ(seen.mainEnabled, c.mainEnabled);
        EXPECT_EQ(seen.guestEnabled, c.guestEnabled);
        EXPECT_EQ(seen.mainChosen, c.mainChosen);
        // Cancelled, yet the account linked at opening stays.
        EXPECT_EQ(count(QStringLiteral("select count(*) from account")), accountsBefore + (c.linksAtOpening ? 1 : 0));
        if (c.linksAtOpening) {
            EXPECT_GT(roomAccount(room), ownAccount);
            EXPECT_EQ(accountStatus(roomAccount(room)), QStringLiteral("O"));
        }
        EXPECT_EQ(count(QStringLiteral("select count(*) from extra")), 0);
    }
}

TEST_F(ExtrasTest, NewExtraGoesToTheChosenAccountAndAGuestAccountIsOpenedForIt)
{
    book();
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
        child<QComboBox>(d, "cboStock")->setCurrentIndex(0);  // Dinner
        type(d, "txtQty", QStringLiteral("2"));
        auto* price = child<QLineEdit>(d, "txtPrice");
        tabThrough(price);
        EXPECT_EQ(price->text(), formatAmount(12.5));
        child<QRadioButton>(d, "opGuestAccount")->setChecked(true);
        click(d, "cmdSave");
        return d.result();
    });
    ExtraForm().initialise(main, room, 0);
    const qint32 roomOwn = roomAccount(room);
    ASSERT_GT(roomOwn, mainAccount);
    EXPECT_EQ(db().scalar(QStringLiteral("select bbaccountid from extra")).toInt(), roomOwn);
    EXPECT_EQ(accountStatus(mainAccount), QStringLiteral("O"));  // keeps its booking
    EXPECT_TRUE(auditNotes().isEmpty());
}

// The item's price the box puts forward as it takes the focus is selected
// however the focus comes, so the price the person types replaces it: the
// window putting the focus there after telling that no price was typed (Save
// clicked, or pressed by its key from the quantity), or a click into the
// empty box, which chose no place in it, also the click that brings the
// window back to the box the person emptied, whichever the system delivers
// first, the click or the window's return.
TEST_F(ExtrasTest, ThePriceTheItemPutsForwardIsReplacedByThePriceTyped)
{
    enum class Way { SaveClicked, SaveByItsKey, ClickIntoTheEmptyBox, ClickBackFirst, WindowBackFirst };
    const struct {
        const char* name;
        Way way;
    } ways[] = {
        {"Save clicked, the box told", Way::SaveClicked},
        {"Save by Alt+S from the quantity, the box told", Way::SaveByItsKey},
        {"a click into the empty price", Way::ClickIntoTheEmptyBox},
        {"back to the emptied price by a click delivered before the window's return", Way::ClickBackFirst},
        {"back to the emptied price by a click delivered after the window's return", Way::WindowBackFirst},
    };
    book();
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        QString shown;
        const bool active = newDinner([&](QDialog& d, QLineEdit* qty, QLineEdit* price) {
            QTest::keyClicks(qty, QStringLiteral("2"));
            if (w.way == Way::ClickIntoTheEmptyBox) {
                QTest::mouseClick(price, Qt::LeftButton);
            } else if (w.way == Way::ClickBackFirst || w.way == Way::WindowBackFirst) {
                QTest::keyClick(qty, Qt::Key_Tab);
                QTest::keyClick(price, Qt::Key_Backspace);
                EXPECT_EQ(price->text(), QString());
                leaveForAnotherProgram();
                const QPoint at = whereAClickPutsTheCursor(*price, 0);
                if (w.way == Way::ClickBackFirst) {
                    QTest::mousePress(price, Qt::LeftButton, {}, at);
                    QTest::mouseRelease(price, Qt::LeftButton, {}, at);
                    comeBackFromAnotherProgram(d);
                } else {
                    // The return is handled, the click comes before anything else runs.
                    QApplication::setActiveWindow(&d);
                    QTest::mouseClick(price, Qt::LeftButton, {}, at);
                }
            } else {
                const QString told = QStringLiteral("Please type in the item amount.");
                ScriptedUi box;
                box.expectMessage(told, MsgAnswer::OK, boxOnScreen(told));
                if (w.way == Way::SaveClicked)
                    QTest::mouseClick(child<QPushButton>(d, "cmdSave"), Qt::LeftButton);
                else
                    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_S, Qt::AltModifier);
                EXPECT_TRUE(runEventsUntil([&] { return box.done(); }, 2000));
            }
            // The person types a moment later, once the window has done what it queued.
            runEventsFor(50);
            EXPECT_EQ(QApplication::focusWidget(), price);
            QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("9"));
            shown = price->text();
            return int(QDialog::Rejected);
        });
        if (!active)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_EQ(shown, QStringLiteral("9"));
    }
}

// An item's price the box takes on getting the focus is stored as the box
// shows it, to the cent: a price of 2.125 the service sent shows as 2.12 and
// is stored so, not as the fraction of a cent behind it.
TEST_F(ExtrasTest, AnItemsPriceTakenIntoTheBoxIsStoredAsItShows)
{
    book();
    const qint32 water = addStock(QStringLiteral("Water"), 2.125);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
        auto* stock = child<QComboBox>(d, "cboStock");
        stock->setCurrentIndex(stock->findData(water));
        type(d, "txtQty", QStringLiteral("4"));
        auto* price = child<QLineEdit>(d, "txtPrice");
        tabThrough(price);
        EXPECT_EQ(price->text(), formatAmount(2.12));
        click(d, "cmdSave");
        return d.result();
    });
    ExtraForm().initialise(main, room, 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select price from extra")).toDouble(), 2.12);
}

// The quantity and price boxes follow the one rule of count and amount boxes:
// entered by Tab or by a click from another box, their text is selected (the
// price the item puts forward too), so what is typed replaces it; a further
// click leaves the cursor where it lands, so a digit typed goes there.
TEST_F(ExtrasTest, EnteringAQuantityOrPriceSelectsItAndAFurtherClickPlacesTheCursor)
{
    book();
    const bool active = newDinner([&](QDialog&, QLineEdit* qty, QLineEdit* price) {
        QTest::keyClicks(qty, QStringLiteral("15"));
        QTest::keyClick(qty, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), price);
        EXPECT_EQ(price->selectedText(), formatAmount(12.5));
        QTest::keyClicks(price, QStringLiteral("9"));
        EXPECT_EQ(price->text(), QStringLiteral("9"));
        QTest::mouseClick(qty, Qt::LeftButton, {}, whereAClickPutsTheCursor(*qty, 1));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), qty);
        QTest::keyClicks(qty, QStringLiteral("24"));
        EXPECT_EQ(qty->text(), QStringLiteral("24"));  // not 1524.00: 15.00 once left, selected
        QTest::mouseClick(qty, Qt::LeftButton, {}, whereAClickPutsTheCursor(*qty, 1));
        QTest::keyClicks(qty, QStringLiteral("0"));
        EXPECT_EQ(qty->text(), QStringLiteral("204"));
        return int(QDialog::Rejected);
    });
    if (!active)
        GTEST_SKIP() << "this platform does not activate windows";
}

// A right click into the quantity or the price from the other box enters it
// and selects its figure (the item's price put forward into the emptied price
// too), and Paste from the box's own menu replaces the figure: the menu
// taking the focus is no leaving of the box. Before, the menu opening
// rewrote the figure, which dropped its selection, so the paste followed it:
// Save stored the quantity 2.003 as 2, and refused the price 12.509.5.
TEST_F(ExtrasTest, APasteFromTheMenuOfARightClickReplacesTheFigure)
{
    const struct {
        const char* name;
        const char* box;
        bool priceEmptied;
        const char* pasted;
        double qty, price;
    } cases[] = {
        {"the quantity", "txtQty", false, "3", 3, 12.5},
        {"the price", "txtPrice", false, "9.5", 2, 9.5},
        {"the item's price put forward into the emptied price", "txtPrice", true, "9.5", 2, 9.5},
    };
    book();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool chosen = false;
        const bool active = newDinner([&](QDialog& d, QLineEdit* qty, QLineEdit* price) {
            QTest::keyClicks(qty, QStringLiteral("2"));
            QTest::keyClick(qty, Qt::Key_Tab);
            if (c.priceEmptied)
                QTest::keyClick(price, Qt::Key_Backspace);
            auto* box = child<QLineEdit>(d, c.box);
            // The right click comes from the other box.
            if (box == price)
                QTest::mouseClick(qty, Qt::LeftButton);
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            chosen = chooseFromContextMenu(*box, whereAClickPutsTheCursor(*box, 1), QStringLiteral("&Paste"));
            QTest::mouseClick(child<QPushButton>(d, "cmdSave"), Qt::LeftButton);
            return d.result();
        });
        if (!active)
            GTEST_SKIP() << "this platform does not activate windows";
        EXPECT_TRUE(chosen);
        EXPECT_EQ(db().scalar(QStringLiteral("select qty from extra")).toDouble(), c.qty);
        EXPECT_EQ(db().scalar(QStringLiteral("select price from extra")).toDouble(), c.price);
        db().execute(QStringLiteral("delete from extra"));
    }
}

TEST_F(ExtrasTest, ChangedItemQuantityOrPriceIsAuditedButADateAloneIsNot)
{
    book();
    const qint32 extra = addExtra(room, mainAccount, wine, 2, 10);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
        child<QDateEdit>(d, "dpExtraDate")->setDate(QDate(2024, 1, 12));
        click(d, "cmdSave");
        return d.result();
    });
    ExtraForm().initialise(main, room, extra);
    EXPECT_TRUE(auditNotes().isEmpty());

    ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
        auto* stock = child<QComboBox>(d, "cboStock");
        stock->setCurrentIndex(stock->findText(QStringLiteral("Dinner")));
        type(d, "txtQty", QStringLiteral("3.00"));
        type(d, "txtPrice", QStringLiteral("12"));
        click(d, "cmdSave");
        return d.result();
    });
    ExtraForm().initialise(main, room, extra);
    ASSERT_EQ(auditNotes().size(), 1);
    EXPECT_EQ(auditNotes().at(0), QStringLiteral("Extra changed from 2 x %1 (%2) to 3.00 x Dinner (%3) (Account ID %4)")
                                      .arg(wine)
                                      .arg(formatCurrencyAmount(10), formatCurrencyAmount(12))
                                      .arg(mainAccount));
    EXPECT_EQ(db().scalar(QStringLiteral("select bbstockid from extra")).toInt(), dinner);
}

TEST_F(ExtrasTest, QuantityAndPriceAreShownAndReadInTheProgramsNotationWhateverTheSystems)
{
    // Leaving the price box rewrites it as an amount in the program's notation.
    book();
    const qint32 extra = addExtra(room, mainAccount, wine, 2, 10);
    struct Case {
        int language;
        const char* system;
        const char* typed;
        const char* qty;
        const char* shown;
        double price;
    } const cases[] = {
        {3082, "en_US", "12,5", "2,00", "12,50", 12.5},
        {3082, "en_US", "0.850", "2,00", "0,85", 0.85},
        {1033, "de_DE", "12.5", "2.00", "12.50", 12.5},
        {1033, "de_DE", "-3", "2.00", "-3.00", -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Notation::use(c.language, c.system, c.typed));
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
            EXPECT_EQ(child<QLineEdit>(d, "txtQty")->text(), QLatin1String(c.qty));
            auto* price = child<QLineEdit>(d, "txtPrice");
            focusIn(price);
            price->setText(QString::fromLatin1(c.typed));
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(price, &out);
            EXPECT_EQ(price->text(), QLatin1String(c.shown));
            click(d, "cmdSave");
            return d.result();
        });
        ExtraForm().initialise(main, room, extra);
        Extra stored;
        ASSERT_TRUE(stored.fetch(db(), extra));
        EXPECT_EQ(stored.Qty, 2);
        EXPECT_EQ(stored.Price, c.price);
    }
}

// A quantity or price typed with a third decimal is stored as its box shows
// it once left, whether Save follows leaving the box or is taken with the
// focus still in it.
TEST_F(ExtrasTest, AQuantityOrPriceTypedWithAThirdDecimalIsStoredAsShown)
{
    book();
    const qint32 extra = addExtra(room, mainAccount, wine, 2, 10);
    for (const char* box : {"txtQty", "txtPrice"}) {
        for (const Notation::ThirdDecimal& c : Notation::thirdDecimals) {
            for (const bool leaveFirst : {true, false}) {
                SCOPED_TRACE(Notation::use(c.language, c.system, c.typed) + " in " + box
                             + (leaveFirst ? ", left" : ", saved in the box"));
                db().execute(QStringLiteral("update extra set qty = 2, price = 10"));
                ScriptedUi ui;
                ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
                    auto* amount = child<QLineEdit>(d, box);
                    focusIn(amount);
                    amount->setText(QString::fromLatin1(c.typed));
                    if (leaveFirst) {
                        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                        QApplication::sendEvent(amount, &out);
                        EXPECT_EQ(amount->text(), QLatin1String(c.shown));
                    }
                    click(d, "cmdSave");
                    EXPECT_EQ(amount->text(), QLatin1String(c.shown));
                    return d.result();
                });
                ExtraForm().initialise(main, room, extra);
                Extra stored;
                ASSERT_TRUE(stored.fetch(db(), extra));
                const bool qty = box == std::string("txtQty");
                EXPECT_EQ(qty ? stored.Qty : stored.Price, c.stored);
                EXPECT_EQ(qty ? stored.Price : stored.Qty, qty ? 10 : 2);
            }
        }
    }
}

// A text the chosen language's reader refuses, in the quantity or the price,
// is never stored as 0: leaving the box keeps it (entering the price again
// does not put the item's price over it), Save shows the one message and
// keeps the window open with what was typed, and nothing in the file changes.
TEST_F(ExtrasTest, ARefusedQuantityOrPriceStopsTheSaveAndChangesNothing)
{
    book();
    const qint32 extra = addExtra(room, mainAccount, wine, 2, 10);
    for (const char* box : {"txtQty", "txtPrice"}) {
        for (const Notation::RefusedText& c : Notation::refusedTexts) {
            SCOPED_TRACE(Notation::use(c.language, c.system, c.typed) + " in " + box);
            const QString message = Notation::invalidAmountMessage(c.language);
            ScriptedUi ui;
            ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
                const std::vector<std::string> before = fileContents(db());
                child<QDateEdit>(d, "dpExtraDate")->setDate(QDate(2024, 1, 12));
                auto* amount = child<QLineEdit>(d, box);
                focusIn(amount);
                amount->setText(QString::fromLatin1(c.typed));
                tabThrough(amount);
                EXPECT_EQ(amount->text(), QLatin1String(c.typed));
                ui.expectMessage(message);
                click(d, "cmdSave");
                EXPECT_EQ(d.result(), int(QDialog::Rejected));
                EXPECT_TRUE(ui.done());
                if (!ui.messages().empty()) {
                    EXPECT_EQ(ui.messages().back().title, Notation::invalidAmountTitle(c.language));
                }
                EXPECT_EQ(amount->text(), QLatin1String(c.typed));
                EXPECT_EQ(fileContents(db()), before);
                return int(QDialog::Rejected);
            });
            ExtraForm().initialise(main, room, extra);
            Extra stored;
            ASSERT_TRUE(stored.fetch(db(), extra));
            EXPECT_EQ(stored.Qty, 2);
            EXPECT_EQ(stored.Price, 10);
        }
    }
}

// An extra's price the service sent may be larger than a person may type:
// the quantity can still be changed, the price passing through its box as is.
TEST_F(ExtrasTest, APricePastWhatCanBeTypedIsKeptWhenTheQuantityChanges)
{
    book();
    const qint32 extra = addExtra(room, mainAccount, wine, 2, 2.5e15);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
        auto* price = child<QLineEdit>(d, "txtPrice");
        focusIn(price);
        tabThrough(price);
        auto* qty = child<QLineEdit>(d, "txtQty");
        focusIn(qty);
        qty->setText(QStringLiteral("3"));
        tabThrough(qty);
        click(d, "cmdSave");
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        return d.result();
    });
    ExtraForm().initialise(main, room, extra);
    Extra stored;
    ASSERT_TRUE(stored.fetch(db(), extra));
    EXPECT_EQ(stored.Qty, 3);
    EXPECT_EQ(stored.Price, 2.5e15);
}

// An extra whose date, item, quantity or price another program damaged opens
// as the payment editor opens over a damaged payment: the value empty, named
// once. Save writes each of them from the window and refuses one left empty,
// so what the person gives mends it, and the audit names no old value made
// up for it. One whose account cannot be read, which decides where it is, is
// not saved here.
TEST_F(ExtrasTest, AnExtraWithADamagedValueOpensNamingItAndIsMendedByWhatIsGiven)
{
    struct Case {
        const char* column;
        QVariant stored;
        const char* named;
        const char* refusal;  // Save's first answer while the value is still empty
        const char* audited;  // the old values in the audit note
    } const cases[] = {
        {"qty", QStringLiteral("two"), "Qty", nullptr, "from  x %1 (%2)"},
        {"qty", QStringLiteral(""), "Qty", nullptr, "from  x %1 (%2)"},
        {"price", QByteArray("\x00", 1), "Amount", nullptr, "from 2 x %1 ()"},
        {"price", QStringLiteral("1e999"), "Amount", nullptr, "from 2 x %1 ()"},
        {"extradate", QStringLiteral("soon"), "Date", "Please choose the day of the extra.", "from 2 x %1 (%2)"},
        {"bbstockid", QStringLiteral("wine"), "Description", "Please type in a description.", "from 2 x  (%2)"},
        {"bbaccountid", QStringLiteral("abc"), "Account", nullptr, nullptr},
    };
    book();
    const QString row = QStringLiteral("select quote(extradate) || quote(bbstockid) || quote(qty) || quote(price) || "
                                       "quote(bbaccountid) from extra where bbextraid = ?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString() + " in " + c.column);
        const qint32 extra = addExtra(room, mainAccount, wine, 2, 10);
        db().execute(QStringLiteral("update extra set %1 = ? where bbextraid = ?").arg(QLatin1String(c.column)),
                     {c.stored, extra});
        const QVariant before = db().scalar(row, {extra});
        const QString column = QLatin1String(c.column);
        const bool mended = c.audited != nullptr;
        ScriptedUi ui;
        ui.expectMessage(mended ? QStringLiteral("fill them in to save it")
                                : QStringLiteral("cannot be saved here"));
        ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
            EXPECT_EQ(child<QLineEdit>(d, "txtQty")->text().isEmpty(), column == QLatin1String("qty"));
            EXPECT_EQ(child<QLineEdit>(d, "txtPrice")->text().isEmpty(), column == QLatin1String("price"));
            EXPECT_EQ(child<QComboBox>(d, "cboStock")->currentIndex() < 0, column == QLatin1String("bbstockid"));
            EXPECT_EQ(child<QDateEdit>(d, "dpExtraDate")->text().trimmed().isEmpty(),
                      column == QLatin1String("extradate"));
            EXPECT_EQ(child<QPushButton>(d, "cmdSave")->isEnabled(), mended);
            type(d, "txtQty", QStringLiteral("3"));
            type(d, "txtPrice", QStringLiteral("12"));
            if (c.refusal) {
                ScriptedUi refused;
                refused.expectMessage(QLatin1String(c.refusal));
                click(d, "cmdSave");
                EXPECT_TRUE(refused.done());
                EXPECT_NE(d.result(), int(QDialog::Accepted));
                child<QDateEdit>(d, "dpExtraDate")->setDate(QDate(2024, 1, 12));
                auto* stock = child<QComboBox>(d, "cboStock");
                if (stock->currentIndex() < 0)
                    stock->setCurrentIndex(stock->findText(QStringLiteral("Wine")));
            }
            click(d, "cmdSave");
            return d.result();
        });
        ExtraForm().initialise(main, room, extra);
        EXPECT_TRUE(ui.done());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages().front().text.endsWith(QStringLiteral("\n\n") + QLatin1String(c.named)))
            << ui.messages().front().text.toStdString();
        if (mended) {
            EXPECT_EQ(count(QStringLiteral("select count(*) from extra where bbextraid = ? and qty = 3 and price = 12 "
                                           "and bbstockid = ? and bbaccountid = ? and extradate like '____-__-__ %'"),
                            {extra, wine, mainAccount}),
                      1);
            ASSERT_EQ(auditNotes().size(), 1);
            EXPECT_TRUE(auditNotes().at(0).contains(QString::fromLatin1(c.audited)
                                                        .replace(QStringLiteral("%1"), QString::number(wine))
                                                        .replace(QStringLiteral("%2"), formatCurrencyAmount(10))))
                << auditNotes().at(0).toStdString();
        } else {
            EXPECT_EQ(db().scalar(row, {extra}), before);
            EXPECT_TRUE(auditNotes().isEmpty());
        }
        db().execute(QStringLiteral("delete from extra"));
        db().execute(QStringLiteral("delete from audit"));
    }
}

// An extra the extras list has just named is not named again by the editor
// opened from it; the quantity typed there mends it.
TEST_F(ExtrasTest, AnExtraTheListNamedIsNotNamedAgainByItsEditor)
{
    book();
    const qint32 extra = addExtra(room, mainAccount, wine, 2, 10);
    db().execute(QStringLiteral("update extra set qty = 'two' where bbextraid = ?"), {extra});
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Some rows could not be read in full."));
    ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& list) {
        ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
            EXPECT_TRUE(child<QLineEdit>(d, "txtQty")->text().isEmpty());
            EXPECT_TRUE(child<QPushButton>(d, "cmdSave")->isEnabled());
            type(d, "txtQty", QStringLiteral("3"));
            click(d, "cmdSave");
            return d.result();
        });
        auto* grid = child<QTableWidget>(list, "gdExtras");
        grid->selectRow(0);
        emit grid->cellDoubleClicked(0, 1);
        return int(QDialog::Rejected);
    });
    Extras().initialise(main, room);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(count(QStringLiteral("select count(*) from extra where qty = 3 and price = 10"), {}), 1);
}

// An extra whose online key another program damaged opens as any other and is
// saved: only what the window gives it is written (journaled), the key left
// as stored. Moved to the room's own account, the room's link follows from
// its extras' accounts alone, so another extra of the room with a damaged
// quantity or price stops nothing and stays as it is.
TEST_F(ExtrasTest, AnExtraWhoseOnlineKeyIsDamagedIsSavedWithTheKeyAsStored)
{
    const QVariant keys[] = {QStringLiteral("abc"), QStringLiteral(""), QByteArray("\x01\x02"),
                             QStringLiteral("1e999"), 1e20};
    const QString key = QStringLiteral("select quote(extraid) from extra where bbextraid = ?");
    const QString other = QStringLiteral("select quote(qty) || quote(price) || quote(bbaccountid) from extra "
                                         "where bbextraid = ?");
    for (const QVariant& stored : keys) {
        SCOPED_TRACE(stored.toString().toStdString());
        book();
        const qint32 extra = addExtra(room, mainAccount, wine, 2, 10);
        const qint32 damagedOther = addExtra(room, mainAccount, dinner, 1, 12.5);
        db().execute(QStringLiteral("update extra set extraid = ? where bbextraid = ?"), {stored, extra});
        db().execute(QStringLiteral("update extra set qty = 'two', price = '1e999' where bbextraid = ?"),
                     {damagedOther});
        db().execute(QStringLiteral("delete from dblog"));
        const QVariant keyBefore = db().scalar(key, {extra});
        const QVariant otherBefore = db().scalar(other, {damagedOther});
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
            EXPECT_TRUE(child<QPushButton>(d, "cmdSave")->isEnabled());
            type(d, "txtQty", QStringLiteral("3"));
            type(d, "txtPrice", QStringLiteral("12"));
            child<QRadioButton>(d, "opGuestAccount")->setChecked(true);
            click(d, "cmdSave");
            return d.result();
        });
        ExtraForm().initialise(main, room, extra);
        EXPECT_TRUE(ui.done());
        EXPECT_TRUE(ui.messages().empty());
        const qint32 own = roomAccount(room);
        EXPECT_GT(own, mainAccount);
        EXPECT_EQ(count(QStringLiteral("select count(*) from extra where bbextraid = ? and qty = 3 and price = 12 "
                                       "and bbaccountid = ? and bbstockid = ?"),
                        {extra, own, wine}),
                  1);
        EXPECT_EQ(db().scalar(key, {extra}), keyBefore);
        EXPECT_EQ(db().scalar(other, {damagedOther}), otherBefore);
        EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = 'extra' and bbtableid = ?"),
                        {extra}),
                  1);
        for (const char* table : {"extra", "guest", "booking", "account", "dblog"})
            db().execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    }
}

// A room whose counts, rate code or second guest another program damaged,
// on a booking whose account is closed: the editor, new or existing, links the
// room's own account by writing that one column (journaled), and the extra is
// stored on it, the damaged value left as it is. A room whose guest cannot be
// read gets no account made up: the editor opens, says so, and Save is off.
TEST_F(ExtrasTest, ARoomWithADamagedValueGetsItsOwnAccountWrittenAlone)
{
    const QString rest = QStringLiteral("select quote(bbbookingid) || quote(bbroomid) || quote(bbclientid) || "
                                        "quote(noadults) || quote(child1) || quote(child2) || quote(bbrateid) || "
                                        "quote(bbclient2id) || quote(reference) from guest where bbguestid = ?");
    for (const char* column : {"noadults", "child1", "bbrateid", "bbclient2id", "bbclientid"})
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(column) + (existing ? ", existing extra" : ", new extra"));
            book(QStringLiteral("C"));
            const qint32 extra = existing ? addExtra(room, mainAccount, wine, 2, 10) : 0;
            db().execute(QStringLiteral("update guest set %1 = 'abc' where bbguestid = ?").arg(QLatin1String(column)),
                         {room});
            db().execute(QStringLiteral("delete from dblog"));
            const QVariant before = db().scalar(rest, {room});
            const bool guestUnread = QLatin1String(column) == QLatin1String("bbclientid");
            ScriptedUi ui;
            if (guestUnread)
                ui.expectMessage(QStringLiteral("no account of its own could be opened for this room"));
            ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
                EXPECT_EQ(child<QPushButton>(d, "cmdSave")->isEnabled(), !guestUnread);
                EXPECT_TRUE(child<QRadioButton>(d, "opGuestAccount")->isChecked());
                type(d, "txtQty", QStringLiteral("3"));
                type(d, "txtPrice", QStringLiteral("5"));
                click(d, "cmdSave");
                return d.result();
            });
            ExtraForm().initialise(main, room, extra);
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(db().scalar(rest, {room}), before);
            const qint32 own = roomAccount(room);
            if (guestUnread) {
                EXPECT_EQ(own, 0);
                EXPECT_EQ(count(QStringLiteral("select count(*) from account")), 1);
                EXPECT_EQ(count(QStringLiteral("select count(*) from extra where qty = 3")), 0);
            } else {
                EXPECT_GT(own, mainAccount);
                EXPECT_EQ(accountStatus(own), QStringLiteral("O"));
                EXPECT_EQ(count(QStringLiteral("select count(*) from account where bbaccountid = ? and invoiceto = ?"),
                                {own, jane}),
                          1);
                EXPECT_EQ(count(QStringLiteral("select count(*) from extra where bbaccountid = ? and qty = 3"), {own}),
                          1);
                EXPECT_EQ(
                    count(QStringLiteral("select count(*) from dblog where tablename = 'guest' and bbtableid = ?"),
                          {room}),
                    1);
            }
            for (const char* table : {"extra", "guest", "booking", "account"})
                db().execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        }
}

// An item of the catalogue whose price another program damaged shuts the
// editor for no extra: it is offered, named once, and no price is put forward
// for it; what the person types is stored, and the other items work as ever.
TEST_F(ExtrasTest, AnItemWhosePriceCannotBeReadIsOfferedWithoutOne)
{
    book();
    for (const char* damaged : {"'abc'", "X'00'", "1e999"}) {
        SCOPED_TRACE(damaged);
        db().execute(QStringLiteral("update stock set price = %1 where bbstockid = ?").arg(QLatin1String(damaged)),
                     {wine});
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Some rows could not be read in full."));
        ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
            auto* stock = child<QComboBox>(d, "cboStock");
            auto* price = child<QLineEdit>(d, "txtPrice");
            stock->setCurrentIndex(stock->findData(dinner));
            focusIn(price);
            EXPECT_EQ(typedAmountOf(price), 12.5);
            price->clear();
            stock->setCurrentIndex(stock->findData(wine));
            focusIn(price);
            EXPECT_TRUE(price->text().isEmpty());
            type(d, "txtQty", QStringLiteral("1"));
            type(d, "txtPrice", QStringLiteral("21"));
            click(d, "cmdSave");
            return d.result();
        });
        ExtraForm().initialise(main, room, 0);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages().front().text.endsWith(QStringLiteral("\nWine")))
            << ui.messages().front().text.toStdString();
        EXPECT_EQ(db().scalar(QStringLiteral("select price from extra where bbstockid = ? order by bbextraid desc"),
                              {wine})
                      .toDouble(),
                  21);
    }
}

TEST_F(ExtrasTest, AnInactiveItemStaysTheExtrasItem)
{
    book();
    const qint32 old = addStock(QStringLiteral("Minibar"), 4, false);
    const qint32 extra = addExtra(room, mainAccount, old, 1, 4);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
        auto* stock = child<QComboBox>(d, "cboStock");
        EXPECT_EQ(stock->currentText(), QStringLiteral("Minibar (inactive)"));
        EXPECT_EQ(stock->currentData().toInt(), old);
        type(d, "txtQty", QStringLiteral("2"));
        click(d, "cmdSave");
        return d.result();
    });
    ExtraForm().initialise(main, room, extra);
    EXPECT_EQ(db().scalar(QStringLiteral("select bbstockid from extra")).toInt(), old);
    EXPECT_TRUE(auditNotes().value(0).contains(QStringLiteral("x Minibar (")));
}

TEST_F(ExtrasTest, AnExtraOnAnotherClientsAccountKeepsIt)
{
    book();
    const qint32 other = addClient(QStringLiteral("Roe"), QStringLiteral("Rita"));
    const qint32 special = addAccount(other);
    const qint32 extra = addExtra(room, special, dinner, 1, 12.5);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
        EXPECT_EQ(choiceOf(d).special, QStringLiteral("Rita Roe (%1) account: ID %2").arg(other).arg(special));
        EXPECT_FALSE(choiceOf(d).guestFrame);
        click(d, "cmdSave");
        return d.result();
    });
    ExtraForm().initialise(main, room, extra);
    EXPECT_EQ(extraAccount(extra), special);
}

// A number of an account another program damaged (who it is invoiced to,
// its invoice or pro forma number) shuts neither the extras list nor the
// extra editor, new or existing: the list shows the default account's client
// empty and names it once, an extra is added as ever, and one on another
// client's account whose client cannot be read is described without it,
// named once, and saved there. The accounts stay as stored.
TEST_F(ExtrasTest, ADamagedNumberOfAnAccountShutsNeitherTheListNorTheEditor)
{
    const QString accounts = QStringLiteral("select group_concat(quote(invoiceto) || quote(invoiceno) || "
                                            "quote(proformano) || status, '|') from account");
    for (const char* column : {"InvoiceTo", "InvoiceNo", "ProformaNo"})
        for (const char* damaged : {"'abc'", "1e999"}) {
            SCOPED_TRACE(std::string(column) + " = " + damaged);
            book();
            const qint32 special = addAccount(addClient(QStringLiteral("Roe"), QStringLiteral("Rita")));
            const qint32 onSpecial = addExtra(room, special, wine, 1, 20);
            for (const qint32 account : {mainAccount, special})
                db().execute(QStringLiteral("update account set %1 = %2 where bbaccountid = ?")
                                 .arg(QLatin1String(column), QLatin1String(damaged)),
                             {account});
            const QVariant stored = db().scalar(accounts);
            const bool client = QLatin1String(column) == QLatin1String("InvoiceTo");
            ScriptedUi ui;
            if (client)
                ui.expectMessage(QStringLiteral("Account %1: Invoice To (").arg(mainAccount));
            ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& d) {
                EXPECT_EQ(child<QLabel>(d, "outGuest")->text().isEmpty(), client);
                ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& e) {
                    EXPECT_TRUE(choiceOf(e).mainChosen);
                    child<QComboBox>(e, "cboStock")->setCurrentIndex(0);
                    type(e, "txtQty", QStringLiteral("2"));
                    tabThrough(child<QLineEdit>(e, "txtPrice"));
                    click(e, "cmdSave");
                    return e.result();
                });
                click(d, "cmdAdd");
                EXPECT_EQ(child<QTableWidget>(d, "gdExtras")->rowCount(), 2);
                return int(QDialog::Accepted);
            });
            Extras().initialise(main, room);
            EXPECT_EQ(count(QStringLiteral("select count(*) from extra where bbaccountid = ?"), {mainAccount}), 1);

            if (client)
                ui.expectMessage(QStringLiteral("Account %1: Invoice To (").arg(special));
            ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& e) {
                const QString described = choiceOf(e).special;
                EXPECT_EQ(described.endsWith(QStringLiteral("account: ID %1").arg(special)), true);
                EXPECT_EQ(described.contains(QStringLiteral("Roe")), !client);
                type(e, "txtQty", QStringLiteral("3"));
                click(e, "cmdSave");
                return e.result();
            });
            ExtraForm().initialise(main, room, onSpecial);
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(extraAccount(onSpecial), special);
            EXPECT_EQ(db().scalar(QStringLiteral("select qty from extra where bbextraid = ?"), {onSpecial}).toInt(), 3);
            EXPECT_EQ(db().scalar(accounts), stored);
            db().execute(QStringLiteral("delete from extra"));
        }
}

TEST_F(ExtrasTest, MissingStockOrExtraOpensNothing)
{
    book();
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("was changed or removed on another PC"));
    ExtraForm().initialise(main, room, 99);
    db().execute(QStringLiteral("update stock set active = 'N'"));
    ui.expectMessage(QStringLiteral("You need to create stock codes on the Setup before you can add extras."));
    ExtraForm().initialise(main, room, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from extra")), 0);
}

TEST_F(ExtrasTest, ListShowsEveryAccountsExtrasWithTheirTotal)
{
    book(QStringLiteral("O"), QStringLiteral("O"));
    addExtra(room, mainAccount, dinner, 1.5, 10);
    addExtra(room, ownAccount, wine, 3, 3.333, QDate(2024, 1, 12));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Guest Extras. Default A/C ID: %1").arg(ownAccount));
        auto* grid = child<QTableWidget>(d, "gdExtras");
        EXPECT_EQ(grid->rowCount(), 2);
        QStringList first, second;
        for (int col = 3; col <= 6; ++col) {
            first << grid->item(0, col)->text();
            second << grid->item(1, col)->text();
        }
        EXPECT_EQ(first, QStringList({"1.5", formatAmount(10), formatAmount(15), QString::number(mainAccount)}));
        EXPECT_EQ(second, QStringList({"3", formatAmount(3.33), formatAmount(10), QString::number(ownAccount)}));
        EXPECT_EQ(child<QLabel>(d, "lblTotalAmount")->text(), formatAmount(24.99));
        EXPECT_TRUE(child<QPushButton>(d, "cmdDelete")->isEnabled());
        return int(QDialog::Accepted);
    });
    Extras().initialise(main, room);
    Account a;
    a.fetch(db(), mainAccount);
    EXPECT_EQ(Extras::buildCaption(a), QStringLiteral("Guest Extras. Default A/C ID: %1 - Smith wedding").arg(mainAccount));
}

TEST_F(ExtrasTest, ALinesTotalIsItsExactProductLikeTheListsTotal)
{
    // 1.5 x 0.07 is 0.105 exactly, whose half cent goes to the even 0.10;
    // the binary product 0.10500000000000001 showed 0.11 beside a total of 0.10.
    book(QStringLiteral("O"), QStringLiteral("O"));
    addExtra(room, mainAccount, dinner, 1.5, 0.07);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& d) {
        EXPECT_EQ(child<QTableWidget>(d, "gdExtras")->item(0, 5)->text(), formatAmount(0.1));
        EXPECT_EQ(child<QLabel>(d, "lblTotalAmount")->text(), formatAmount(0.1));
        return int(QDialog::Accepted);
    });
    Extras().initialise(main, room);
}

// The total comes from the stored quantities and prices, never from the
// text of a cell: 1234567 shown in a short form once read back as 1.23457.
TEST_F(ExtrasTest, TheTotalComesFromTheStoredValuesNotFromTheCells)
{
    book(QStringLiteral("O"), QStringLiteral("O"));
    addExtra(room, mainAccount, dinner, 1234567, 2);
    addExtra(room, mainAccount, wine, 3, 3.333);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& d) {
        auto* grid = child<QTableWidget>(d, "gdExtras");
        EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("1234567"));
        // The unit price counts as shown, in cents: 3 x 3.33.
        EXPECT_EQ(child<QLabel>(d, "lblTotalAmount")->text(), formatAmount(2469143.99));
        return int(QDialog::Accepted);
    });
    Extras().initialise(main, room);
    EXPECT_TRUE(ui.done());
}

TEST_F(ExtrasTest, DeletingNeedsTheRightAConfirmationAndAReason)
{
    book(QStringLiteral("O"), QStringLiteral("O"));
    const qint32 extra = addExtra(room, ownAccount, dinner, 2, 12.5);
    ScriptedUi ui;
    const auto selectFirst = [](QDialog& d) { child<QTableWidget>(d, "gdExtras")->selectRow(0); };
    // No, then an empty reason: nothing happens.
    ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& d) {
        click(d, "cmdDelete");  // nothing selected
        selectFirst(d);
        click(d, "cmdDelete");
        click(d, "cmdDelete");
        return int(QDialog::Accepted);
    });
    ui.expectMessage(QStringLiteral("Click on an extra and then delete."));
    ui.expectMessage(QStringLiteral("Are you sure you want to delete this Extra?"), MsgAnswer::No);
    ui.expectMessage(QStringLiteral("Are you sure you want to delete this Extra?"), MsgAnswer::Yes);
    ui.expectInput(QStringLiteral("Enter reason:"), QString());
    Extras().initialise(main, room);
    EXPECT_EQ(count(QStringLiteral("select count(*) from extra")), 1);
    EXPECT_TRUE(auditNotes().isEmpty());

    // With a reason: deleted, audited, and the room's emptied own account is let go and closed.
    ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& d) {
        selectFirst(d);
        click(d, "cmdDelete");
        EXPECT_EQ(child<QTableWidget>(d, "gdExtras")->rowCount(), 0);
        EXPECT_FALSE(child<QPushButton>(d, "cmdDelete")->isEnabled());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Guest Extras. Default A/C ID: %1 - Smith wedding").arg(mainAccount));
        return int(QDialog::Accepted);
    });
    ui.expectMessage(QStringLiteral("Are you sure you want to delete this Extra?"), MsgAnswer::Yes);
    ui.expectInput(QStringLiteral("Enter reason:"), QStringLiteral("charged twice"));
    Extras().initialise(main, room);
    EXPECT_EQ(count(QStringLiteral("select count(*) from extra where bbextraid = ?"), {extra}), 0);
    EXPECT_EQ(auditNotes(), QStringList({QStringLiteral("Extra Deleted. A/C ID %1: 2 x Dinner @ %2 (charged twice)")
                                             .arg(ownAccount)
                                             .arg(formatCurrencyAmount(12.5))}));
    EXPECT_EQ(roomAccount(room), 0);
    EXPECT_EQ(accountStatus(ownAccount), QStringLiteral("C"));
}

TEST_F(ExtrasTest, WithoutTheRightThePermissionMessageComesFirst)
{
    book();
    addExtra(room, mainAccount, dinner, 1, 12.5);
    logInWithoutRights();
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& d) {
        child<QTableWidget>(d, "gdExtras")->selectRow(0);
        click(d, "cmdDelete");
        return int(QDialog::Accepted);
    });
    ui.expectMessage(QStringLiteral("Your user group permission doesn't allow this action."));
    Extras().initialise(main, room);
    EXPECT_EQ(count(QStringLiteral("select count(*) from extra")), 1);
}

TEST_F(ExtrasTest, ExtrasOnAClosedAccountCanNeitherBeChangedNorDeleted)
{
    book(QStringLiteral("O"), QStringLiteral("C"));
    addExtra(room, ownAccount, dinner, 1, 12.5);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& d) {
        auto* grid = child<QTableWidget>(d, "gdExtras");
        grid->selectRow(0);
        emit grid->cellDoubleClicked(0, 1);
        click(d, "cmdDelete");
        return int(QDialog::Accepted);
    });
    ui.expectMessage(QStringLiteral("Account is closed. Extra can't be edited."));
    ui.expectMessage(QStringLiteral("The parent account is closed for this extra."));
    Extras().initialise(main, room);
    EXPECT_EQ(count(QStringLiteral("select count(*) from extra")), 1);
}

TEST_F(ExtrasTest, AFailedSaveLeavesNeitherTheExtraNorItsNewAccount)
{
    book();
    db().setStatementHook([](const QString& sql) {
        if (sql.contains(QStringLiteral("insert into extra"), Qt::CaseInsensitive))
            throw std::runtime_error("disk full");
    });
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
        type(d, "txtQty", QStringLiteral("1"));
        type(d, "txtPrice", QStringLiteral("5"));
        child<QRadioButton>(d, "opGuestAccount")->setChecked(true);
        ui.expectMessage(QStringLiteral("disk full"));
        click(d, "cmdSave");
        return int(QDialog::Rejected);
    });
    ExtraForm().initialise(main, room, 0);
    db().setStatementHook({});
    EXPECT_EQ(count(QStringLiteral("select count(*) from extra")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from account")), 1);
    EXPECT_EQ(roomAccount(room), 0);
}

} // namespace
