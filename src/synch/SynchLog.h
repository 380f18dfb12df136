#pragma once

#include <QString>

// synch.err: where an unattended synchronisation writes what went wrong, one
// line per report: "dd/MM/yyyy HH:mm (BBID", then the rest, then CR LF.
namespace SynchLog {

// rest starts right after the establishment id: with ")" for a failure text,
// or the time-out's own text, which holds the parenthesis. The file in folder
// is created when missing; line breaks in rest become one blank. Something
// else planted under its name (a link, a pipe) is left unwritten.
void append(const QString& folder, qint32 bbid, const QString& rest);
// A failure: ")" and the text, in the program folder.
void failure(qint32 bbid, const QString& text);

} // namespace SynchLog
