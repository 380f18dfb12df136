#include "calendar/ChooseDatabase.h"

#include "app/ChooseDB.h"
#include "app/Config.h"
#include "app/DatabaseOpen.h"
#include "app/MlStringModule.h"
#include "calendar/frmMain.h"
#include "platform/Ui.h"
#include "synch/AccountLink.h"
#include "synch/SetupDownload.h"

void chooseDatabase(frmMain& main)
{
    ChooseDB chooser;
    chooser.initialise(main.DBNumber);
    const int chosen = chooser.DBNumber;
    if (chosen == main.DBNumber)
        return;

    // Unlike start-up there is a working database to stay on: a file that
    // cannot be opened is told, and the program goes on with the one it has.
    std::unique_ptr<Database> opened = openDatabaseOrTell(
        getDatabasePath(chosen), getString(65890, QStringLiteral("The database in use stays open.")));
    if (!opened)
        return;
    // The new database is tried while the old one stays open, so a refused
    // link, download or log-in, or a failure of any of them, puts the old one
    // back untouched.
    const int oldNumber = main.DBNumber;
    main.DBNumber = chosen;
    std::unique_ptr<Database> old = main.exchangeDB(std::move(opened));
    auto restore = [&] {
        main.exchangeDB(std::move(old));
        main.DBNumber = oldNumber;
        main.refreshBBSetup();
    };
    // A switch is all or nothing: a database whose setup could not be
    // fetched, or whose refused account the person would not type again, is
    // not taken.
    const auto taken = [&] {
        if (setupMissing(main.DB()) && !linkAccount(main))
            return false;
        main.refreshBBSetup();
        return downloadSetup(main, SetupDownload::OnLinkCancel::Fail) && main.enterPassword();
    };
    try {
        if (!taken())
            return restore();
    } catch (...) {
        restore();
        throw;
    }

    // Taken as the database in use before the old one closes.
    main.setDB(main.exchangeDB(nullptr));
    old.reset();
    main.initialise();
    // This database's notices (its backup not made) in place of the last
    // one's, and the damaged values of its setup.
    main.tellAfterLogIn();
    const QString name = getDatabaseName(main.DBNumber);
    Ui::msgBox(getString(2288, QStringLiteral("Database changed to ")) + name, MsgButtons::OK, MsgIcon::Information,
               getString(2289, QStringLiteral("New Database - ")) + name);
}
