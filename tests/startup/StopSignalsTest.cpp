#include "EndedProgram.h"
#include "platform/Database.h"
#include "support/EventWait.h"
#include "support/TestFolder.h"
#include "FakeService.h"
#include "ProgramStart.h"

#include <QProcess>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The program itself, told to stop by the system while it waits for the
// service, with changes in its journal that the service has not had: SIGTERM
// (the desktop logging out or shutting down), SIGHUP (its terminal gone),
// SIGINT (Ctrl+C in that terminal).
// Nobody is there to answer the exit question, so none is asked: the
// database is closed and the program ends normally, the changes kept.
TEST(StopSignals, TheProgramClosesItsDatabaseAndEndsNormally)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        TestFolder folder;
        const QString database = folder.file(QStringLiteral("QVbase.db"));
        {
            auto db = folder.createDemoDatabase();
            db->execute(QStringLiteral("insert into dblog (logdate, logtype, tablename, bbtableid) values "
                                       "('2024-01-15 09:00:00', 'U', 'client', 1), "
                                       "('2024-01-15 09:00:00', 'U', 'client', 2)"));
        }
        FakeService service;
        ASSERT_TRUE(service.listen());
        configureWaiting(folder, service, database);
        QProcess program;
        startProgram(program, folder);
        ASSERT_TRUE(program.waitForStarted());
        // The setup download waits: the database is open, the handlers in place.
        ASSERT_TRUE(runEventsUntil([&service] { return !service.requests().isEmpty(); }, 60000));
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
        ASSERT_TRUE(runEventsUntil([&program] { return program.state() == QProcess::NotRunning; }, 60000));
        expectEndedWithItsDatabaseClosed(program, database, 2);
    }
}

} // namespace
