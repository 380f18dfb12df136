#pragma once

#include <QString>
#include <optional>

class OoxmlPackage;

// Where a workbook keeps its first worksheet and what that sheet reads from,
// found through the package's relationships the way a spreadsheet program
// finds them (the part names differ between programs).
struct WorkbookParts {
    QString workbook;
    QString workbookRels;
    QString sheet;
    QString sheetName;
    QString styles;         // empty when the workbook has none
    QString sharedStrings;  // empty when the workbook has none

    // nullopt, with the reason in error, when the package holds no workbook
    // or the workbook no first worksheet.
    static std::optional<WorkbookParts> find(OoxmlPackage& package, QString* error = nullptr);
};
