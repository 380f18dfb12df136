#include "platform/XlsxWriter.h"

#include "platform/Sheet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <memory>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr lxw_row_t rowIndex(qint32 row)
{
    return static_cast<lxw_row_t>(row - 1);
}

constexpr lxw_col_t colIndex(int col)
{
    return static_cast<lxw_col_t>(col - 1);
}

// One workbook format per distinct style, made on first use.
class Formats {
public:
    explicit Formats(lxw_workbook* wb) : m_wb(wb) {}

    lxw_format* get(const CellStyle& s, bool isDate, bool hasTime, bool totalRule = false)
    {
        if (s.empty() && !isDate && !totalRule)
            return nullptr;
        // A date without a number format of its own shows in the reader's date form.
        if (isDate && !s.numFormat) {
            CellStyle key = s;
            key.numFormat = hasTime ? NumFormat::dateTime : NumFormat::date;
            return find(key, totalRule);
        }
        return find(s, totalRule);
    }

private:
    lxw_format* find(const CellStyle& key, bool totalRule)
    {
        // A report has a handful of distinct formats: a short list is the quickest lookup.
        for (const Made& m : m_formats)
            if (m.totalRule == totalRule && m.style == key)
                return m.format;
        lxw_format* f = workbook_add_format(m_wb);
        if (key.bold.value_or(false))
            format_set_bold(f);
        if (key.fontSize)
            format_set_font_size(f, *key.fontSize);
        switch (key.align.value_or(HAlign::General)) {
        case HAlign::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case HAlign::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case HAlign::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        case HAlign::General:
            break;
        }
        if (key.numFormat) {
            if (*key.numFormat == NumFormat::date)
                format_set_num_format_index(f, 14);
            else if (*key.numFormat == NumFormat::dateTime)
                format_set_num_format_index(f, 22);
            else
                format_set_num_format(f, key.numFormat->toUtf8().constData());
        }
        if (key.border.value_or(false))
            format_set_border(f, LXW_BORDER_THIN);
        if (totalRule) {
            format_set_top(f, LXW_BORDER_THIN);
            format_set_bottom(f, LXW_BORDER_DOUBLE);
        }
        m_formats.push_back({key, totalRule, f});
        return f;
    }

    lxw_workbook* m_wb;
    struct Made {
        CellStyle style;
        bool totalRule;
        lxw_format* format;
    };
    std::vector<Made> m_formats;
};

// The UTF-8 of a cell's text as the library takes it, made in one buffer
// kept for every cell of the sheet: most texts of a report are plain ASCII.
class Utf8Text {
public:
    const char* of(const QString& text)
    {
        const auto size = static_cast<size_t>(text.size());
        if (m_ascii.size() < size + 1)
            m_ascii.resize(size + 1);
        const QChar* in = text.constData();
        for (size_t i = 0; i < size; ++i) {
            const char16_t unit = in[i].unicode();
            if (unit >= 0x80) {
                m_other = text.toUtf8();
                return m_other.constData();
            }
            m_ascii[i] = static_cast<char>(unit);
        }
        m_ascii[size] = '\0';
        return m_ascii.data();
    }

private:
    std::vector<char> m_ascii;
    QByteArray m_other;
};

struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const
    {
        if (wb)
            workbook_close(wb);
    }
};

} // namespace

