#pragma once

#include "platform/FileWrite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// A program this one started and holds on to, so that it can later end that
// very process and nothing else (never one found by its window title or name).
// Letting go of the object leaves the program running.
class ChildProcess
{
public:
    virtual ~ChildProcess() = default;
    virtual bool running() = 0;
    // Ends the process and waits for it; silent when it has already gone.
    virtual void terminate() = 0;

    // Starts program with its arguments, each passed as it stands (no shell);
    // nullptr when it could not be started.
    static std::unique_ptr<ChildProcess> start(const QString& program, const QStringList& arguments);
    // Starts exactly these bytes, which the caller has checked: they are
    // written as name into this user's own scratch folder
    // (FileWrite::scratchFolder: nobody else may enter it, whichever desk
    // login shares the program folder), and just before the start the folder
    // and the copy are checked again: this user's, never a link, writable by
    // nobody else, the copy holding these very bytes. nullptr when the copy
    // cannot be written (failure says why), or a check or the start fails.
    static std::unique_ptr<ChildProcess> startCopy(const QByteArray& program, const QString& name,
                                                   const QStringList& arguments,
                                                   std::optional<WriteFailure>& failure);

    // Tests replace the start to see what would be started (nullptr puts the real one back).
    using Starter = std::function<std::unique_ptr<ChildProcess>(const QString&, const QStringList&)>;
    static void setStarter(Starter starter);
};
