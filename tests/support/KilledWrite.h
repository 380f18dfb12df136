#pragma once

#include <QByteArray>
#include <QString>

// What a writer killed between writing the new content of target and renaming
// it into place leaves (FileWrite): its temporary file beside target, holding
// bytes, with no lock on it any more. Answers that file's path.
QString leaveKilledWrite(const QString& target, const QByteArray& bytes);
