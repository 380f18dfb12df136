#include "ServiceFixture.h"

#include "app/Config.h"
#include "app/DatabaseOpen.h"
#include "calendar/MainWindowSeams.h"
#include "calendar/RemoteSupport.h"
#include "calendar/frmMain.h"
#include "platform/UpgradeSignature.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "synch/SynchTimer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QListWidget>
#include <QTimer>
#include <QWindow>

namespace {

// The program in its own event loop, the main window on a database whose
// journal holds a change the service has not had, and a service that never
// finishes answering: the person closes the window with the window manager's
// close box while an exchange waits, and once more while the exit question
// that follows waits for an answer.
class ExchangeCloseTest : public ServiceFixture {
protected:
    static constexpr int kStillRunning = 99;

    void SetUp() override
    {
        ServiceFixture::SetUp();
        mainWindowSeams() = MainWindowSeams();
        folder.createDemoDatabase(QStringLiteral("one.db"));
        folder.createDemoDatabase(QStringLiteral("two.db"), 2);
        folder.writeConfig({QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server(),
                            QStringLiteral("Database1={Beach Lodge}") + folder.file(QStringLiteral("one.db")),
                            QStringLiteral("Database2={Mountain Inn}") + folder.file(QStringLiteral("two.db")),
                            QStringLiteral("SigningKey=") +
                                QString::fromLatin1(UpgradeSignature::generateKeyPair().publicKey.toHex())});
        service.setDownload(QStringLiteral("/download/TeamViewer.exe"), QByteArray(3000, 'r'));
        service.stallDownload(QStringLiteral("/download/TeamViewer.exe"), 20);
        mainWindowSeams().remoteSupport = [this](frmMain&) { remoteSupport.start(); };
        mainWindowSeams().autoSynch = [this](frmMain&) { timer->tick(); };
    }
    void TearDown() override
    {
        main.reset();
        mainWindowSeams() = MainWindowSeams();
        ServiceFixture::TearDown();
    }

    void openMain()
    {
        main = std::make_unique<frmMain>();
        main->DBNumber = 1;
        main->setDB(openDatabase(getDatabasePath(1)));
        main->initialise();
        main->DB().execute(QStringLiteral("insert into dblog (logdate, logtype, tablename, bbtableid) "
                                          "values ('2024-01-15 09:00:00', 'U', 'client', 1)"));
        SynchTimer::Hooks hooks;
        hooks.mainWindowActive = [] { return true; };
        hooks.checkExpired = [] {};
        hooks.setSynchButtonEnabled = [](bool) {};
        hooks.focusExit = [] {};
        timer = new SynchTimer(*main, hooks, main.get());
        main->show();
        main->activateWindow();
        QCoreApplication::processEvents();
    }

    // What the window manager's close box sends: a close of the platform window.
    void closeBox()
    {
        QCloseEvent close;
        QCoreApplication::sendEvent(main->windowHandle(), &close);
    }

    // Runs the program's event loop from start until the program ends (its
    // exit code) or, kStillRunning, until the time is up.
    static int runProgram(const std::function<void()>& start)
    {
        QTimer::singleShot(0, start);
        // Gone with the loop: a later test must not meet it.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
        limit.start(15000);
        return QApplication::exec();
    }

    // The program's real boxes while it lives, each handed to answer once
    // it shows, as a person sees it and types into its window.
    class RealBoxes {
    public:
        explicit RealBoxes(std::function<void(QMessageBox&)> answer)
        {
            Ui::setBackend(&Ui::qtBackend());
            QObject::connect(&m_timer, &QTimer::timeout, [answer = std::move(answer)] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible() || box->property("seen").toBool())
                    return;
                box->setProperty("seen", true);
                answer(*box);
            });
            m_timer.start(10);
        }
        ~RealBoxes() { Ui::setBackend(nullptr); }
        RealBoxes(const RealBoxes&) = delete;
        RealBoxes& operator=(const RealBoxes&) = delete;

