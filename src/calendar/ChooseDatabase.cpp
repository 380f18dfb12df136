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

    // The new database is tried while the old one stays open, so a refused
    // link, download or log-in can put the old one back untouched.
    const int oldNumber = main.DBNumber;
    main.DBNumber = chosen;
    std::unique_ptr<Database> old = main.exchangeDB(openDatabase(getDatabasePath(chosen)));
    auto restore = [&] {
        main.exchangeDB(std::move(old));
        main.DBNumber = oldNumber;
        main.refreshBBSetup();
    };

    if (setupMissing(main.DB()) && !linkAccount(main))
        return restore();
    main.refreshBBSetup();
    // Unlike start-up there is a working database to stay on: a switch is all
    // or nothing, so a database whose setup could not be fetched, or whose
    // refused account the person would not type again, is not taken.
    if (!downloadSetup(main, SetupDownload::OnLinkCancel::Fail))
        return restore();
    if (!main.enterPassword())
        return restore();

    std::unique_ptr<Database> chosenDB = main.exchangeDB(nullptr);
    old.reset();
    main.setDB(std::move(chosenDB));
    main.initialise();
    const QString name = getDatabaseName(main.DBNumber);
    Ui::msgBox(getString(2288, QStringLiteral("Database changed to ")) + name, MsgButtons::OK, MsgIcon::Information,
               getString(2289, QStringLiteral("New Database - ")) + name);
}
