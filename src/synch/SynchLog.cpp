#include "synch/SynchLog.h"

#include "platform/Clock.h"
#include "platform/PlainFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QRegularExpression>

namespace SynchLog {

void append(const QString& folder, qint32 bbid, const QString& rest)
{
    QString line = Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" (") +
                   QString::number(bbid) + rest;
    // The paragraphs of a message box become one line.
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    line.replace(breaks, QStringLiteral(" "));
    // The log folder may be shared: a name planted there is never written
    // through. A log that cannot be written must not stop the run: the
    // failure stays reported by its result.
    PlainFile::append(QDir(folder).filePath(QStringLiteral("synch.err")), (line + QStringLiteral("\r\n")).toUtf8());
}

void failure(qint32 bbid, const QString& text)
{
    append(ProgramFolder::path(), bbid, QLatin1Char(')') + text);
}

} // namespace SynchLog
