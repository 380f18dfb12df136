/*
 * Finds and edits pugixml elements and attributes by their local name, ignoring any namespace
 * prefix, so "x:row" and "row" match alike. New child elements take their parent's prefix, keeping
 * them in the same namespace.
 */
#include "platform/OoxmlNode.h"

#include <cstring>

namespace OoxmlNode
{

using pugi::xml_node;

const char* localName(const char* name)
{
    // Everything after the first colon: "x:sheetData" gives "sheetData"; a name without a colon
    // comes back whole.
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool isNamed(xml_node n, const char* local)
{
    // Text, comment and other non-element nodes never match.
    return n.type() == pugi::node_element && std::strcmp(localName(n.name()), local) == 0;
}

xml_node child(xml_node n, const char* local)
{
    for (xml_node c : n.children())
        if (isNamed(c, local))
            return c;
    // A null node when no child matches.
    return {};
}

std::vector<xml_node> children(xml_node n, const char* local)
{
    std::vector<xml_node> out;
    for (xml_node c : n.children())
        if (isNamed(c, local))
            out.push_back(c);
    return out;
}

std::string prefixOf(xml_node n)
{
    const char* colon = std::strchr(n.name(), ':');
    // The prefix includes its colon: "x:" for "x:row", empty when there is none.
    return colon ? std::string(n.name(), static_cast<size_t>(colon - n.name() + 1)) : std::string();
}

xml_node appendChild(xml_node parent, const char* local)
{
    return parent.append_child((prefixOf(parent) + local).c_str());
}

QString attr(xml_node n, const char* name)
{
    return QString::fromUtf8(n.attribute(name).value());
}

// Unlike attr(), which needs the exact name, this takes the first attribute whose local name
// matches, prefix ignored.
QString localAttr(xml_node n, const char* local)
{
    for (pugi::xml_attribute a : n.attributes())
        if (std::strcmp(localName(a.name()), local) == 0)
            return QString::fromUtf8(a.value());
    return QString();
}

void setAttr(xml_node n, const char* name, const QString& value)
{
    pugi::xml_attribute a = n.attribute(name);
    // An existing attribute keeps its place and only its value changes; a missing one is appended
    // last.
    if (!a)
        a = n.append_attribute(name);
    a.set_value(value.toUtf8().constData());
}

QString nodeText(xml_node n)
{
    return QString::fromUtf8(n.text().get());
}

} // namespace OoxmlNode
