#pragma once

#include "platform/DbError.h"
#include "platform/FileWrite.h"

#include <QString>
#include <optional>

// The one wording of the failures the platform reports by their cause, in
// the chosen language: a file the program could not write for the person, and
// a failure of the database file. The cause comes first, in words the person
// can act on; the system's own text follows for the log and support.

// "Could not create <path>." and why: no space left on the disk, a read-only
// disk or folder, no permission, a folder removed or out of reach, a file to
// copy that cannot be read, or the system's own reason.
QString writeFailureText(const WriteFailure& failure);

// The cause of a database failure as one sentence (the disk is full; the file
// is read-only, or was moved or removed; another PC held it locked too long;
// the disk failed; it cannot be opened; it is damaged; a stored value cannot
// be read, followed by where it sits when known), then whatWasNotDone
// when given, then the technical detail (the engine's words and the
// statement) on a line of its own.
QString dbFailureText(const DbError& error, const QString& whatWasNotDone = {});

// Why a template could not be opened, in the chosen language: a link not
// followed (the template's own, or a folder's on its way: linkRefused, which
// says which link and who could change it), a template this login may not
// read (readDenied: the file, or a folder on its way, closed to it), else one
// that cannot be read as kind (damaged, not a workbook or not a Word
// document, a folder of that name); the reader's own words (detail) as the
// technical detail.
enum class TemplateKind { Workbook, WordDocument };
QString templateFailureText(const QString& path, TemplateKind kind, const std::optional<WriteFailure>& linkRefused,
                            bool readDenied, const QString& detail);

// What the one error handler says was not done: the action stopped, and
// whatever it had begun to change was undone.
QString actionStoppedText();

// "Technical detail: " and text, for the end of a message.
QString technicalDetail(const QString& text);

// text for a box that shows at most limit characters of what it is given (the
// service's words): a text that ends in a technical detail keeps its own words
// whole and is cut only in the detail; any other is cut at limit.
QString shortenedForBox(const QString& text, qsizetype limit);
