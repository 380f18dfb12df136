#pragma once

// The large demo diary every benchmark runs on: the options --rooms, --years
// and --repeat, a temporary program folder, and the database made once.

#include "DemoData.h"
#include "platform/DbKey.h"
#include "platform/ProgramFolder.h"
#include "records/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

struct LargeDiary {
    QTemporaryDir dir;
    DemoOptions options;
    int repeat = 1;
    QString path;
    QByteArray key;

    // Reads the shared options (the repeat count at least minRepeat) and sets
    // the temporary folder as the program folder.
    void readOptions(QCoreApplication& app, const QString& repeatHelp, int defaultRepeat, int minRepeat = 1)
    {
        QCommandLineParser p;
        p.addHelpOption();
        p.addOption({QStringLiteral("rooms"), QStringLiteral("Number of rooms."), QStringLiteral("N"),
                     QStringLiteral("60")});
        p.addOption({QStringLiteral("years"), QStringLiteral("Years of bookings."), QStringLiteral("Y"),
                     QStringLiteral("10")});
        p.addOption({QStringLiteral("repeat"), repeatHelp, QStringLiteral("R"), QString::number(defaultRepeat)});
        p.process(app);
        ProgramFolder::set(dir.path());
        options.rooms = std::max(1, p.value(QStringLiteral("rooms")).toInt());
        options.years = std::max(1, p.value(QStringLiteral("years")).toInt());
        repeat = std::max(minRepeat, p.value(QStringLiteral("repeat")).toInt());
        path = dir.filePath(QStringLiteral("bench.db"));
        key = DbKey::get();
    }

    // Makes and fills the database, and says what it holds.
    DemoCounts make() const
    {
        auto db = Schema::createDelivered(path, key);
        const DemoCounts c = fillDemoDatabase(db, options);
        std::printf("diary: %d rooms, %d years, %d bookings, %d room nights%s\n", c.rooms, options.years, c.bookings,
                    c.nights, key.isEmpty() ? "" : " (encrypted)");
        return c;
    }
};
