#pragma once

#include "platform/Sheet.h"

#include <QString>
#include <optional>

// Reads the first worksheet of an .xlsx workbook back into a sheet: cell
// values, the full format of every cell (as its own style), column widths,
// merges, the filter range, the selection and the page set-up. Text cells come
// back as text, numbers under a date format as dates, formulas with their
// stored result. The package is read by OoxmlPackage, like the templates.
namespace XlsxReader {

// nullopt with a reason in error when the file is not a readable workbook.
std::optional<Sheet> read(const QString& path, QString* error = nullptr);

} // namespace XlsxReader
