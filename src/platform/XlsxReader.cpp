/*
 * Reads an .xlsx into a Sheet in one pass over its first worksheet. The package is opened and
 * WorkbookParts finds the parts. The styles part is flattened into one CellStyle per cellXfs
 * entry, with a flag telling whether its number format is a date. Shared strings are read into a
 * list indexed like the file's si items. Each cell element then looks up these two tables through
 * its s attribute and its string index. Merges, the filter, the selection and the page set-up are
 * read after the cells.
 */
#include "platform/XlsxReader.h"

#include "platform/OoxmlPackage.h"
#include "platform/WorkbookParts.h"

#include <QStringList>
#include <pugixml.hpp>
#include <vector>

namespace {

// Characters XML cannot carry are stored as "_xHHHH_".
QString unescape(const QString& s)
{
    // With no "_x" anywhere, nothing can need unescaping, so the text is returned as it is.
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A match needs seven characters: the underscore, an 'x', four characters and a closing
        // underscore, so "_x0041_" becomes "A". If the four are not hex, the underscore is copied
        // as plain text and the scan goes on.
        if (s.at(i) == QLatin1Char('_') && i + 6 < s.size() && s.at(i + 1) == QLatin1Char('x')
            && s.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += s.at(i);
    }
    return out;
}

QString text(const pugi::xml_node& n)
{
    return unescape(QString::fromUtf8(n.text().get()));
}

QString attr(const pugi::xml_node& n, const char* name)
{
    return QString::fromUtf8(n.attribute(name).value());
}

// "AB12" to row 12, column 28.
bool cellRef(const QString& ref, qint32& row, int& col)
{
    col = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        // Letters are read as a base-26 number with A as 1: "AB" is 1*26+2 = 28.
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    row = ref.mid(i).toInt(&ok);
    // Both parts must be present and positive, so "12" (no column) and "A0" are refused.
    return ok && col > 0 && row > 0;
}

bool rangeRef(const QString& ref, CellRange& r)
{
    const QStringList p = ref.split(QLatin1Char(':'));
    if (!cellRef(p.first(), r.firstRow, r.firstCol))
        return false;
    // A single cell such as "B3" becomes a one-cell range with both ends equal.
    if (p.size() < 2) {
        r.lastRow = r.firstRow;
        r.lastCol = r.firstCol;
        return true;
    }
    return cellRef(p.at(1), r.lastRow, r.lastCol);
}

// Indexed by the cellXfs position that a cell's s attribute names. isDate runs parallel to xfs.
struct Styles {
    std::vector<CellStyle> xfs;
    std::vector<bool> isDate;
};

bool looksLikeDate(const QString& code)
{
    // Apart from the two built-in codes, a format counts as a date when an unquoted lowercase d, y
    // or m appears. Text inside double quotes is skipped, so "\"mm\"0" stays a number format.
    if (code == NumFormat::date || code == NumFormat::dateTime)
        return true;
    bool quoted = false;
    for (QChar c : code) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('d') || c == QLatin1Char('y') || c == QLatin1Char('m')))
            return true;
    }
    return false;
}

Styles readStyles(const pugi::xml_document& doc)
{
    Styles s;
    const pugi::xml_node root = doc.child("styleSheet");
    QHash<int, QString> numFmts;
    // Ids 14 and 22 are built-in formats that files need not list, so they are mapped to the
    // program's date and date-time codes. A numFmt in the file with the same id replaces them.
    numFmts.insert(14, NumFormat::date);
    numFmts.insert(22, NumFormat::dateTime);
    for (pugi::xml_node n : root.child("numFmts").children("numFmt"))
        numFmts.insert(n.attribute("numFmtId").as_int(), attr(n, "formatCode"));
    std::vector<CellStyle> fonts;
    for (pugi::xml_node f : root.child("fonts").children("font")) {
        CellStyle fs;
        if (f.child("b"))
            fs.bold = true;
        // The size defaults to 11 when missing, and only a size other than 11 is stored, so an
        // 11-point font leaves fontSize unset.
        const double size = f.child("sz").attribute("val").as_double(11);
        if (size != 11)
            fs.fontSize = size;
        fonts.push_back(fs);
    }
    std::vector<bool> borders;
    for (pugi::xml_node b : root.child("borders").children("border"))
        borders.push_back(QString::fromUtf8(b.child("left").attribute("style").value()) == QLatin1String("thin"));
    for (pugi::xml_node xf : root.child("cellXfs").children("xf")) {
        CellStyle cs;
        // as_int gives 0 for a missing attribute, and a negative id turns into a huge size_t that
        // fails the bound check below.
        const auto font = static_cast<size_t>(xf.attribute("fontId").as_int());
        if (font < fonts.size())
            cs.overlay(fonts[font]);
        const int fmt = xf.attribute("numFmtId").as_int();
        bool date = false;
        // Format 0 is the general format and is left unset. An id missing from the table is
        // ignored as well.
        if (fmt != 0 && numFmts.contains(fmt)) {
            cs.numFormat = numFmts.value(fmt);
            date = looksLikeDate(*cs.numFormat);
        }
        const auto border = static_cast<size_t>(xf.attribute("borderId").as_int());
        if (border < borders.size() && borders[border])
            cs.border = true;
        const QString h = QString::fromUtf8(xf.child("alignment").attribute("horizontal").value());
        if (h == QLatin1String("left"))
            cs.align = HAlign::Left;
        else if (h == QLatin1String("center"))
            cs.align = HAlign::Center;
        else if (h == QLatin1String("right"))
            cs.align = HAlign::Right;
        s.xfs.push_back(cs);
        s.isDate.push_back(date);
    }
    return s;
}

