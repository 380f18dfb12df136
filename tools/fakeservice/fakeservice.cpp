// The test double of the online service as a program, for watching a
// synchronisation by hand:
//   deskvel-fakeservice [--port 8765] [--rooms 8] [--bbid 10001] [--password demo]
//   deskvel-fakeservice --port 0 --database demo/QVbase.db
// then Server=http://127.0.0.1:8765 in the program folder's qvconfig.ini.
// --database serves the establishment of a program folder's database (its
// rooms, rates, users and setup); port 0 takes a free port, and the first
// line printed names the server either way.
#include "DemoData.h"
#include "FakeService.h"
#include "FakeSynchRounds.h"

#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/DbKey.h"
#include "platform/ProgramFolder.h"
#include "platform/StopSignals.h"
#include "records/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the online service on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on."),
                                        QStringLiteral("N"), QStringLiteral("8765"));
    const QCommandLineOption roomsOption(QStringLiteral("rooms"), QStringLiteral("Rooms of the establishment."),
                                         QStringLiteral("N"), QStringLiteral("8"));
    const QCommandLineOption bbidOption(QStringLiteral("bbid"), QStringLiteral("Establishment id (BBID)."),
                                        QStringLiteral("ID"), QStringLiteral("10001"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Account password."),
                                            QStringLiteral("TEXT"), QStringLiteral("demo"));
    const QCommandLineOption databaseOption(
        QStringLiteral("database"),
        QStringLiteral("Serve the establishment of this database file (its key as the program reads it: "
                       "DESKVEL_DB_KEY or qvdbkey beside the file)."),
        QStringLiteral("FILE"));
    parser.addOptions({portOption, roomsOption, bbidOption, passwordOption, databaseOption});
    parser.process(app);

    // Made only when a database is made for the purpose, and gone with it.
    std::optional<QTemporaryDir> dir;
    std::unique_ptr<Database> db;
    try {
        if (parser.isSet(databaseOption)) {
            const QFileInfo file(parser.value(databaseOption));
            if (!file.isFile()) {
                std::fprintf(stderr, "No database file %s\n", qPrintable(file.filePath()));
                return 1;
            }
            ProgramFolder::set(file.absolutePath());
            db = Database::open(file.absoluteFilePath(), DbKey::get());
        } else {
            // The establishment's setup comes from a demo database made for the purpose.
            dir.emplace(QDir::temp().filePath(QStringLiteral("deskvel-fakeservice-XXXXXX")));
            db = Schema::createDelivered(dir->filePath(QStringLiteral("service.db")), QByteArray());
            DemoOptions options;
            options.rooms = parser.value(roomsOption).toInt();
            options.bbid = qint16(parser.value(bbidOption).toInt());
            options.users = true;
            options.years = 0;
            fillDemoDatabase(db, options);
            db->execute(QStringLiteral("update bbsetup set password = ?"), {parser.value(passwordOption)});
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }

    FakeService service;
    service.loadSetupFrom(*db);
    // Answers "pcsynch" rounds: takes uploads under its own keys, acknowledges them.
    FakeSynchRounds rounds(service);
    db.reset();
    if (!service.listen(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    QObject::connect(&service, &FakeService::requestReceived, [](const FakeService::Request& r) {
        // The password stays out of the output.
        std::printf("%s %s a=%s bbid=%s (%lld bytes)\n", qPrintable(r.method), qPrintable(r.path),
                    qPrintable(r.action()), qPrintable(r.query.value(QStringLiteral("bbid"))),
                    static_cast<long long>(r.mydata.size()));
        std::fflush(stdout);
    });
    // Stopped as scripts/run.sh stops it (SIGTERM) or by Ctrl+C, it ends
    // through the event loop, so that its temporary folder goes: listening
    // for that before it says it serves, since a stop may follow at once.
    const StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &app, &QCoreApplication::quit);
    if (parser.isSet(databaseOption))
        std::printf("Quorvel test service on %s: BBID %d, serving %s\n", qPrintable(service.server()), service.bbid,
                    qPrintable(parser.value(databaseOption)));
    else
        std::printf("Quorvel test service on %s: BBID %d, password \"%s\", users Reception/desk and Manager/manager\n",
                    qPrintable(service.server()), service.bbid, qPrintable(parser.value(passwordOption)));
    std::fflush(stdout);
    return app.exec();
}
