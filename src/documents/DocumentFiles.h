#pragma once

#include "platform/FileWrite.h"

#include <QDate>
#include <QString>

class AppContext;
class Recordset;
class BBSetup;
class DocxTemplate;

// Where documents come from and go: the template folder, the templates the
// program ships, the folder of letters, and handing a finished file to the
// desktop. Shared by the account documents, the letters, the summary and the
// template menu.
namespace DocumentFiles
{

// The establishment as its documents head it, from its setup: the name, the
// address on one line, the phone, cell, e-mail and web site that it has, the
// VAT number (empty when not registered) and the banking details.
struct Letterhead {
    QString name;
    QString address;
    QString contact;
    QString vatNo;
    QString banking;
};
Letterhead letterhead(const BBSetup& setup);

// A letter's pieces wrapped in a bookmark "If" followed by the name of the
// value they label ("IfMadeByCell" around "Cell " and MadeByCell) are left
// out when that value is empty, so no bare label is printed.
void leaveOutEmptyPieces(DocxTemplate& document);

// The configured template folder (the program folder when none is set),
// without a trailing separator.
QString templateDir();
// A template of database dbNumber: base + number (none for 0) + extension.
QString templatePath(const QString& base, int dbNumber, const QString& extension);
// Puts the shipped template of that base name, in the current language, at
// path when nothing is there; true when a file (or a folder, which then
// reads as no template) is there afterwards. False with failure set when the
// copy could not be written; false with failure untouched when there is
// nothing to copy or no folder to copy it into, or when what is there is
// neither a file nor a folder (a pipe).
bool ensureTemplate(const QString& path, const QString& base, const QString& extension,
                    WriteFailure* failure = nullptr);

// The folder that produced letters are saved in; created when missing. Empty
// when it cannot be made, with failure saying why.
QString lettersDir(WriteFailure* failure = nullptr);
// A file name in the letters folder: base and extension, with " (2)",
// " (3)" ... added while a file of that name is open in another program.
// Empty when the folder cannot be made, with failure saying why.
QString newLetterPath(const QString& base, const QString& extension, WriteFailure* failure = nullptr);

// True when an office program holds the file open (its lock file is beside it).
bool isOpenElsewhere(const QString& path);

// Opens the saved document with the desktop's program for it; says where
// the file is saved when no program starts (false) or the one started gives
// up (later).
bool showDocument(const QString& path);

// The database-number suffix: "" for database 0, else the number.
QString suffix(int dbNumber);

// A date in a document, with the day and month names of the program's language.
QString formatDate(const QDate& date, const QString& format);
// A double as plain text: "2", "1.5" (the locale's decimal sign, no grouping).
QString plainNumber(double value);

// "2 Adults, 1 Child" from the noadults, child1 and child2 columns of the
// current row of rs; a count that cannot be read as one (70000 included) is
// refused with the damaged-value message naming it, never printed wrapped.
QString partyOf(const Recordset& rs);

} // namespace DocumentFiles
