#pragma once

#include "platform/FileWrite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

namespace pugi
{
class xml_document;
}

// An Office Open XML file (.xlsx, .docx) held in memory as its zip parts, in
// the order they were read: the program's one reader and writer of zip
// packages. The fillers edit the XML parts through pugixml and write the whole
// package under a new name (the template is never changed); the workbook
// reader reads the reports back through it.
class OoxmlPackage
{
public:
    OoxmlPackage();
    ~OoxmlPackage();
    OoxmlPackage(const OoxmlPackage&) = delete;
    OoxmlPackage& operator=(const OoxmlPackage&) = delete;

    // False, with errorText() saying why, when the file is missing or no zip.
    bool open(const QString& path);
    const QString& errorText() const { return m_error; }
    // The refusal (who could change it) of a link the last open found under
    // the name and would not follow (FileWrite::Folder); nothing otherwise.
    const std::optional<WriteFailure>& linkRefused() const { return m_linkRefused; }
    // Whether the last open found the file, or a folder on its way, closed to this login.
    bool readDenied() const { return m_readDenied; }

    bool hasPart(const QString& name) const;
    QStringList partNames() const { return m_order; }
    QByteArray part(const QString& name) const;
    // Adds the part at the end, or replaces its bytes where it stands.
    void setPart(const QString& name, const QByteArray& bytes);
    void removePart(const QString& name);

    // The part parsed once and kept; edits to it are written back by save().
    // A part that is missing or not XML gives an empty document.
    pugi::xml_document& xml(const QString& name);

    // Every part as one zip; empty, with errorText(), when it cannot be made.
    QByteArray bytes();
    // Writes bytes() as the file path (FileWrite: whole or not at all). False,
    // with errorText() and writeFailure() saying what failed, on failure.
    bool save(const QString& path);
    const WriteFailure& writeFailure() const { return m_failure; }

private:
    void flushXml();

    std::map<QString, QByteArray> m_parts;
    QStringList m_order;
    std::map<QString, std::unique_ptr<pugi::xml_document>> m_xml;
    QString m_error;
    WriteFailure m_failure;
    std::optional<WriteFailure> m_linkRefused;
    bool m_readDenied = false;
};

namespace XmlText
{

// Text as XML 1.0 may hold it: control characters other than tab, line feed
// and carriage return, lone surrogates and U+FFFE/U+FFFF are dropped.
QString clean(const QString& text);
QByteArray utf8(const QString& text);

} // namespace XmlText
