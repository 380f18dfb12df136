#pragma once

#include <QString>
#include <pugixml.hpp>
#include <string>
#include <vector>

// Element lookups that ignore the namespace prefix: Office writes "x:row" in
// some files and "row" in others, and a filler must add its own elements with
// the prefix the part already uses.
namespace OoxmlNode
{

// "w:p" -> "p".
const char* localName(const char* name);
bool isNamed(pugi::xml_node n, const char* local);
// The first child element, or every child element, of that local name.
pugi::xml_node child(pugi::xml_node n, const char* local);
std::vector<pugi::xml_node> children(pugi::xml_node n, const char* local);
// "x:" when the part writes its elements with a prefix, else "".
std::string prefixOf(pugi::xml_node n);
pugi::xml_node appendChild(pugi::xml_node parent, const char* local);

QString attr(pugi::xml_node n, const char* name);
// The attribute of that local name, whatever its prefix ("w:name").
QString localAttr(pugi::xml_node n, const char* local);
void setAttr(pugi::xml_node n, const char* name, const QString& value);
QString nodeText(pugi::xml_node n);

} // namespace OoxmlNode
