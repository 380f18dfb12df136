/*
 * Reads a whole Office Open XML zip into memory as part bytes keyed by name plus their read order,
 * lets callers replace, add, remove or parse parts, and packs them back into one zip. Parts handed
 * out by xml() stay parsed in m_xml and take precedence over the stored bytes: part() serialises
 * them on demand, and bytes() flushes them into m_parts before zipping. open() empties all three
 * stores first, and save() is bytes() followed by FileWrite::replace.
 */
#include "platform/OoxmlPackage.h"

#include "platform/PlainFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>
#include <zip.h>

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Declarations are kept as nodes, so saving with format_no_declaration still writes a part's own
// declaration back; whitespace-only text that is an element's only child is kept too.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

QString zipError(zip_t* z)
{
    return z ? QString::fromUtf8(zip_strerror(z)) : QString();
}

// The reason zip_open gave as a code.
QString openError(int code)
{
    // zip_open reports its failure as a bare code, so an error object is built from that code only
    // to get its text.
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return text;
}

} // namespace

OoxmlPackage::OoxmlPackage() = default;
OoxmlPackage::~OoxmlPackage() = default;

bool OoxmlPackage::open(const QString& path)
{
    m_parts.clear();
    m_order.clear();
    m_xml.clear();
    // A template lies in a folder others may write to: read whole, and only
    // a regular file, so a pipe put under its name holds nothing up, nor
    // through a link another login could have put there (a file of this
    // login's would end up in a document the group may read).
    QFile file;
    m_linkRefused.reset();
    m_readDenied = false;
    if (path.startsWith(QLatin1Char(':'))) {
        if (PlainFile::openToRead(file, path, true, &m_error) != PlainFile::Found::File)
            return false;
    } else {
        const QFileInfo info(path);
        const FileWrite::Folder folder(info.path());
        if (folder.openToRead(file, info.fileName(), &m_error) != PlainFile::Found::File) {
            // The template, or the folder it is in, a link not followed.
            m_linkRefused = !folder.ok() && folder.failure() && folder.failure()->cause == WriteCause::LinkInTheWay
                ? folder.failure()
                : folder.linkRefusal(info.fileName());
            const QByteArray name = QFile::encodeName(info.fileName());
            // Read denial is reported only when no link was refused. With the folder open, the
            // name is checked for read access with the effective ids; otherwise the folder's own
            // failure decides.
            m_readDenied =
                !m_linkRefused &&
                (folder.ok() ? ::faccessat(folder.handle(), name.constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES
                             : folder.failure() && folder.failure()->cause == WriteCause::NoPermission);
            return false;
        }
    }
    // The whole file is read first and unpacked from memory. libzip does not free this buffer
    // (freep 0), and packed outlives the archive, which is discarded before every return.
    const QByteArray packed = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_error = file.errorString();
        return false;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* source = zip_source_buffer_create(packed.constData(), static_cast<zip_uint64_t>(packed.size()), 0, &ze);
    // Once zip_open_from_source succeeds the archive owns the source, so the source is freed here
    // only when the open fails.
    zip_t* z = source ? zip_open_from_source(source, ZIP_RDONLY, &ze) : nullptr;
    if (!z) {
        if (source)
            zip_source_free(source);
        m_error = openError(zip_error_code_zip(&ze));
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            m_error = zipError(z);
            zip_discard(z);
            return false;
        }
        const QString name = QString::fromUtf8(st.name);
        // Folder entries end in '/' and carry no bytes, so they are not kept as parts.
        if (name.endsWith(QLatin1Char('/')))
            continue;
        QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f || zip_fread(f, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size)) {
            m_error = zipError(z);
            if (f)
                zip_fclose(f);
            zip_discard(z);
            return false;
        }
        zip_fclose(f);
        m_parts[name] = bytes;
        m_order << name;
    }
    zip_discard(z);
    // A zip without [Content_Types].xml at its root is refused, even though its parts were read.
    if (!hasPart(QStringLiteral("[Content_Types].xml"))) {
        m_error = QStringLiteral("not an Office Open XML file");
        return false;
    }
    m_error.clear();
    return true;
}

bool OoxmlPackage::hasPart(const QString& name) const
{
    return m_parts.count(name) > 0;
}

QByteArray OoxmlPackage::part(const QString& name) const
{
    // A part handed out by xml() may have been edited since, so its parsed form is serialised
    // fresh on each call; m_parts is not updated by this.
    auto it = m_xml.find(name);
    if (it != m_xml.end()) {
        std::ostringstream out;
        it->second->save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        return QByteArray::fromStdString(out.str());
    }
    auto p = m_parts.find(name);
    return p == m_parts.end() ? QByteArray() : p->second;
}

