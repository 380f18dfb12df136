// Writes the empty database delivered with the program.
#include "records/Schema.h"
#include "platform/DbError.h"
#include "platform/FileWrite.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    // As the program: what is made here is not open to other accounts.
    FileWrite::keepFromOthers();
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: deskvel-makedb FILE\n");
        return 2;
    }
    try {
        // An installation with a database password makes its copy with that key.
        Schema::createDelivered(QString::fromLocal8Bit(argv[1]), qgetenv("DESKVEL_DB_KEY"));
    } catch (const DbError& e) {
        std::fprintf(stderr, "deskvel-makedb: %s\n", e.what());
        return 1;
    }
    return 0;
}
