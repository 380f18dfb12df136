#include "startup/StartUp.h"

#include "app/Config.h"
#include "app/DatabaseOpen.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "app/frmAbout.h"
#include "app/frmLanguageSelect.h"
#include "calendar/frmMain.h"
#include "platform/Guarded.h"
#include "platform/InstanceLock.h"
#include "platform/Process.h"
#include "platform/Ui.h"
#include "records/Room.h"
#include "startup/Wiring.h"
#include "synch/AccountLink.h"
#include "synch/SetupDownload.h"

namespace {

// Held while the main window lives: releasing it would let a second copy start.
std::unique_ptr<InstanceLock> g_instance;

} // namespace

bool checkRooms(AppContext& main)
{
    // A room whose key cannot be read is no room to go on with; the main window names it.
    QStringList leftOut;
    if (!Room::getRooms(main.DB(), &leftOut).isEmpty())
        return true;
    setHourglass(false);
    Ui::msgBox(QStringLiteral("Cannot find any rooms under this BBID."), MsgButtons::OK, MsgIcon::Critical,
               QStringLiteral("No rooms set up."));
    return false;
}

std::unique_ptr<frmMain> startUp(const StartUpOptions& options)
{
    // 1. One copy per user and PC.
    auto lock = std::make_unique<InstanceLock>(options.instanceName);
    if (!lock->acquire()) {
        // No lock could be made at all: told by its cause, since no other copy is to blame.
        if (lock->failure())
            Ui::msgBox(writeFailureText(*lock->failure()), MsgButtons::OK, MsgIcon::Critical,
                       getString(65995, QStringLiteral("Quorvel cannot start")));
        else
            Ui::msgBox(getString(2219, QStringLiteral("The Quorvel program is already running. Use that one instead.")),
                       MsgButtons::OK, MsgIcon::Critical,
                       getString(2220, QStringLiteral("Quorvel application already open")));
        return nullptr;
    }
    g_instance = std::move(lock);

    // 2. Language: "0" asks, anything else is the id to switch to silently.
    {
        const QString language = readConfig(QStringLiteral("Language"), QStringLiteral("0"));
        frmLanguageSelect languageSelect;
        initLanguages();
        if (language == QLatin1String("0"))
            languageSelect.ShowDialog(true);
        else
            languageSelect.LanguageINI(language);
    }

    // 3. Splash.
    auto splash = std::make_unique<frmAbout>();
    splash->showAsSplash();

    // Every part's windows behind the hooks of the others, before the main window exists.
    wireProgram();

    // 4. Database number.
    auto main = std::make_unique<frmMain>();
    frmMain* raw = main.get();
    // The lock and the clean-up go with the main window, however the start ends:
    // a clean-up left behind would close a window that no longer exists.
    connectGuarded(raw, &QObject::destroyed, [] {
        Process::setCleanup(nullptr);
        g_instance.reset();
    });
    main->DBNumber = hasSecondDatabase() ? 1 : 0;
    if (main->DBNumber == 0)
        main->setChooseDatabaseVisible(false);

    // 5. Open, hand to the context (which backs it up; a failed backup is told after the log-in).
    main->setDB(openDatabase(getDatabasePath(main->DBNumber)));
    Process::setCleanup([raw] { raw->closeDB(); });

    // 6. Account link.
    if (main->BBID() < 10000) {
        splash.reset();
        if (!linkAccount(*main))
            return nullptr;
        main->refreshBBSetup();
    }

    // 7. Setup download; offline is fine while rooms exist.
    if (!downloadSetup(*main) && !checkRooms(*main))
        return nullptr;

    // 8. Log-in.
    splash.reset();
    if (!main->enterPassword())
        return nullptr;

    // 9. Main window.
    main->initialise();
    // The silent double-booking check can end the program (a booking it cannot
    // read): the window has closed its database and must not be shown.
    if (!main->hasDB())
        return nullptr;
    main->show();
    // What the start could not do and need not ask about (a backup not
    // made, a damaged value in the setup read on the way here), now that the
    // person is there to read it.
    main->tellAfterLogIn();
    return main;
}
