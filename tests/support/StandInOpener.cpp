/*
 * For one scope, hands the opening of local files to a given program by clearing the URL opener
 * and setting a local opener. It also writes a shell script that marks that it ran and then exits
 * with status 3.
 */
#include "support/StandInOpener.h"

#include "platform/Shell.h"

#include <QDir>
#include <QFile>

StandInOpener::StandInOpener(const QString& program)
{
    Shell::setUrlOpener(nullptr);
    Shell::setLocalOpener(program);
}

StandInOpener::~StandInOpener()
{
    Shell::setLocalOpener(QString());
}

QString StandInOpener::givingUp(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("no-viewer"));
    QFile script(path);
    if (script.open(QIODevice::WriteOnly)) {
        script.write("#!/bin/sh\ntouch \"$0.ran\"\nexit 3\n");
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return path;
}
