/*
 * Locates the workbook, its relationships part, the first sheet, and that sheet's styles and
 * shared strings by following relationship targets rather than fixed names. find reads the package
 * root relationships for the office document and derives the workbook's own .rels path from it. It
 * then takes the first sheet element of the workbook and matches that element's r:id among the
 * workbook's relationships.
 */
#include "platform/WorkbookParts.h"

#include "platform/OoxmlNode.h"
#include "platform/OoxmlPackage.h"

#include <QDir>
#include <QFileInfo>

using namespace OoxmlNode;

namespace
{

// A relationship's target as a part name: from the package root when it
// starts with "/", else beside the part whose relationships name it.
QString resolve(const QString& base, const QString& target)
{
    // The leading slash is dropped so the name has the same form as a resolved relative target.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    const QString dir = base.isEmpty() ? QString() : QFileInfo(base).path();
    // Example: base "xl/workbook.xml" and target "worksheets/sheet1.xml" give
    // "xl/worksheets/sheet1.xml", and cleanPath folds any "../" steps. A base at the root (path
    // ".") adds no directory.
    return QDir::cleanPath((dir.isEmpty() || dir == QLatin1String(".") ? QString() : dir + QLatin1Char('/')) + target);
}

} // namespace

std::optional<WorkbookParts> WorkbookParts::find(OoxmlPackage& package, QString* error)
{
    auto fail = [error](const char* why) -> std::optional<WorkbookParts> {
        if (error)
            *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    WorkbookParts p;
    // If several relationships have the officeDocument type, the last one wins.
    for (pugi::xml_node rel : child(package.xml(QStringLiteral("_rels/.rels")), "Relationships").children())
        if (attr(rel, "Type").endsWith(QLatin1String("/officeDocument")))
            p.workbook = resolve(QString(), attr(rel, "Target"));
    if (p.workbook.isEmpty() || !package.hasPart(p.workbook))
        return fail("no workbook in the file");
    const QFileInfo wb(p.workbook);
    // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and a workbook at the root
    // gives "_rels/workbook.xml.rels".
    p.workbookRels = (wb.path() == QLatin1String(".") ? QString() : wb.path() + QLatin1Char('/'))
        + QStringLiteral("_rels/") + wb.fileName() + QStringLiteral(".rels");
    const pugi::xml_node firstSheet = child(child(child(package.xml(p.workbook), "workbook"), "sheets"), "sheet");
    p.sheetName = attr(firstSheet, "name");
    const QString sheetRel = attr(firstSheet, "r:id");
    for (pugi::xml_node rel : child(package.xml(p.workbookRels), "Relationships").children()) {
        const QString type = attr(rel, "Type");
        const QString target = resolve(p.workbook, attr(rel, "Target"));
        // The sheet's own relationship is tested first, so it is never taken for styles or shared
        // strings.
        if (attr(rel, "Id") == sheetRel)
            p.sheet = target;
        else if (type.endsWith(QLatin1String("/styles")))
            p.styles = target;
        else if (type.endsWith(QLatin1String("/sharedStrings")))
            p.sharedStrings = target;
    }
    if (p.sheet.isEmpty() || !package.hasPart(p.sheet))
        return fail("no worksheet in the file");
    return p;
}
