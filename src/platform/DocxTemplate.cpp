/*
 * Fills and reads the bookmarks of a Word package held in memory. storyParts lists the body and
 * then every header and footer part, and each lookup takes the first of them that holds the
 * bookmark. nextNode walks a part in document order, findBookmark matches a start to its end by
 * id, and runsIn gathers the text runs between them. setBookmark keeps one run with its run
 * properties, removes the rest, and rebuilds its text as t, br and tab elements. save marks the
 * main part as a document before the package writes it out.
 */
#include "platform/DocxTemplate.h"

#include "platform/OoxmlNode.h"

#include <pugixml.hpp>

#include <vector>

using pugi::xml_node;
using namespace OoxmlNode;

namespace
{

// The next node in document order, not entering the subtree of n when skip.
xml_node nextNode(xml_node n, bool skipSubtree)
{
    // Pre-order: first child unless skipped, else the next sibling of the node or of its nearest
    // ancestor that has one; null after the last node of the part.
    if (!skipSubtree && n.first_child())
        return n.first_child();
    while (n) {
        if (n.next_sibling())
            return n.next_sibling();
        n = n.parent();
    }
    return {};
}

struct Bookmark {
    xml_node start;
    xml_node end;
};

Bookmark findBookmark(xml_node root, const QString& name)
{
    Bookmark b;
    QString id;
    for (xml_node n = root; n; n = nextNode(n, false)) {
        if (!b.start) {
            // Only the first matching start counts; its id, not its name, finds the end, so other
            // bookmarks nested inside do not stop the search.
            if (isNamed(n, "bookmarkStart") && localAttr(n, "name").compare(name, Qt::CaseInsensitive) == 0) {
                b.start = n;
                id = localAttr(n, "id");
            }
        } else if (isNamed(n, "bookmarkEnd") && localAttr(n, "id") == id) {
            b.end = n;
            return b;
        }
    }
    // A start whose end never appears is kept with a null end, so runsIn then reads on to the end
    // of the part.
    return b.start ? b : Bookmark{};
}

// The runs between the bookmark's start and end, in document order.
std::vector<xml_node> runsIn(const Bookmark& b)
{
    std::vector<xml_node> runs;
    // A run is taken whole and its subtree skipped; other nodes are entered, so runs inside
    // hyperlinks or smart tags are found too.
    for (xml_node n = nextNode(b.start, true); n && n != b.end;) {
        if (isNamed(n, "r")) {
            runs.push_back(n);
            n = nextNode(n, true);
        } else {
            n = nextNode(n, false);
        }
    }
    return runs;
}

QString runText(xml_node run)
{
    QString text;
    for (xml_node c : run.children()) {
        if (isNamed(c, "t"))
            text += QString::fromUtf8(c.text().get());
        else if (isNamed(c, "br") || isNamed(c, "cr"))
            text += QLatin1Char('\n');
        else if (isNamed(c, "tab"))
            text += QLatin1Char('\t');
    }
    return text;
}

// A run's formatting for a run made where the bookmark holds none: the
// nearest run before it in the paragraph, else after it, else the paragraph's
// own run properties.
xml_node formattingFor(xml_node start)
{
    // Previous siblings are searched nearest first; only runs that carry rPr count, and null comes
    // back when none does.
    for (xml_node s = start.previous_sibling(); s; s = s.previous_sibling())
        if (isNamed(s, "r"))
            for (xml_node c : s.children())
                if (isNamed(c, "rPr"))
                    return c;
    for (xml_node s = start.next_sibling(); s; s = s.next_sibling())
        if (isNamed(s, "r"))
            for (xml_node c : s.children())
                if (isNamed(c, "rPr"))
                    return c;
    return {};
}

void fillRun(xml_node run, const QString& text)
{
    // New elements take the run's own prefix so they sit in the same namespace as the run.
    const std::string w = prefixOf(run);
    const QString clean = XmlText::clean(text);
    QString normal = clean;
    // Example: "a\r\nb\rc" becomes "a\nb\nc", three lines written with two br elements.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normal.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            run.append_child((w + "br").c_str());
        const QStringList pieces = lines.at(i).split(QLatin1Char('\t'));
        for (qsizetype j = 0; j < pieces.size(); ++j) {
            if (j > 0)
                run.append_child((w + "tab").c_str());
            // "x\t" gives pieces "x" and "", so a t, then a tab, and no empty t.
            if (pieces.at(j).isEmpty())
                continue;
            xml_node t = run.append_child((w + "t").c_str());
            // Without preserve, leading and trailing spaces of a piece could be dropped when the
            // text is read.
            t.append_attribute("xml:space") = "preserve";
            t.text().set(pieces.at(j).toUtf8().constData());
        }
    }
}

} // namespace

DocxTemplate::DocxTemplate() = default;
DocxTemplate::~DocxTemplate() = default;

