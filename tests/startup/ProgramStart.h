#pragma once

#include "support/TestFolder.h"
#include "FakeService.h"

#include <QProcess>
#include <QStringList>

// Settings that start the program on database with service, which never
// answers the setup download: the program waits there once its start (the
// database opened, the backup made) is over.
inline void configureWaiting(const TestFolder& folder, FakeService& service, const QString& database)
{
    service.script(QStringLiteral("s"), FakeService::Reply::hanging());
    folder.writeConfig({QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server(),
                        QStringLiteral("Database=") + database});
}

// The program itself, started on folder, offscreen, with its own
// single-instance lock and scratch files apart from a program running on this PC.
inline void startProgram(QProcess& program, const TestFolder& folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), folder.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(DESKVEL_PROGRAM), {QStringLiteral("--home"), folder.path()});
}
