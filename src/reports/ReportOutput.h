#pragma once

#include "platform/FileWrite.h"

#include <QString>
#include <functional>

class ReportText;
class Sheet;

// Where a finished report goes. Normally a new workbook in the private report
// folder of the program folder, opened with the desktop's spreadsheet
// program; when the report has more rows than a sheet holds, or when the
// setting ReportsToClipboard=Y asks for it, the report's text goes on the
// clipboard and the person is told. A workbook that no program shows (none
// starts, or the one started gives up) is kept, and the person is told where
// it is and finds the text on the clipboard as well. A workbook that cannot
// be written (no space, a read-only folder...) is told with its cause, and
// nothing of it is left behind.
namespace ReportOutput {

enum class Result { Workbook, Clipboard, WorkbookAndClipboard, NotWritten };

using SheetWriter = std::function<void(Sheet&)>;
using TextWriter = std::function<void(ReportText&)>;

// Builds the sheet or the text and hands it over (a workbook handed to a
// viewer keeps its text ready for a viewer that gives up); the hourglass is
// off afterwards. name is the start of the file name.
Result deliver(const QString& name, const SheetWriter& writeSheet, const TextWriter& writeText);

// The clipboard hand-over of a finished text with the usual message.
void reportToClipboard(const ReportText& text);

// True when qvconfig.ini says ReportsToClipboard=Y.
bool clipboardForced();

// The folder of report workbooks, "reports" in the program folder, opened
// (FileWrite::Folder) and made when missing; its failure says why it cannot be.
FileWrite::Folder folder();
// Workbooks older than this many days are removed when the next one is
// written, but only those that still hold what this program wrote.
inline constexpr int keepDays = 7;

// The path of the workbook written last (empty before the first).
QString lastWorkbook();

} // namespace ReportOutput
