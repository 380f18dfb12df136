// Makes a demo program folder: deskvel-demo --out DIR [--rooms N] [--years Y] [--seed S] [--no-users]
#include "DemoData.h"
#include "platform/FileWrite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    // As the program: what is made here is not open to other accounts.
    FileWrite::keepFromOthers();
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("out"), QStringLiteral("Program folder to create."), QStringLiteral("DIR")});
    addDemoOptions(p, 8, 1);
    p.addOption({QStringLiteral("no-users"), QStringLiteral("No desk users: the program starts without a log-in.")});
    p.process(app);
    if (!p.isSet(QStringLiteral("out"))) {
        std::fprintf(stderr, "deskvel-demo: --out DIR is required\n");
        return 2;
    }
    DemoOptions o;
    readDemoOptions(p, o);
    o.users = !p.isSet(QStringLiteral("no-users"));
    try {
        const DemoCounts c = makeDemoFolder(p.value(QStringLiteral("out")), o);
        std::printf("%d rooms, %d clients, %d bookings, %d room nights, %d accounts, %d invoices, %d payments, "
                    "%d extras, %d cancelled\n",
                    c.rooms, c.clients, c.bookings, c.nights, c.accounts, c.invoices, c.payments, c.extras,
                    c.cancelled);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "deskvel-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
