#include "platform/Database.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "support/ScriptedUi.h"

#include <QTemporaryDir>
#include <optional>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Without a script every box and dialog fails the test and is cancelled at
// once, also after a script has come and gone; none waits for a person.
TEST(UnscriptedUi, FailsTheTestAndCancelsInsteadOfWaiting)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before any script" : "after a script");
        MsgAnswer answer = MsgAnswer::Yes;
        EXPECT_NONFATAL_FAILURE(answer = Ui::msgBox(QStringLiteral("Save changes?"), MsgButtons::YesNoCancel),
                                "Save changes?");
        EXPECT_EQ(answer, MsgAnswer::Cancel);

        QString typed = QStringLiteral("x");
        EXPECT_NONFATAL_FAILURE(typed = Ui::inputBox(QStringLiteral("Reason for the change")), "Reason for the change");
        EXPECT_EQ(typed, QString());

        QDialog dialog;
        dialog.setObjectName(QStringLiteral("dlgNowhere"));
        int result = QDialog::Accepted;
        EXPECT_NONFATAL_FAILURE(result = Ui::runModal(dialog), "dlgNowhere");
        EXPECT_EQ(result, QDialog::Rejected);

        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("scripted"), MsgAnswer::Yes);
        EXPECT_EQ(Ui::msgBox(QStringLiteral("scripted"), MsgButtons::YesNo), MsgAnswer::Yes);
    }
}

// A box or dialog that waits while the file is inside a transaction keeps it
// locked for as long as the person reads: scripted or not, it fails the test.
TEST(ScriptedUi, FailsABoxOrDialogShownInsideATransaction)
{
    QTemporaryDir dir;
    auto db = Database::create(dir.filePath(QStringLiteral("t.db")), {});
    for (bool writeLocked : {false, true}) {
        SCOPED_TRACE(writeLocked ? "write-locked" : "deferred");
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Not found"));
        ui.expectInput(QStringLiteral("Reason"), QStringLiteral("none"));
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("dlgInside"));
        ui.expectModal(QStringLiteral("dlgInside"), [](QDialog&) { return QDialog::Accepted; });
        {
            std::optional<Transaction> deferred;
            std::optional<ImmediateTransaction> locked;
            if (writeLocked)
                locked.emplace(*db);
            else
                deferred.emplace(*db);
            EXPECT_NONFATAL_FAILURE(Ui::msgBox(QStringLiteral("Not found")), "file is locked");
            EXPECT_NONFATAL_FAILURE(Ui::inputBox(QStringLiteral("Reason")), "file is locked");
            EXPECT_NONFATAL_FAILURE(Ui::runModal(dialog), "file is locked");
        }
        // Once the transaction has ended, the same box is fine.
        ui.expectMessage(QStringLiteral("Not found"));
        Ui::msgBox(QStringLiteral("Not found"));
    }
    // Rows left half read keep a lock on the file as well; read to the end, none.
    db->execute(QStringLiteral("create table t (n integer)"));
    db->execute(QStringLiteral("insert into t (n) values (1), (2)"));
    {
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("Half read")).expectMessage(QStringLiteral("Read through"));
        Recordset rows = db->query(QStringLiteral("select n from t"));
        EXPECT_NONFATAL_FAILURE(Ui::msgBox(QStringLiteral("Half read")), "file is locked");
        while (!rows.eof())
            rows.moveNext();
        Ui::msgBox(QStringLiteral("Read through"));
    }
    // The fallback without a script says so too, besides its own failure.
    Transaction open(*db);
    testing::TestPartResultArray failures;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        Ui::msgBox(QStringLiteral("Unscripted"));
    }
    ASSERT_EQ(failures.size(), 2);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("file is locked"), std::string::npos);
}

// Through the program's own boxes a waiting line is a small window of its own
// (the start has no main window yet), shown at once with the busy pointer,
// since the event loop does not run while the program waits, and gone with
// the wait, the pointer as it was.
TEST(WaitingLine, IsAWindowOfItsOwnWithTheBusyPointerWhileTheWaitLasts)
{
    const auto waitingWindow = []() -> QLabel* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmWaiting") && w->isVisible())
                return qobject_cast<QLabel*>(w);
        return nullptr;
    };
    // Nothing of the program's runs while the line is painted: no timer comes due.
    bool timerRan = false;
    QTimer due;
    due.setSingleShot(true);
    QObject::connect(&due, &QTimer::timeout, [&timerRan] { timerRan = true; });
    due.start(0);
    Ui::setBackend(&Ui::qtBackend());
    {
        const Ui::WaitingLine line(QStringLiteral("Another login is using /srv/deskvel/qvbackup."));
        const QLabel* window = waitingWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->text(), QStringLiteral("Another login is using /srv/deskvel/qvbackup."));
        EXPECT_TRUE(Ui::hourglass());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        line.again();
        EXPECT_EQ(waitingWindow(), window);
        EXPECT_FALSE(timerRan);
    }
    EXPECT_EQ(waitingWindow(), nullptr);
    EXPECT_FALSE(Ui::hourglass());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Ui::setBackend(nullptr);
}

} // namespace