namespace XlsxWriter {

double dateSerial(const QDateTime& value)
{
    return Sheet::toSerial(value.date(), value.time());
}

bool write(const Sheet& sheet, const QString& path, WriteFailure* failure)
{
    const QFileInfo target(path);
    return write(sheet, FileWrite::Folder(target.path()), target.fileName(), failure);
}

bool write(const Sheet& sheet, const FileWrite::Folder& folder, const QString& name, WriteFailure* failure)
{
    QString error;
    const QByteArray bytes = workbook(sheet, &error);
    std::optional<WriteFailure> failed =
        bytes.isEmpty() ? WriteFailure{folder.filePath(name), WriteCause::Other, error} : folder.replace(name, bytes);
    if (failed && failure)
        *failure = *failed;
    return !failed;
}

QByteArray workbook(const Sheet& sheet, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    if (sheet.overflowed())
        return fail(QStringLiteral("The report has more rows than a sheet holds."));

    // The library writes to a path: the workbook is made in memory, in a file
    // that no folder holds, so the disk sees it only when it is whole.
    const int fd = ::memfd_create("workbook", MFD_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    const std::unique_ptr<int, void (*)(int*)> closeFd(new int(fd), [](int* f) {
        ::close(*f);
        delete f;
    });
    const QByteArray file = "/proc/self/fd/" + QByteArray::number(fd);
    // Its scratch files are nameless once open.
    QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.tmpdir = tmp.data();
    // Merged ranges in the order of their first rows, each put in as its row
    // comes. A sheet whose merges each lie in one row is written row by row,
    // each row handed to the file as the next one begins and its texts kept
    // in the cells: no table of all the cells and texts is built up first, so
    // the workbook is made in far less time and memory, and it reads the same.
    std::vector<const CellRange*> merges;
    merges.reserve(sheet.merges().size());
    for (const CellRange& m : sheet.merges())
        merges.push_back(&m);
    std::stable_sort(merges.begin(), merges.end(),
                     [](const CellRange* a, const CellRange* b) { return a->firstRow < b->firstRow; });
    options.constant_memory =
        std::all_of(merges.begin(), merges.end(), [](const CellRange* m) { return m->firstRow == m->lastRow; });
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new_opt(file.constData(), &options));
    if (!wb)
        return fail(QStringLiteral("Could not create the workbook."));
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), nullptr);
    if (!ws)
        return fail(QStringLiteral("Could not add a worksheet."));
    Formats formats(wb.get());
    Utf8Text utf8;

    const auto& widths = sheet.columnWidths();
    const auto& colStyles = sheet.columnStyles();
    const size_t cols = std::max(widths.size(), colStyles.size());
    for (size_t i = 0; i < cols; ++i) {
        const std::optional<double> w = i < widths.size() ? widths[i] : std::nullopt;
        const CellStyle s = i < colStyles.size() ? colStyles[i] : CellStyle{};
        if (!w && s.empty())
            continue;
        worksheet_set_column(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), w.value_or(LXW_DEF_COL_WIDTH),
                             formats.get(s, false, false));
    }

    // The sheet's settings before its rows: written row by row, the library
    // takes no range above the row it has reached.
    if (const auto& f = sheet.autoFilter())
        worksheet_autofilter(ws, rowIndex(f->firstRow), colIndex(f->firstCol), rowIndex(f->lastRow),
                             colIndex(f->lastCol));
    const CellRange& sel = sheet.selection();
    worksheet_set_selection(ws, rowIndex(sel.firstRow), colIndex(sel.firstCol), rowIndex(sel.lastRow),
                            colIndex(sel.lastCol));
    if (sheet.landscape())
        worksheet_set_landscape(ws);
    if (sheet.fitWide() > 0 || sheet.fitTall() > 0)
        worksheet_fit_to_pages(ws, static_cast<uint16_t>(sheet.fitWide()), static_cast<uint16_t>(sheet.fitTall()));

    // A merge lays its first cell's format over the range; the cells of its
    // row written after it keep their own.
    auto nextMerge = merges.cbegin();
    auto mergeUpTo = [&](qint32 row) {
        for (; nextMerge != merges.cend() && (*nextMerge)->firstRow <= row; ++nextMerge) {
            const CellRange& m = **nextMerge;
            worksheet_merge_range(ws, rowIndex(m.firstRow), colIndex(m.firstCol), rowIndex(m.lastRow),
                                  colIndex(m.lastCol), "",
                                  formats.get(sheet.effectiveStyle(m.firstRow, m.firstCol), false, false));
        }
    };

    lxw_error rc = LXW_NO_ERROR;
    const qint32 rows = sheet.rowCount();
    for (qint32 r = 1; r <= rows && rc == LXW_NO_ERROR; ++r) {
        mergeUpTo(r);
        for (int c = 1;; ++c) {
            const SheetCell* cell = sheet.cell(r, c);
            if (!cell)
                break;
            const lxw_row_t row = rowIndex(r);
            const lxw_col_t col = colIndex(c);
            const CellStyle& own = cell->style;
            const CellStyle* column = static_cast<size_t>(c) <= colStyles.size() ? &colStyles[static_cast<size_t>(c) - 1]
                                                                                  : nullptr;
            CellStyle merged;
            const CellStyle* styleRef = &own;
            if (column && !column->empty()) {
                merged = sheet.effectiveStyle(r, c);
                styleRef = &merged;
            }
            const CellStyle& style = *styleRef;
            const bool rule = sheet.hasTotalRule(r, c);
            switch (cell->kind) {
            case CellKind::Blank:
                if (lxw_format* f = formats.get(style, false, false, rule))
                    rc = worksheet_write_blank(ws, row, col, f);
                break;
            case CellKind::Text:
                rc = worksheet_write_string(ws, row, col, utf8.of(cell->text), formats.get(style, false, false, rule));
                break;
            case CellKind::Number:
                rc = worksheet_write_number(ws, row, col, cell->number, formats.get(style, false, false, rule));
                break;
            case CellKind::Date:
                rc = worksheet_write_number(ws, row, col, cell->number,
                                            formats.get(style, true, cell->hasTime(), rule));
                break;
            case CellKind::Formula:
                rc = worksheet_write_formula_num(ws, row, col, utf8.of(cell->text), formats.get(style, false, false, rule),
                                                 cell->number);
                break;
            }
            if (rc != LXW_NO_ERROR)
                break;
        }
    }
    if (rc != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(rc)));
    mergeUpTo(Sheet::maxRows);

    rc = workbook_close(wb.release());
    if (rc != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(rc)));
    struct stat made{};
    if (::fstat(fd, &made) != 0 || made.st_size <= 0)
        return fail(QStringLiteral("The workbook came out empty."));
    QByteArray bytes(static_cast<qsizetype>(made.st_size), Qt::Uninitialized);
    if (::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0) != made.st_size)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return bytes;
}

} // namespace XlsxWriter