QStringList readSharedStrings(const pugi::xml_document& doc)
{
    QStringList out;
    for (pugi::xml_node si : doc.child("sst").children("si")) {
        QString s;
        // A plain string holds one t element. Rich text is several r runs whose t texts are
        // joined, and rPh elements are not read.
        if (pugi::xml_node t = si.child("t"))
            s = text(t);
        else
            for (pugi::xml_node r : si.children("r"))
                s += text(r.child("t"));
        // An si with neither form gives an empty entry, which keeps the list's indexes in step
        // with the file.
        out << s;
    }
    return out;
}

} // namespace

namespace XlsxReader {

std::optional<Sheet> read(const QString& path, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<Sheet> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    OoxmlPackage package;
    if (!package.open(path))
        return fail(package.errorText());
    // find writes its own reason into error, so nothing is set here.
    const std::optional<WorkbookParts> parts = WorkbookParts::find(package, error);
    if (!parts)
        return std::nullopt;
    // A part that is not named or not present is read as this empty document. Its reader then
    // gives an empty table, and for the sheet the check below fails with its own message.
    const pugi::xml_document none;
    auto doc = [&](const QString& name) -> const pugi::xml_document& {
        return name.isEmpty() || !package.hasPart(name) ? none : package.xml(name);
    };
    const Styles styles = readStyles(doc(parts->styles));
    const QStringList shared = readSharedStrings(doc(parts->sharedStrings));
    const pugi::xml_node ws = doc(parts->sheet).child("worksheet");
    if (!ws)
        return fail(QStringLiteral("the first worksheet cannot be read"));

    Sheet sheet;
    for (pugi::xml_node c : ws.child("cols").children("col")) {
        const int first = c.attribute("min").as_int();
        const int last = c.attribute("max").as_int();
        // A col element spans min to max, and each column in it gets the same width and style. The
        // loop stops at Sheet::maxCols.
        for (int i = first; i <= last && i <= Sheet::maxCols; ++i) {
            if (c.attribute("customWidth").as_bool() || c.attribute("width"))
                sheet.setColumnWidth(i, c.attribute("width").as_double());
            const auto xf = static_cast<size_t>(c.attribute("style").as_int());
            // Style 0 is the workbook default and is not applied as a column style.
            if (xf > 0 && xf < styles.xfs.size())
                sheet.applyColumnStyle(i, i, styles.xfs[xf]);
        }
    }

    for (pugi::xml_node row : ws.child("sheetData").children("row")) {
        for (pugi::xml_node c : row.children("c")) {
            qint32 r = 0;
            int col = 0;
            if (!cellRef(attr(c, "r"), r, col))
                return fail(QStringLiteral("A cell without a reference."));
            const auto xf = static_cast<size_t>(c.attribute("s").as_int());
            const QString t = attr(c, "t");
            const pugi::xml_node f = c.child("f");
            const pugi::xml_node v = c.child("v");
            // The order of the tests matters: a formula wins over any type, so a formula cell
            // keeps its formula, with the v text taken as its number.
            if (f) {
                sheet.setFormula(r, col, QStringLiteral("=") + text(f), v.text().as_double());
            } else if (t == QLatin1String("s")) {
                // A shared-string index that is missing (-1) or outside the list gives empty text.
                const int i = v.text().as_int(-1);
                sheet.setText(r, col, i >= 0 && i < shared.size() ? shared.at(i) : QString());
            } else if (t == QLatin1String("inlineStr")) {
                sheet.setText(r, col, text(c.child("is").child("t")));
            } else if (t == QLatin1String("str")) {
                sheet.setText(r, col, text(v));
            } else if (v) {
                // A plain number is a date only when its style's format looked like one. The
                // serial number is converted by Sheet::fromSerial.
                if (xf < styles.isDate.size() && styles.isDate[xf])
                    sheet.setDate(r, col, Sheet::fromSerial(v.text().as_double()));
                else
                    sheet.setNumber(r, col, v.text().as_double());
            }
            // A cell with only a format stays a blank with that format.
            sheet.applyStyle(r, col, xf < styles.xfs.size() ? styles.xfs[xf] : CellStyle{});
        }
    }

    for (pugi::xml_node m : ws.child("mergeCells").children("mergeCell")) {
        CellRange range;
        if (rangeRef(attr(m, "ref"), range))
            sheet.merge(range);
    }
    CellRange filter;
    // The filter is set only when the element exists and its ref parses.
    if (ws.child("autoFilter") && rangeRef(attr(ws.child("autoFilter"), "ref"), filter))
        sheet.setAutoFilter(filter);
    const pugi::xml_node sel = ws.child("sheetViews").child("sheetView").child("selection");
    qint32 selRow = 1;
    int selCol = 1;
    // Only the first sheetView's selection is read, and only when its activeCell parses.
    if (sel && cellRef(attr(sel, "activeCell"), selRow, selCol))
        sheet.select(selRow, selCol);
    const pugi::xml_node page = ws.child("pageSetup");
    // A missing pageSetup reads as portrait.
    sheet.setLandscape(attr(page, "orientation") == QLatin1String("landscape"));
    if (ws.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool())
        sheet.setFitToPages(page.attribute("fitToWidth").as_int(1), page.attribute("fitToHeight").as_int(1));
    return sheet;
}

} // namespace XlsxReader