void OoxmlPackage::setPart(const QString& name, const QByteArray& bytes)
{
    // The parsed copy is dropped so that flushXml does not write it over the new bytes; a name
    // already present keeps its place in m_order.
    m_xml.erase(name);
    if (!hasPart(name))
        m_order << name;
    m_parts[name] = bytes;
}

void OoxmlPackage::removePart(const QString& name)
{
    m_xml.erase(name);
    m_parts.erase(name);
    m_order.removeAll(name);
}

pugi::xml_document& OoxmlPackage::xml(const QString& name)
{
    auto it = m_xml.find(name);
    if (it != m_xml.end())
        return *it->second;
    auto doc = std::make_unique<pugi::xml_document>();
    auto p = m_parts.find(name);
    // Bytes that do not parse give an empty document instead of an error; the next flushXml then
    // replaces those bytes with that empty document's text.
    if (p != m_parts.end() && !doc->load_buffer(p->second.constData(), static_cast<size_t>(p->second.size()),
                                                kParseFlags, pugi::encoding_utf8))
        doc->reset();
    // A new name is added as an empty part at the end, so bytes() writes whatever is built in the
    // document.
    if (p == m_parts.end()) {
        m_parts[name] = QByteArray();
        m_order << name;
    }
    return *(m_xml[name] = std::move(doc));
}

void OoxmlPackage::flushXml()
{
    // m_xml is not cleared, so the same documents stay live and later edits to them are written
    // again by the next flush.
    for (auto& [name, doc] : m_xml) {
        std::ostringstream out;
        // The declaration node read with the part is kept; none is added.
        doc->save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        m_parts[name] = QByteArray::fromStdString(out.str());
    }
}

QByteArray OoxmlPackage::bytes()
{
    flushXml();
    zip_error_t ze;
    zip_error_init(&ze);
    const auto failed = [this, &ze](const QString& why) {
        m_error = why;
        zip_error_fini(&ze);
        return QByteArray();
    };
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!buffer)
        return failed(QString::fromUtf8(zip_error_strerror(&ze)));
    zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
    if (!z) {
        zip_source_free(buffer);
        return failed(QString::fromUtf8(zip_error_strerror(&ze)));
    }
    // Kept past the archive's close, to read the bytes it was written into.
    zip_source_keep(buffer);
    // Drops the extra reference taken by zip_source_keep on every return from here on.
    const std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> release(buffer, zip_source_free);
    // Parts are added in m_order, so the zip lists them as they were read, with added parts after.
    // Their buffers are not copied (freep 0) and are read only at zip_close.
    for (const QString& name : m_order) {
        const QByteArray& part = m_parts[name];
        zip_source_t* src = zip_source_buffer(z, part.constData(), static_cast<zip_uint64_t>(part.size()), 0);
        const zip_int64_t index =
            src ? zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        // One fixed time on every part: the same content gives the same file.
        if (index >= 0)
            zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), 1704067200, 0);
        if (index < 0) {
            if (src)
                zip_source_free(src);
            const QString why = zipError(z);
            zip_discard(z);
            return failed(why);
        }
    }
    if (zip_close(z) != 0) {
        const QString why = zipError(z);
        zip_discard(z);
        return failed(why);
    }
    // The buffer now holds the finished zip: its size comes from stat, and the buffer is reopened
    // to copy the bytes out.
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0)
        return failed(QString::fromUtf8(zip_error_strerror(zip_source_error(buffer))));
    QByteArray out(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_source_read(buffer, out.data(), st.size);
    zip_source_close(buffer);
    if (n != static_cast<zip_int64_t>(st.size))
        return failed(QStringLiteral("the package could not be read back"));
    zip_error_fini(&ze);
    return out;
}

bool OoxmlPackage::save(const QString& path)
{
    const QByteArray made = bytes();
    // An empty result from bytes() means it failed with m_error already set; that text becomes the
    // failure's system text, and m_error is then set back from it.
    std::optional<WriteFailure> failed =
        made.isEmpty() ? WriteFailure{path, WriteCause::Other, m_error} : FileWrite::replace(path, made);
    if (failed) {
        m_failure = *failed;
        m_error = m_failure.systemText;
        return false;
    }
    m_error.clear();
    return true;
}

namespace XmlText
{

// A high surrogate is copied only together with the low one right after it, and a lone low one is
// dropped. For example, 'a', U+0001, 'b' becomes "ab", and a high surrogate at the very end is
// dropped.
QString clean(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate()) {
            if (i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

QByteArray utf8(const QString& text)
{
    return clean(text).toUtf8();
}

} // namespace XmlText