bool DocxTemplate::open(const QString& path)
{
    if (!m_package.open(path)) {
        m_error = m_package.errorText();
        return false;
    }
    if (!m_package.hasPart(QStringLiteral("word/document.xml"))) {
        m_error = QStringLiteral("no document in the file");
        return false;
    }
    m_error.clear();
    return true;
}

QStringList DocxTemplate::storyParts() const
{
    // The body comes first, so a name used there wins over the same name in a header or footer.
    QStringList parts{QStringLiteral("word/document.xml")};
    for (const QString& name : m_package.partNames())
        if (name.startsWith(QLatin1String("word/header")) || name.startsWith(QLatin1String("word/footer")))
            parts << name;
    return parts;
}

bool DocxTemplate::hasBookmark(const QString& name)
{
    for (const QString& part : storyParts())
        if (findBookmark(m_package.xml(part), name).start)
            return true;
    return false;
}

QStringList DocxTemplate::bookmarkNames()
{
    QStringList names;
    for (const QString& part : storyParts())
        for (xml_node n = m_package.xml(part); n; n = nextNode(n, false))
            if (isNamed(n, "bookmarkStart"))
                names << localAttr(n, "name");
    return names;
}

bool DocxTemplate::setBookmark(const QString& name, const QString& text)
{
    for (const QString& part : storyParts()) {
        const Bookmark b = findBookmark(m_package.xml(part), name);
        if (!b.start)
            continue;
        std::vector<xml_node> runs = runsIn(b);
        xml_node run;
        if (runs.empty()) {
            xml_node parent = b.start.parent();
            // A start outside any p, hyperlink or smartTag lies between paragraphs.
            if (!isNamed(parent, "p") && !isNamed(parent, "hyperlink") && !isNamed(parent, "smartTag")) {
                // A bookmark around whole paragraphs: write into the first one.
                xml_node p = nextNode(b.start, true);
                while (p && p != b.end && !isNamed(p, "p"))
                    p = nextNode(p, false);
                // No paragraph before the end: nothing has been changed yet, so false leaves the
                // letter as it was.
                if (!p || p == b.end)
                    return false;
                run = p.append_child((prefixOf(p) + "r").c_str());
            } else {
                // The new run goes right after the start so the text lands inside the bookmark.
                run = parent.insert_child_after((prefixOf(b.start) + "r").c_str(), b.start);
                if (xml_node rPr = formattingFor(b.start))
                    run.append_copy(rPr);
            }
        } else {
            run = runs.front();
            // The other runs are removed wherever they are, even in later paragraphs, but those
            // paragraphs stay, possibly empty.
            for (size_t i = 1; i < runs.size(); ++i)
                runs[i].parent().remove_child(runs[i]);
            for (xml_node c = run.first_child(); c;) {
                // The sibling is taken before removal, since the removed node no longer leads to
                // it.
                xml_node next = c.next_sibling();
                if (!isNamed(c, "rPr"))
                    run.remove_child(c);
                c = next;
            }
        }
        fillRun(run, text);
        return true;
    }
    return false;
}

QString DocxTemplate::bookmarkText(const QString& name)
{
    for (const QString& part : storyParts()) {
        const Bookmark b = findBookmark(m_package.xml(part), name);
        if (!b.start)
            continue;
        QString text;
        for (xml_node run : runsIn(b))
            text += runText(run);
        return text;
    }
    return QString();
}

QString DocxTemplate::plainText()
{
    QStringList paragraphs;
    xml_node root = m_package.xml(QStringLiteral("word/document.xml"));
    for (xml_node n = root; n;) {
        if (isNamed(n, "p")) {
            QString text;
            // The paragraph's subtree ends where the walk that skips it resumes; this bound is
            // worked out again on each step.
            for (xml_node r = nextNode(n, false); r && r != nextNode(n, true);) {
                if (isNamed(r, "r")) {
                    text += runText(r);
                    r = nextNode(r, true);
                } else {
                    r = nextNode(r, false);
                }
            }
            paragraphs << text;
            n = nextNode(n, true);
        } else {
            n = nextNode(n, false);
        }
    }
    // Only the body is read; headers and footers are left out.
    return paragraphs.join(QLatin1Char('\n'));
}

bool DocxTemplate::save(const QString& path)
{
    // A .dotx template becomes a document.
    xml_node types = m_package.xml(QStringLiteral("[Content_Types].xml")).first_child();
    // The Types element's Override for the main part is matched by PartName, and only its
    // ContentType is rewritten.
    for (xml_node o : types.children())
        if (localAttr(o, "PartName") == QLatin1String("/word/document.xml"))
            o.attribute("ContentType")
                .set_value("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    if (!m_package.save(path)) {
        m_error = m_package.errorText();
        return false;
    }
    return true;
}
