/*
 * Records cells, column widths and page settings in memory, then writes them as one worksheet when
 * save() runs. Each setter stores a cell in a map keyed by (row, column). A later call for the
 * same cell replaces all of it, format included. save() builds a libxlsxwriter workbook under a
 * ".part" name beside the target and renames it into place. Equal formats share one library
 * format, created on first use during that save.
 */
#include "platform/NewWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace
{

// Gives null for the all-default format, so the cell keeps its column's or the sheet's look.
// Otherwise it gives the format already made for an equal Format (the map compares with
// operator<), or makes, records and returns a new one.
lxw_format* formatOf(lxw_workbook* book, std::map<NewWorkbook::Format, lxw_format*>& made, const NewWorkbook::Format& f)
{
    if (f == NewWorkbook::Format{})
        return nullptr;
    if (const auto it = made.find(f); it != made.end())
        return it->second;
    lxw_format* format = workbook_add_format(book);
    if (f.bold)
        format_set_bold(format);
    if (f.fontSize > 0)
        format_set_font_size(format, f.fontSize);
    switch (f.align) {
    case NewWorkbook::Align::Left:
        format_set_align(format, LXW_ALIGN_LEFT);
        break;
    case NewWorkbook::Align::Center:
        format_set_align(format, LXW_ALIGN_CENTER);
        break;
    case NewWorkbook::Align::Right:
        format_set_align(format, LXW_ALIGN_RIGHT);
        break;
    case NewWorkbook::Align::General:
        break;
    }
    // Built-in number format 14 is the reader's short date. It takes precedence, so a numFormat
    // set alongside shortDate is ignored.
    if (f.shortDate)
        format_set_num_format_index(format, 14);
    else if (!f.numFormat.isEmpty())
        format_set_num_format(format, f.numFormat.toUtf8().constData());
    if (f.topThin)
        format_set_top(format, LXW_BORDER_THIN);
    if (f.bottomDouble)
        format_set_bottom(format, LXW_BORDER_DOUBLE);
    made.emplace(f, format);
    return format;
}

} // namespace

void NewWorkbook::setText(int row, int col, const QString& text, const Format& format)
{
    // Row and column stay 1-based here; save() turns them 0-based.
    m_cells[{row, col}] = Cell{Kind::Text, text, 0, {}, format};
}

void NewWorkbook::setNumber(int row, int col, double value, const Format& format)
{
    m_cells[{row, col}] = Cell{Kind::Number, {}, value, {}, format};
}

void NewWorkbook::setDate(int row, int col, const QDate& date, Format format)
{
    // Without a number format of its own, a date cell would show as a bare serial number, so the
    // short date form is chosen. A caller's numFormat is kept instead.
    if (format.numFormat.isEmpty())
        format.shortDate = true;
    m_cells[{row, col}] = Cell{Kind::Date, {}, 0, date, format};
}

void NewWorkbook::setFormula(int row, int col, const QString& formula, double result, const Format& format)
{
    m_cells[{row, col}] = Cell{Kind::Formula, formula, result, {}, format};
}

void NewWorkbook::setColumns(int firstCol, int lastCol, double width, const Format& format)
{
    m_columns.push_back({firstCol, lastCol, width, format});
}

bool NewWorkbook::save(const QString& path)
{
    // Cleared first, so errorText() speaks only of the latest save.
    m_error.clear();
    // Written beside the target and renamed over it, so a failed write leaves no half file.
    const QString temporary = path + QStringLiteral(".part");
    lxw_workbook* book = workbook_new(QFile::encodeName(temporary).constData());
    if (!book) {
        m_error = QStringLiteral("The workbook could not be started.");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    std::map<Format, lxw_format*> made;
    // Columns go first; column 1 becomes library index 0, so setColumns(1, 3, ...) covers indices
    // 0 to 2.
    for (const Columns& c : m_columns)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c.first - 1), static_cast<lxw_col_t>(c.last - 1), c.width,
                             formatOf(book, made, c.format));
    // The map's pair ordering visits cells row by row, columns ascending within a row.
    for (const auto& [at, cell] : m_cells) {
        const auto row = static_cast<lxw_row_t>(at.first - 1);
        const auto col = static_cast<lxw_col_t>(at.second - 1);
        lxw_format* format = formatOf(book, made, cell.format);
        switch (cell.kind) {
        case Kind::Text:
            worksheet_write_string(sheet, row, col, cell.text.toUtf8().constData(), format);
            break;
        case Kind::Number:
            worksheet_write_number(sheet, row, col, cell.number, format);
            break;
        case Kind::Date: {
            // Midnight, so the cell holds the whole day's serial with no time part.
            lxw_datetime when{cell.date.year(),
                              static_cast<uint8_t>(cell.date.month()),
                              static_cast<uint8_t>(cell.date.day()),
                              0,
                              0,
                              0};
            worksheet_write_datetime(sheet, row, col, &when, format);
            break;
        }
        case Kind::Formula:
            // The stored result is cached with the formula, for readers that do not recalculate.
            worksheet_write_formula_num(sheet, row, col, cell.text.toUtf8().constData(), format, cell.number);
            break;
        }
    }
    if (m_landscape)
        worksheet_set_landscape(sheet);
    // Both counts zero leaves the sheet's page scaling untouched.
    if (m_fitWide > 0 || m_fitTall > 0)
        worksheet_fit_to_pages(sheet, static_cast<uint16_t>(m_fitWide), static_cast<uint16_t>(m_fitTall));
    // The first and last cell are the same, so exactly one cell is selected.
    if (m_selected)
        worksheet_set_selection(
            sheet, static_cast<lxw_row_t>(m_selected->first - 1), static_cast<lxw_col_t>(m_selected->second - 1),
            static_cast<lxw_row_t>(m_selected->first - 1), static_cast<lxw_col_t>(m_selected->second - 1));
    // Closing is what writes the file; on failure the partial ".part" file is removed.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        m_error = QString::fromUtf8(lxw_strerror(result));
        QFile::remove(temporary);
        return false;
    }
    // QFile::rename does not replace an existing file, so the old one is removed first. If that
    // fails, for example while another program holds the file, the save reports the file in use.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        m_error = QStringLiteral("The file is in use.");
        QFile::remove(temporary);
        return false;
    }
    if (!QFile::rename(temporary, path)) {
        m_error = QStringLiteral("The file could not be renamed into place.");
        QFile::remove(temporary);
        return false;
    }
    return true;
}
