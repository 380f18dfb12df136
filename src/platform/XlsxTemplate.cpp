/*
 * Edits an existing workbook package in place, through the XML of its parts, and saves it as a new
 * file. open loads the package and finds the parts once. Every later call reaches the sheet,
 * workbook, styles and shared-strings XML through m_parts, so open must succeed first. Writes go
 * through cellForWrite, which finds or creates the row and cell in address order, while reading
 * calls use findCell, which never creates anything. insertRows renumbers rows and rewrites
 * references on the sheet and in defined names. save drops the calculation chain and marks the
 * workbook for recalculation before writing.
 */
#include "platform/XlsxTemplate.h"

#include "platform/OoxmlNode.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

using pugi::xml_node;
using namespace OoxmlNode;

namespace
{

void removeChildren(xml_node n)
{
    // Every child goes, text nodes included, so the cell loses its old value, formula or inline
    // string before a new one is written.
    while (xml_node c = n.first_child())
        n.remove_child(c);
}

// "AB12" -> column 28, row 12; false when it is no cell reference.
bool parseCell(const QString& ref, int& row, int& col)
{
    // Accepts optional $ marks and one to three letters, so "$AB$12" gives column 28, row 12.
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?(\\d+)$"));
    const auto m = re.match(ref);
    if (!m.hasMatch())
        return false;
    col = 0;
    for (QChar ch : m.captured(1))
        col = col * 26 + (ch.toUpper().unicode() - 'A' + 1);
    row = m.captured(2).toInt();
    return true;
}

QString columnName(int col)
{
    QString name;
    while (col > 0) {
        // Base 26 with no zero digit: col 28 gives rem 1 ('B'), then col 1 gives 'A', so "AB". A
        // col of 0 or less gives the empty name.
        const int rem = (col - 1) % 26;
        name.prepend(QChar(u'A' + rem));
        col = (col - 1) / 26;
    }
    return name;
}

QString sheetQuoted(const QString& sheet)
{
    QString s = sheet;
    // Single quotes inside the name are doubled, so it's becomes 'it''s'.
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// "$B$7" with its row moved when it is at or below at.
QString shiftRef(const QString& ref, int at, int count)
{
    // The column part may be empty, so a row-only end like "$7" also matches. A ref that does not
    // end in digits is returned unchanged.
    static const QRegularExpression re(QStringLiteral("^(\\$?[A-Za-z]*\\$?)(\\d+)$"));
    const auto m = re.match(ref);
    if (!m.hasMatch())
        return ref;
    const int row = m.captured(2).toInt();
    // Example: with at 5 and count 2, "B7" becomes "B9" and "B4" stays.
    return row >= at ? m.captured(1) + QString::number(row + count) : ref;
}

// "A1:B5 C7" (merge references, sqref lists) moved by rows.
QString shiftRanges(const QString& ranges, int at, int count)
{
    // Empty pieces from repeated spaces are dropped, so the output has single spaces between
    // ranges.
    QStringList parts = ranges.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& range : parts) {
        QStringList ends = range.split(QLatin1Char(':'));
        for (QString& e : ends)
            e = shiftRef(e, at, count);
        range = ends.join(QLatin1Char(':'));
    }
    return parts.join(QLatin1Char(' '));
}

int toInt(const QString& text, int fallback)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

XlsxTemplate::XlsxTemplate() = default;
XlsxTemplate::~XlsxTemplate() = default;

bool XlsxTemplate::open(const QString& path)
{
    // State from an earlier open is cleared first, so a failed open leaves no stale parts or
    // cached bold styles.
    m_boldStyles.clear();
    m_parts = {};
    if (!m_package.open(path)) {
        m_error = m_package.errorText();
        return false;
    }
    std::optional<WorkbookParts> parts = WorkbookParts::find(m_package, &m_error);
    if (!parts)
        return false;
    m_parts = *parts;
    // A sheet without sheetData cannot be written, so it fails here rather than at the first
    // write.
    if (!sheetData()) {
        m_error = QStringLiteral("the first worksheet cannot be read");
        return false;
    }
    m_error.clear();
    return true;
}

xml_node XlsxTemplate::sheetData() const
{
    return child(child(m_package.xml(m_parts.sheet), "worksheet"), "sheetData");
}

QString XlsxTemplate::cellName(int row, int col)
{
    return columnName(col) + QString::number(row);
}

std::optional<XlsxTemplate::Cell> XlsxTemplate::namedCell(const QString& name) const
{
    const QString text = definedName(name);
    // Matches "Sheet!$A$1" or "'it''s'!A1", with or without a leading "=". Only the first cell of
    // the reference is taken, so a range gives its top-left cell.
    static const QRegularExpression re(QStringLiteral("^=?(?:'((?:[^']|'')+)'|([^!]+))!(\\$?[A-Za-z]{1,3}\\$?\\d+)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString sheet = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    sheet.replace(QStringLiteral("''"), QStringLiteral("'"));
    // A name that points to another sheet gives nothing, since only the first sheet is handled.
    if (sheet.compare(m_parts.sheetName, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    Cell cell;
    if (!parseCell(m.captured(3), cell.row, cell.col))
        return std::nullopt;
    return cell;
}

QString XlsxTemplate::definedName(const QString& name) const
{
    xml_node names = child(child(m_package.xml(m_parts.workbook), "workbook"), "definedNames");
    QString global;
    for (xml_node n : children(names, "definedName")) {
        if (attr(n, "name").compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A name scoped to sheet 0 wins at once over a global one. Names scoped to other sheets
        // are skipped, and the last global match is kept in case no local one comes.
        if (attr(n, "localSheetId") == QLatin1String("0"))
            return nodeText(n);
        if (!n.attribute("localSheetId"))
            global = nodeText(n);
    }
    return global;
}

void XlsxTemplate::defineSheetName(const QString& name, int firstRow, int firstCol, int lastRow, int lastCol)
{
    xml_node workbook = child(m_package.xml(m_parts.workbook), "workbook");
    xml_node names = child(workbook, "definedNames");
    // When the workbook has no definedNames, it is inserted after the nearest of the elements that
    // precede it in the element order.
    if (!names) {
        xml_node after = child(workbook, "externalReferences");
        if (!after)
            after = child(workbook, "functionGroups");
        if (!after)
            after = child(workbook, "sheets");
        names = workbook.insert_child_after((prefixOf(workbook) + "definedNames").c_str(), after);
    }
    // Example: sheet "Data", rows 2 to 10, columns 1 to 3 give "'Data'!$A$2:$C$10".
    const QString ref = sheetQuoted(m_parts.sheetName) + QLatin1Char('!') + QLatin1Char('$') + columnName(firstCol) +
                        QLatin1Char('$') + QString::number(firstRow) + QStringLiteral(":$") + columnName(lastCol) +
                        QLatin1Char('$') + QString::number(lastRow);
    xml_node target;
    for (xml_node n : children(names, "definedName"))
        if (attr(n, "name").compare(name, Qt::CaseInsensitive) == 0 && attr(n, "localSheetId") == QLatin1String("0"))
            target = n;
    // An existing name of the same name scoped to sheet 0 is overwritten. Otherwise a new one
    // scoped to sheet 0 is added, even when a global name of that name exists.
    if (!target) {
        target = appendChild(names, "definedName");
        setAttr(target, "name", name);
        setAttr(target, "localSheetId", QStringLiteral("0"));
    }
    target.text().set(ref.toUtf8().constData());
}

xml_node XlsxTemplate::findCell(int row, int col) const
{
    for (xml_node r : children(sheetData(), "row")) {
        // Rows are matched by their r attribute. A row without one reads as 0 and never matches.
        if (toInt(attr(r, "r"), 0) != row)
            continue;
        for (xml_node c : children(r, "c")) {
            int cr = 0, cc = 0;
            if (parseCell(attr(c, "r"), cr, cc) && cc == col)
                return c;
        }
        // Once the row is found, the search ends whether or not the column is in it.
        return {};
    }
    return {};
}

int XlsxTemplate::defaultStyle(xml_node rowNode, int col) const
{
    const QString custom = attr(rowNode, "customFormat");
    // A row with its own format (customFormat set) gives its style to new cells. Otherwise the
    // first col range covering the column does, and failing both the style is 0.
    if (rowNode.attribute("s") && (custom == QLatin1String("1") || custom == QLatin1String("true")))
        return toInt(attr(rowNode, "s"), 0);
    xml_node cols = child(child(m_package.xml(m_parts.sheet), "worksheet"), "cols");
    for (xml_node c : children(cols, "col"))
        if (toInt(attr(c, "min"), 0) <= col && col <= toInt(attr(c, "max"), 0))
            return toInt(attr(c, "style"), 0);
    return 0;
}

xml_node XlsxTemplate::cellForWrite(int row, int col)
{
    xml_node data = sheetData();
    xml_node rowNode;
    for (xml_node r : children(data, "row")) {
        const int rr = toInt(attr(r, "r"), 0);
        if (rr == row) {
            rowNode = r;
            break;
        }
        // Rows are kept in ascending order: a missing row goes before the first higher one, or at
        // the end when none is higher.
        if (rr > row) {
            rowNode = data.insert_child_before((prefixOf(data) + "row").c_str(), r);
            break;
        }
    }
    if (!rowNode)
        rowNode = appendChild(data, "row");
    setAttr(rowNode, "r", QString::number(row));
    // spans gives the row's column range and could be stale once a cell is added, so it is
    // dropped.
    rowNode.remove_attribute("spans");

    for (xml_node c : children(rowNode, "c")) {
        int cr = 0, cc = 0;
        if (!parseCell(attr(c, "r"), cr, cc))
            continue;
        if (cc == col)
            return c;
        // Cells are kept in column order too. A new cell goes before the first higher column and
        // takes the row or column default style.
        if (cc > col) {
            xml_node cell = rowNode.insert_child_before((prefixOf(rowNode) + "c").c_str(), c);
            setAttr(cell, "r", cellName(row, col));
            if (const int s = defaultStyle(rowNode, col))
                setAttr(cell, "s", QString::number(s));
            return cell;
        }
    }
    // A cell past all the others still goes before an extLst, which stays last in the row. Without
    // an extLst, insert_child_before gives an empty node and the cell is appended instead.
    xml_node cell = rowNode.insert_child_before((prefixOf(rowNode) + "c").c_str(), child(rowNode, "extLst"));
    if (!cell)
        cell = appendChild(rowNode, "c");
    setAttr(cell, "r", cellName(row, col));
    if (const int s = defaultStyle(rowNode, col))
        setAttr(cell, "s", QString::number(s));
    return cell;
}

void XlsxTemplate::setText(int row, int col, const QString& text)
{
    xml_node c = cellForWrite(row, col);
    removeChildren(c);
    // Text is written as an inline string, so the shared-string table never has to change.
    setAttr(c, "t", QStringLiteral("inlineStr"));
    xml_node t = appendChild(appendChild(c, "is"), "t");
    // xml:space="preserve" keeps leading and trailing spaces.
    t.append_attribute("xml:space") = "preserve";
    t.text().set(XmlText::utf8(text).constData());
}

void XlsxTemplate::setNumber(int row, int col, double value)
{
    // NaN and infinities have no number form in the file, so they are written as their text, such
    // as "nan" or "inf".
    if (!std::isfinite(value)) {
        setText(row, col, QString::number(value));
        return;
    }
    xml_node c = cellForWrite(row, col);
    removeChildren(c);
    c.remove_attribute("t");
    // The shortest form that reads back the same is used, so 0.1 is written as "0.1".
    appendChild(c, "v").text().set(QString::number(value, 'g', QLocale::FloatingPointShortest).toUtf8().constData());
}

void XlsxTemplate::setFormula(int row, int col, const QString& formula)
{
    xml_node c = cellForWrite(row, col);
    removeChildren(c);
    // No cached v is written, so the value appears only after the reader recalculates, which save
    // asks for.
    c.remove_attribute("t");
    QString f = formula;
    if (f.startsWith(QLatin1Char('=')))
        f.remove(0, 1);
    // Formulas are stored without the leading "=".
    appendChild(c, "f").text().set(XmlText::utf8(f).constData());
}

void XlsxTemplate::clear(int row, int col)
{
    // Only an existing cell is cleared. Its element and style stay, so its format survives.
    xml_node c = findCell(row, col);
    if (!c)
        return;
    removeChildren(c);
    c.remove_attribute("t");
}

bool XlsxTemplate::fontIsBold(int style) const
{
    xml_node sheet = child(m_package.xml(m_parts.styles), "styleSheet");
    const auto xfs = children(child(sheet, "cellXfs"), "xf");
    // A style or font id out of range counts as not bold.
    if (style < 0 || style >= static_cast<int>(xfs.size()))
        return false;
    const auto fonts = children(child(sheet, "fonts"), "font");
    const int fontId = toInt(attr(xfs[static_cast<size_t>(style)], "fontId"), 0);
    if (fontId < 0 || fontId >= static_cast<int>(fonts.size()))
        return false;
    xml_node b = child(fonts[static_cast<size_t>(fontId)], "b");
    const QString val = attr(b, "val");
    // A b element means bold unless its val is 0 or false.
    return b && val != QLatin1String("0") && val != QLatin1String("false");
}

int XlsxTemplate::boldVariant(int style, bool bold)
{
    // Nothing is done without a styles part, or when the style already has the wanted weight.
    if (m_parts.styles.isEmpty() || fontIsBold(style) == bold)
        return style;
    // Each style has two cache slots: style 3 uses key 6 for plain and 7 for bold, so repeated
    // calls reuse the variant made the first time.
    const int key = style * 2 + (bold ? 1 : 0);
    if (auto it = m_boldStyles.find(key); it != m_boldStyles.end())
        return it->second;
    xml_node sheet = child(m_package.xml(m_parts.styles), "styleSheet");
    xml_node cellXfs = child(sheet, "cellXfs");
    xml_node fontsNode = child(sheet, "fonts");
    const auto xfs = children(cellXfs, "xf");
    const auto fonts = children(fontsNode, "font");
    if (xfs.empty() || fonts.empty())
        return style;
    // Style and font ids are clamped into range, so an id out of range copies the nearest existing
    // entry.
    xml_node xf = xfs[static_cast<size_t>(std::clamp(style, 0, static_cast<int>(xfs.size()) - 1))];
    const int fontId = std::clamp(toInt(attr(xf, "fontId"), 0), 0, static_cast<int>(fonts.size()) - 1);
    // The font is copied and appended, its b elements are removed, and for bold a new one is put
    // first. The copy's index is the old font count.
    xml_node font = fontsNode.append_copy(fonts[static_cast<size_t>(fontId)]);
    while (xml_node b = child(font, "b"))
        font.remove_child(b);
    if (bold)
        font.prepend_child((prefixOf(font) + "b").c_str());
    // The count attributes are kept equal to the number of entries. The new xf's index is the old
    // xf count, so a table of 12 makes the copy style 12.
    setAttr(fontsNode, "count", QString::number(fonts.size() + 1));
    xml_node newXf = cellXfs.append_copy(xf);
    setAttr(newXf, "fontId", QString::number(fonts.size()));
    setAttr(newXf, "applyFont", QStringLiteral("1"));
    setAttr(cellXfs, "count", QString::number(xfs.size() + 1));
    const int newStyle = static_cast<int>(xfs.size());
    m_boldStyles[key] = newStyle;
    return newStyle;
}

void XlsxTemplate::setBold(int row, int col, bool bold)
{
    xml_node c = cellForWrite(row, col);
    const int style = boldVariant(toInt(attr(c, "s"), 0), bold);
    // Style 0 is the default, so the attribute is removed rather than written as 0.
    if (style)
        setAttr(c, "s", QString::number(style));
    else
        c.remove_attribute("s");
}

bool XlsxTemplate::isBold(int row, int col) const
{
    xml_node c = findCell(row, col);
    // A missing cell is judged by style 0.
    return fontIsBold(c ? toInt(attr(c, "s"), 0) : 0);
}

void XlsxTemplate::setActiveCell(int row, int col)
{
    xml_node worksheet = child(m_package.xml(m_parts.sheet), "worksheet");
    xml_node view = child(child(worksheet, "sheetViews"), "sheetView");
    // A split or frozen view keeps the selections it has.
    if (!view || child(view, "pane"))
        return;
    xml_node selection = child(view, "selection");
    if (!selection)
        selection = appendChild(view, "selection");
    // The active cell and the selected range are set to the same single cell.
    setAttr(selection, "activeCell", cellName(row, col));
    setAttr(selection, "sqref", cellName(row, col));
}

void XlsxTemplate::insertRows(int at, int count)
{
    // Nothing is done for a count of zero or less, or for a row before 1.
    if (count <= 0 || at < 1)
        return;
    xml_node worksheet = child(m_package.xml(m_parts.sheet), "worksheet");
    xml_node data = sheetData();

    // Formulas everywhere on the sheet follow the rows they refer to; their
    // cached results are dropped so the reader computes them afresh.
    xml_node above;
    xml_node firstMoved;
    for (xml_node r : children(data, "row")) {
        const int rr = toInt(attr(r, "r"), 0);
        // The row just above the insertion point is kept as the pattern for the new rows, and the
        // first row at or after it as the place to insert them. This relies on rows being in
        // ascending order, as cellForWrite keeps them.
        if (rr == at - 1)
            above = r;
        if (rr >= at && !firstMoved)
            firstMoved = r;
        if (rr >= at) {
            setAttr(r, "r", QString::number(rr + count));
            r.remove_attribute("spans");
        }
        // Formulas in every row are shifted, not only in the moved rows, since a formula above can
        // refer to rows below.
        for (xml_node c : children(r, "c")) {
            if (rr >= at)
                setAttr(c, "r", shiftRef(attr(c, "r"), at, count));
            if (xml_node f = child(c, "f")) {
                f.text().set(shiftFormula(nodeText(f), at, count, m_parts.sheetName).toUtf8().constData());
                // A shared or array formula's ref range moves with its rows.
                if (f.attribute("ref"))
                    setAttr(f, "ref", shiftRanges(attr(f, "ref"), at, count));
                // The cached result is dropped, so no stale value is left.
                if (xml_node v = child(c, "v"))
                    c.remove_child(v);
            }
        }
    }

    // The new rows take the formatting of the row above, as a spreadsheet
    // program's insert does.
    for (int i = 0; i < count; ++i) {
        // Each new row goes before firstMoved, so they end up in the order at, at+1, and so on.
        // With no row below, they are appended.
        xml_node r = firstMoved ? data.insert_child_before((prefixOf(data) + "row").c_str(), firstMoved)
                                : appendChild(data, "row");
        const int newRow = at + i;
        setAttr(r, "r", QString::number(newRow));
        if (above) {
            // Row style and height are copied. Each styled cell of the row above gets an empty
            // cell with the same style in the new row.
            for (const char* a : {"s", "customFormat", "ht", "customHeight"})
                if (above.attribute(a))
                    setAttr(r, a, attr(above, a));
            for (xml_node c : children(above, "c")) {
                int cr = 0, cc = 0;
                if (!c.attribute("s") || !parseCell(attr(c, "r"), cr, cc))
                    continue;
                xml_node nc = appendChild(r, "c");
                setAttr(nc, "r", cellName(newRow, cc));
                setAttr(nc, "s", attr(c, "s"));
            }
        }
    }

    // Every row-bearing range list on the sheet moves the same way: dimension, merges, conditional
    // formats, validations and hyperlinks.
    if (xml_node dim = child(worksheet, "dimension"))
        setAttr(dim, "ref", shiftRanges(attr(dim, "ref"), at, count));
    for (xml_node m : children(child(worksheet, "mergeCells"), "mergeCell"))
        setAttr(m, "ref", shiftRanges(attr(m, "ref"), at, count));
    for (xml_node cf : children(worksheet, "conditionalFormatting"))
        setAttr(cf, "sqref", shiftRanges(attr(cf, "sqref"), at, count));
    for (xml_node dv : children(child(worksheet, "dataValidations"), "dataValidation"))
        setAttr(dv, "sqref", shiftRanges(attr(dv, "sqref"), at, count));
    for (xml_node h : children(child(worksheet, "hyperlinks"), "hyperlink"))
        setAttr(h, "ref", shiftRanges(attr(h, "ref"), at, count));
    // A row page break keeps its row number in id, and breaks at or after at move down.
    for (xml_node b : children(child(worksheet, "rowBreaks"), "brk")) {
        const int id = toInt(attr(b, "id"), 0);
        if (id >= at)
            setAttr(b, "id", QString::number(id + count));
    }
    xml_node names = child(child(m_package.xml(m_parts.workbook), "workbook"), "definedNames");
    // References in defined names move too, those to this sheet and those without a sheet prefix.
    // shiftFormula leaves references to other sheets alone.
    for (xml_node n : children(names, "definedName"))
        n.text().set(shiftFormula(nodeText(n), at, count, m_parts.sheetName).toUtf8().constData());
}

QString XlsxTemplate::shiftFormula(const QString& formula, int at, int count, const QString& sheetName)
{
    // Group 1 is an optional sheet prefix with its "!", groups 2 and 3 a cell or cell range, and
    // groups 4 and 5 a row range like 3:7. The lookbehind and lookahead stop parts of names and
    // calls from matching, so the G10 in LOG10( is not taken for a cell.
    static const QRegularExpression re(
        QStringLiteral("(?<![A-Za-z0-9_.$'])((?:'(?:[^']|'')+'|[A-Za-z_][A-Za-z0-9_.]*)!)?"
                       "(?:(\\$?[A-Za-z]{1,3}\\$?\\d+)(?::(\\$?[A-Za-z]{1,3}\\$?\\d+))?|(\\$?\\d+):(\\$?\\d+))"
                       "(?![A-Za-z0-9_(!])"));
    auto shiftSegment = [&](const QString& seg) {
        QString out;
        qsizetype last = 0;
        auto it = re.globalMatch(seg);
        while (it.hasNext()) {
            const auto m = it.next();
            out += seg.mid(last, m.capturedStart() - last);
            last = m.capturedEnd();
            QString sheet = m.captured(1);
            // A reference to another sheet is copied unchanged. A quoted sheet name is unquoted,
            // and its doubled quotes undone, before the comparison.
            if (!sheet.isEmpty()) {
                sheet.chop(1);
                if (sheet.startsWith(QLatin1Char('\'')))
                    sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
                if (sheet.compare(sheetName, Qt::CaseInsensitive) != 0) {
                    out += m.captured(0);
                    continue;
                }
            }
            out += m.captured(1);
            if (!m.captured(2).isEmpty()) {
                out += shiftRef(m.captured(2), at, count);
                if (!m.captured(3).isEmpty())
                    out += QLatin1Char(':') + shiftRef(m.captured(3), at, count);
            } else {
                // A row range: with at 5 and count 2, "3:7" becomes "3:9".
                out += shiftRef(m.captured(4), at, count) + QLatin1Char(':') + shiftRef(m.captured(5), at, count);
            }
        }
        return out + seg.mid(last);
    };
    // String literals are copied as they stand.
    QString out;
    qsizetype i = 0;
    const qsizetype n = formula.size();
    while (i < n) {
        // The formula is split at double quotes: text outside strings is shifted, and each string
        // literal is copied as it is, with "" read as an escaped quote. An unterminated string
        // runs to the end.
        qsizetype q = formula.indexOf(QLatin1Char('"'), i);
        if (q < 0)
            q = n;
        out += shiftSegment(formula.mid(i, q - i));
        if (q >= n)
            break;
        qsizetype e = q + 1;
        while (e < n) {
            if (formula.at(e) == QLatin1Char('"')) {
                if (e + 1 < n && formula.at(e + 1) == QLatin1Char('"')) {
                    e += 2;
                    continue;
                }
                break;
            }
            ++e;
        }
        out += formula.mid(q, e + 1 - q);
        i = e + 1;
    }
    return out;
}

QString XlsxTemplate::text(int row, int col) const
{
    xml_node c = findCell(row, col);
    if (!c)
        return QString();
    const QString type = attr(c, "t");
    auto allText = [](xml_node n) {
        QString s;
        // All t elements under the node count, rich-text runs included, except those inside rPh.
        for (const pugi::xpath_node& t :
             n.select_nodes(".//*[local-name()='t' and not(ancestor::*[local-name()='rPh'])]"))
            s += nodeText(t.node());
        return s;
    };
    if (type == QLatin1String("inlineStr"))
        return allText(child(c, "is"));
    if (type == QLatin1String("s")) {
        const int index = toInt(nodeText(child(c, "v")), -1);
        // A shared index that is negative, or one with no shared-strings part, gives empty text.
        if (m_parts.sharedStrings.isEmpty() || index < 0)
            return QString();
        const auto items = children(child(m_package.xml(m_parts.sharedStrings), "sst"), "si");
        return index < static_cast<int>(items.size()) ? allText(items[static_cast<size_t>(index)]) : QString();
    }
    // Any other type gives the raw v text, so numbers come back as their stored digits and
    // formulas as their cached result.
    return nodeText(child(c, "v"));
}

std::optional<double> XlsxTemplate::number(int row, int col) const
{
    xml_node c = findCell(row, col);
    const QString type = attr(c, "t");
    // Only cells with no type or type n are numbers; strings, booleans and errors give nullopt.
    if (!c || !(type.isEmpty() || type == QLatin1String("n")))
        return std::nullopt;
    bool ok = false;
    const double v = nodeText(child(c, "v")).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QString XlsxTemplate::formula(int row, int col) const
{
    xml_node f = child(findCell(row, col), "f");
    // The stored formula gets its "=" back, the form setFormula accepts.
    return f ? QLatin1Char('=') + nodeText(f) : QString();
}

bool XlsxTemplate::save(const QString& path)
{
    // The calculation chain lists formula cells by address; after rows moved
    // it would be wrong, and readers rebuild it when it is missing.
    const QString chain = QFileInfo(m_parts.workbook).path() + QStringLiteral("/calcChain.xml");
    if (m_package.hasPart(chain)) {
        m_package.removePart(chain);
        xml_node rels = child(m_package.xml(m_parts.workbookRels), "Relationships");
        for (xml_node rel : children(rels, "Relationship"))
            if (attr(rel, "Type").endsWith(QLatin1String("/calcChain")))
                rels.remove_child(rel);
        xml_node types = child(m_package.xml(QStringLiteral("[Content_Types].xml")), "Types");
        for (xml_node o : children(types, "Override"))
            if (attr(o, "PartName") == QLatin1Char('/') + chain)
                types.remove_child(o);
    }
    // A template (.xltx) saved as a workbook.
    xml_node types = child(m_package.xml(QStringLiteral("[Content_Types].xml")), "Types");
    // Only the workbook's content-type override is changed, so a template saves as an ordinary
    // workbook.
    for (xml_node o : children(types, "Override"))
        if (attr(o, "PartName") == QLatin1Char('/') + m_parts.workbook)
            setAttr(o, "ContentType",
                    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"));

    xml_node workbook = child(m_package.xml(m_parts.workbook), "workbook");
    xml_node calc = child(workbook, "calcPr");
    // calcPr is created when missing, after definedNames or sheets. fullCalcOnLoad makes the
    // reader recalculate every formula, which supplies the results that insertRows and setFormula
    // left out.
    if (!calc) {
        xml_node after = child(workbook, "definedNames");
        if (!after)
            after = child(workbook, "sheets");
        calc = workbook.insert_child_after((prefixOf(workbook) + "calcPr").c_str(), after);
    }
    setAttr(calc, "fullCalcOnLoad", QStringLiteral("1"));

    // On a failed save, the package's error text is kept in m_error.
    if (!m_package.save(path)) {
        m_error = m_package.errorText();
        return false;
    }
    return true;
}