    private:
        QTimer m_timer;
    };

    RemoteSupport remoteSupport;
    SynchTimer* timer = nullptr;
    std::unique_ptr<frmMain> main;
};

TEST_F(ExchangeCloseTest, EveryCloseAsksWhileChangesWaitWhateverRanAndWheneverItCame)
{
    const QString question = QStringLiteral("You have not synchronised. Are you sure you want to exit?");
    struct Case {
        const char* name;
        // The request during which the first close comes; empty: none, the Exit button closes.
        QString path;
        std::function<void(ScriptedUi&)> script;
        std::function<void(frmMain&)> start;
    };
    const Case cases[] = {
        {"the Exit button", QString(), [](ScriptedUi&) {},
         [](frmMain& m) { namedChild<QPushButton>(m, "cmdExit")->click(); }},
        {"Choose Database's download", QStringLiteral("/velgate/Synchronisation"),
         [](ScriptedUi& ui) {
             ui.expectModal(QStringLiteral("dlgChooseDB"), [](QDialog& d) {
                 namedChild<QListWidget>(d, "lstDB")->item(1)->setSelected(true);
                 namedChild<QPushButton>(d, "cmdOK")->click();
                 return d.result();
             });
         },
         [](frmMain& m) { namedChild<QAction>(m, "m2ChooseDB")->trigger(); }},
        {"the remote-support download", QStringLiteral("/download/TeamViewer.exe"),
         [](ScriptedUi& ui) {
             ui.expectMessage(QStringLiteral("Are you ready to fetch TeamViewer from the Internet?"), MsgAnswer::Yes);
         },
         [](frmMain& m) { namedChild<QAction>(m, "m2TeamViewer")->trigger(); }},
        {"the timer's synchronisation run", QStringLiteral("/velgate/Synchronisation"), [](ScriptedUi&) {},
         [](frmMain& m) { QMetaObject::invokeMethod(namedChild<QTimer>(m, "Timer"), "timeout"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.script(QStringLiteral("s"), FakeService::Reply::hanging());
        service.clearRequests();
        openMain();
        // The timer acts only while the window is the active one (the last case).
        if (&c == &cases[3] && !main->isActiveWindow())
            GTEST_SKIP() << "this platform does not activate windows";
        const QMetaObject::Connection closing =
            QObject::connect(&service, &FakeService::requestReceived, main.get(), [this, &c](const FakeService::Request& r) {
                if (r.path == c.path)
                    QTimer::singleShot(0, main.get(), [this] { closeBox(); });
            });
        const int waiting = count(main->DB(), QStringLiteral("dblog"));
        bool shownMeanwhile = false;
        bool openMeanwhile = false;
        ScriptedUi ui;
        c.script(ui);
        ui.expectMessage(question, MsgAnswer::No, [this, waiting, &shownMeanwhile, &openMeanwhile] {
            // The person clicks the close box again while the question waits.
            closeBox();
            QCoreApplication::processEvents();
            shownMeanwhile = main->isVisible();
            // Answered No: the window stays, then the next close asks again.
            QTimer::singleShot(0, main.get(), [this, waiting, &openMeanwhile] {
                openMeanwhile =
                    main->isVisible() && main->hasDB() && count(main->DB(), QStringLiteral("dblog")) == waiting;
                closeBox();
            });
        });
        ui.expectMessage(question, MsgAnswer::Yes);
        frmMain& window = *main;
        const int rc = runProgram([&c, &window] { c.start(window); });
        QObject::disconnect(closing);
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(shownMeanwhile);
        EXPECT_TRUE(openMeanwhile);
        EXPECT_TRUE(ui.done());
        EXPECT_FALSE(main->hasDB());
        EXPECT_EQ(ui.messages().size(), c.path.contains(QLatin1String("TeamViewer")) ? 3u : 2u);
        if (!c.path.isEmpty()) {
            EXPECT_EQ(service.requests().size(), 1);
        }
    }
}

TEST_F(ExchangeCloseTest, AnEndAskedForWhileTheQuestionWaitsFollowsItsNo)
{
    // The upgrade or the double-booking list asks the program to end while
    // the person still reads the question; No keeps the window only until then.
    openMain();
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("You have not synchronised."), MsgAnswer::No, [this] { main->endNicely(); });
    frmMain& window = *main;
    EXPECT_EQ(runProgram([&window] { namedChild<QPushButton>(window, "cmdExit")->click(); }), 0);
    EXPECT_FALSE(main->hasDB());
    EXPECT_EQ(ui.messages().size(), 1u);
}

// A key still down when the question comes (Enter that answered the box
// before, its release lost on the way) repeats into it at once: only a key
// pressed while the question shows answers it. The real boxes, keys sent to
// their windows as the window system delivers them.
TEST_F(ExchangeCloseTest, AKeyStillDownWhenTheQuestionComesDoesNotAnswerIt)
{
    openMain();
    const QMetaObject::Connection closing =
        QObject::connect(&service, &FakeService::requestReceived, main.get(), [this](const FakeService::Request& r) {
            if (r.path == QLatin1String("/download/TeamViewer.exe"))
                QTimer::singleShot(0, main.get(), [this] { closeBox(); });
        });
    const auto key = [](QWindow* window, QEvent::Type type, quint64 at, bool repeat = false) {
        QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
        e.setTimestamp(at);
        QCoreApplication::sendEvent(window, &e);
    };
    QStringList asked;
    bool stayedThroughRepeats = false;
    const RealBoxes boxes([&](QMessageBox& box) {
        asked << box.windowTitle();
        QWindow* window = box.windowHandle();
        if (asked.size() == 1) {
            // Fetch TeamViewer? Enter, and the key stays down.
            key(window, QEvent::KeyPress, 1000);
            return;
        }
        // Under X a repeat is a release and a press at the same moment; elsewhere a press marked so.
        key(window, QEvent::KeyRelease, 5000);
        key(window, QEvent::KeyPress, 5000);
        key(window, QEvent::KeyPress, 5040, true);
        QCoreApplication::processEvents();
        stayedThroughRepeats = box.isVisible();
        // Let go, and pressed anew.
        key(window, QEvent::KeyRelease, 5100);
        key(window, QEvent::KeyPress, 6000);
    });
    frmMain& window = *main;
    const int rc = runProgram([&window] { namedChild<QAction>(window, "m2TeamViewer")->trigger(); });
    QObject::disconnect(closing);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Fetch TeamViewer?"), QStringLiteral("Exit without synchronising?")}));
    EXPECT_TRUE(stayedThroughRepeats);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(main->hasDB());
}

// An assistive or remote-control tool sends its keys with XSendEvent, and
// their events carry no time (0): the second of two presses of one key comes
// right after a release at the same "moment", and is still a key pressed
// while the question shows. Tab, Tab and Y answer the question.
TEST_F(ExchangeCloseTest, KeysSentWithNoTimeAnswerTheQuestion)
{
    openMain();
    const auto type = [](QWindow* window, Qt::Key key, const QString& text) {
        for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(t, key, Qt::NoModifier, text);
            e.setTimestamp(0);
            QCoreApplication::sendEvent(window, &e);
        }
    };
    QList<QWidget*> focused;
    const RealBoxes boxes([&](QMessageBox& box) {
        focused << box.focusWidget();
        for (int tab = 0; tab < 2; ++tab) {
            type(box.windowHandle(), Qt::Key_Tab, QStringLiteral("\t"));
            focused << box.focusWidget();
        }
        type(box.windowHandle(), Qt::Key_Y, QStringLiteral("y"));
    });
    frmMain& window = *main;
    EXPECT_EQ(runProgram([&window] { namedChild<QPushButton>(window, "cmdExit")->click(); }), 0);
    ASSERT_EQ(focused.size(), 3);
    EXPECT_NE(focused[1], focused[0]);
    EXPECT_NE(focused[2], focused[1]) << "the second Tab was taken for a repeat";
    EXPECT_FALSE(main->hasDB());
}

} // namespace
