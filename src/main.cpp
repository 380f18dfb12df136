#include "app/DeskApplication.h"
#include "calendar/frmMain.h"
#include "platform/DbKey.h"
#include "platform/FileWrite.h"
#include "platform/Guarded.h"
#include "platform/Process.h"
#include "platform/ProgramFolder.h"
#include "platform/StopSignals.h"
#include "startup/StartUp.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    // The diary, its copies and its documents name guests and money: no other
    // account on the PC reads what the program makes.
    FileWrite::keepFromOthers();
    // Before anything else runs: no program this one starts may find the key.
    DbKey::takeFromEnvironment();
    DeskApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DeskVel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Program folder (settings, database, logs)."),
                                  QStringLiteral("DIR"));
    parser.addOption(home);
    parser.process(app);
    if (parser.isSet(home))
        ProgramFolder::set(parser.value(home));

    // Told to stop by the system (a log-out, a shutdown): nobody is there to
    // answer the exit question, so the database is closed and the program
    // ends as it does when it must end at once, whatever window is open.
    const StopSignals stopSignals;
    connectGuarded(&stopSignals, &StopSignals::stopRequested, [] { Process::end(0); });

    std::unique_ptr<frmMain> main;
    try {
        main = startUp();
    } catch (const std::exception& e) {
        // A record that cannot be read during the start (say a damaged setup row):
        // say what failed rather than abort without a word.
        reportError(e);
        return 1;
    }
    if (!main)
        return 0;
    const int rc = QApplication::exec();
    Process::setCleanup(nullptr);
    return rc;
}
