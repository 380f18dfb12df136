#include "app/DeskApplication.h"
#include "app/Refusal.h"
#include "fields/ExactMoney.h"
#include "platform/DbError.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/Booking.h"
#include "records/RecordStore.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <QComboBox>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A window's Save button whose action writes a booking and its journal row in
// one transaction, the way every desk action writes, connected as the program
// connects every handler.
class ActionErrorTest : public ::testing::Test {
public:
    ActionErrorTest() : db(folder.createDatabase())
    {
        cmdSave.setObjectName(QStringLiteral("cmdSave"));
        connectGuarded(&cmdSave, &QPushButton::clicked, [this] { save(); });
        cmdSave.show();
    }

    void save()
    {
        Ui::setHourglass(true);
        Transaction t(*db);
        Booking b;
        b.Notes = QStringLiteral("new");
        b.update(*db);
        if (failWith)
            failWith();
        t.commit();
        Ui::setHourglass(false);
    }

    void click()
    {
        const QPointF at = QRectF(cmdSave.rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, cmdSave.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, cmdSave.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&cmdSave, &press);
        QCoreApplication::sendEvent(&cmdSave, &release);
    }

    int rows(const char* table)
    {
        return db->scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
    }

    TestFolder folder;
    std::unique_ptr<Database> db;
    QPushButton cmdSave;
    std::function<void()> failWith;
};

// The handler's error stops at the handler, whoever set it off: the person's
// click, a timer, or the program's own emission (nothing comes back out of
// the signal to its emitter).
TEST_F(ActionErrorTest, AFailingHandlerIsReportedRolledBackAndTheWindowGoesOn)
{
    ASSERT_NE(dynamic_cast<DeskApplication*>(QCoreApplication::instance()), nullptr);
    struct Case {
        const char* name;
        std::function<void(ActionErrorTest&)> trigger;
        std::function<void(Database&)> fail;
        const char* shown;
        QString title;
    } cases[] = {
        {"button, failing statement", [](ActionErrorTest& t) { t.click(); },
         [](Database& d) { d.execute(QStringLiteral("update nosuchtable set x = 1")); }, "no such table: nosuchtable",
         QStringLiteral("Database error")},
        {"timer, error from the standard library", [](ActionErrorTest& t) {
             QTimer::singleShot(0, &t.cmdSave, guarded([&t] { t.save(); }));
             QCoreApplication::processEvents();
         },
         [](Database&) { throw std::out_of_range("Unknown status code: Q"); }, "Unknown status code: Q",
         QApplication::applicationDisplayName()},
        {"the program's own click, failing statement", [](ActionErrorTest& t) { t.cmdSave.click(); },
         [](Database& d) { d.execute(QStringLiteral("update nosuchtable set x = 1")); }, "no such table: nosuchtable",
         QStringLiteral("Database error")},
        {"an error of no standard type", [](ActionErrorTest& t) { t.click(); }, [](Database&) { throw 42; },
         "An unexpected error stopped this action.", QApplication::applicationDisplayName()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            ScriptedUi ui;
            ui.expectMessage(QString::fromLatin1(c.shown));
            failWith = [this, &c] { c.fail(*db); };
            EXPECT_NO_THROW(c.trigger(*this));
            ASSERT_EQ(ui.messages().size(), 1u);
            EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Critical);
            EXPECT_EQ(ui.messages()[0].title, c.title);
            EXPECT_FALSE(Ui::hourglass());
        }
        // Neither the booking nor its journal row landed.
        EXPECT_EQ(rows("booking"), 0);
        EXPECT_EQ(rows("dblog"), 0);
        EXPECT_FALSE(db->inTransaction());
    }

    // The same window still works: the next click saves.
    failWith = nullptr;
    click();
    EXPECT_EQ(rows("booking"), 1);
    EXPECT_EQ(rows("dblog"), 1);
}

// Refused under the lock (a row changed on another PC, a check that failed):
// the person reads the action's own words, not the error's, once everything
// has rolled back.
TEST_F(ActionErrorTest, ARefusalIsReportedInItsOwnWords)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* text;
        const char* title;
    } cases[] = {
        {"row gone", [] { throw RecordGone(QStringLiteral("booking"), 7); }, "was changed or removed on another PC",
         "Changed on another PC"},
        {"check failed", [] { throw Refusal(QStringLiteral("Room taken"), QStringLiteral("No room")); }, "Room taken",
         "No room"},
        {"amount out of range", [] { ExactMoney::times(1e300, 1e300); }, "too large, or has too many digits",
         "Amount out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ui.expectMessage(QString::fromLatin1(c.text));
        failWith = c.fail;
        click();
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(rows("booking"), 0);
        EXPECT_FALSE(db->inTransaction());
    }
}

// A handler that fails while its window is being filled (a list choosing its
// first row as it fills) keeps the window from opening, whichever window: its
// opener is told once, however often the handler failed, and the filling
// goes on to its end meanwhile. A window that stops at a message of its own
// before it opens still tells the failure as it goes. Once the window is
// open, a failing handler is told at once and the window stays.
TEST(WindowSetUp, AHandlerThatFailsWhileTheWindowIsFilledKeepsItFromOpening)
{
    struct Case {
        const char* name;
        int setUpFailures;
        bool stopsAtItsOwnMessage;
        bool failsWhileOpen;
        QStringList told;
        bool opens;
    } const cases[] = {
        {"one failure", 1, false, false, {"cannot read the rates"}, false},
        {"a failure at each row", 2, false, false, {"cannot read the rates"}, false},
        {"stopped at its own message", 1, true, false, {"Nothing to show", "cannot read the rates"}, false},
        {"filled well, fails once open", 0, false, true, {"cannot read the rates"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        int failures = c.setUpFailures;
        bool filled = false;
        bool opened = false;
        // The opener: a button of a window already open, as the program's windows open others.
        QPushButton opener;
        connectGuarded(&opener, &QPushButton::clicked, [&] {
            QDialog window;
            window.setObjectName(QStringLiteral("dlgRates"));
            auto* rates = new QComboBox(&window);
            rates->setObjectName(QStringLiteral("cboRateCode"));
            connectGuarded(rates, &QComboBox::currentIndexChanged, &window, [&](int) {
                if (failures-- > 0)
                    throw DbError(QStringLiteral("cannot read the rates"));
            });
            rates->addItems({QStringLiteral("Standard"), QStringLiteral("Weekend")});
            rates->setCurrentIndex(1);
            filled = true;
            if (c.stopsAtItsOwnMessage) {
                Ui::msgBox(QStringLiteral("Nothing to show"));
                return;
            }
            Ui::runModal(window);
        });
        if (c.opens) {
            ui.expectModal(QStringLiteral("dlgRates"), [&](QDialog& d) {
                opened = true;
                failures = 1;
                namedChild<QComboBox>(d, "cboRateCode")->setCurrentIndex(0);
                EXPECT_EQ(ui.messages().size(), 1u) << "told at once";
                return QDialog::Accepted;
            });
        }
        for (const QString& text : c.told)
            ui.expectMessage(text);
        EXPECT_NO_THROW(opener.click());
        EXPECT_TRUE(filled);
        EXPECT_EQ(opened, c.opens);
        EXPECT_TRUE(ui.done());
        ASSERT_EQ(ui.messages().size(), size_t(c.told.size()));
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Critical);
    }
}

// Windows inside windows: a window whose filling opens another (to ask
// something, a window of its own), a failure in that other window's filling
// or once it is open, and a window whose filling fails outright after a
// handler of it failed. Each failure is told once, a window whose set-up
// failed does not open, and a window that opened well stays open.
TEST(WindowSetUp, WindowsOpenedWhileAnotherIsFilledAreToldAndOpenedByTheSameRule)
{
    enum class Inner { FillingFails, FailsOnceOpen, None };
    struct Case {
        const char* name;
        Inner inner;
        bool outerFillingThrows; // after a handler of the outer window failed
        QStringList told;
        QStringList opened;
    } const cases[] = {
        {"inner window's filling fails", Inner::FillingFails, false, {"cannot read the rooms"}, {}},
        {"inner window fails once open",
         Inner::FailsOnceOpen,
         false,
         {"cannot read the rooms"},
         {"dlgRooms", "dlgRates"}},
        {"outer filling fails after a handler did", Inner::None, true, {"cannot read the seasons"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        QStringList opened;
        QPushButton opener;
        connectGuarded(&opener, &QPushButton::clicked, [&] {
            QDialog outer;
            outer.setObjectName(QStringLiteral("dlgRates"));
            auto* rates = new QComboBox(&outer);
            rates->setObjectName(QStringLiteral("cboRateCode"));
            connectGuarded(rates, &QComboBox::currentIndexChanged, &outer, [&](int) {
                if (c.inner == Inner::None)
                    throw DbError(QStringLiteral("cannot read the rates"));
                // The outer window's filling asks in a window of its own.
                QDialog inner;
                inner.setObjectName(QStringLiteral("dlgRooms"));
                auto* rooms = new QComboBox(&inner);
                rooms->setObjectName(QStringLiteral("cboRoom"));
                connectGuarded(rooms, &QComboBox::currentIndexChanged, &inner, [&](int index) {
                    if ((c.inner == Inner::FillingFails) == (index == 0))
                        throw DbError(QStringLiteral("cannot read the rooms"));
                });
                rooms->addItems({QStringLiteral("Rose"), QStringLiteral("Lily")});
                Ui::runModal(inner);
            });
            rates->addItems({QStringLiteral("Standard"), QStringLiteral("Weekend")});
            if (c.outerFillingThrows)
                throw DbError(QStringLiteral("cannot read the seasons"));
            Ui::runModal(outer);
        });
        if (c.inner == Inner::FailsOnceOpen) {
            ui.expectModal(QStringLiteral("dlgRooms"), [&](QDialog& d) {
                opened << d.objectName();
                ui.expectMessage(c.told.front());
                namedChild<QComboBox>(d, "cboRoom")->setCurrentIndex(1);
                EXPECT_EQ(ui.messages().size(), 1u) << "told at once";
                ui.expectModal(QStringLiteral("dlgRates"), [&](QDialog& outer) {
                    opened << outer.objectName();
                    return QDialog::Accepted;
                });
                return QDialog::Accepted;
            });
        } else {
            for (const QString& text : c.told)
                ui.expectMessage(text);
        }
        EXPECT_NO_THROW(opener.click());
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(ui.messages().size(), size_t(c.told.size()));
    }
}

// Without the program's error handler installed, a handler's error ends the
// program naming it, never passes unseen.
TEST(HandlerErrorsDeathTest, AnErrorWithNoReporterEndsTheProgramNamingIt)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            HandlerErrors::setReporter(nullptr);
            guarded([] { throw std::runtime_error("the journal is gone"); })();
        },
        "the journal is gone");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
