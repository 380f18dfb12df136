#include "platform/IniFile.h"

#include "platform/FileWrite.h"
#include "platform/PlainFile.h"
#include "platform/SharedFolder.h"
#include "platform/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file as it lies on disk. Each line keeps its own bytes and ending, so
// a write re-encodes only the line it changes and leaves the others, in
// whatever encoding and line ends they came, byte for byte.
struct IniText {
    QByteArray bom;              // a UTF-8 byte order mark before "[Param]", kept
    bool utf8 = true;            // false: read and written as Windows-1252
    QList<QByteArray> raw;       // each line without its ending
    QList<QByteArray> endings;   // "\r\n", "\n", or "" for a last line without one
    QStringList lines;           // raw, decoded
    bool unreadable = false;     // a file is there that could not be read (no file: false)

    // A line in the file's encoding. A Windows-1252 file that cannot hold it
    // ("Łódź") becomes a UTF-8 file first: every line is written again in
    // UTF-8 and reads back as the same text, where "?" would lose it.
    QByteArray encode(const QString& text)
    {
        if (!utf8) {
            if (const std::optional<QByteArray> bytes = Windows1252::encode(text))
                return *bytes;
            for (qsizetype i = 0; i < raw.size(); ++i)
                raw[i] = lines[i].toUtf8();
            utf8 = true;
        }
        return text.toUtf8();
    }

    QByteArray lineEnd() const
    {
        return endings.contains(QByteArrayLiteral("\r\n")) ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    }

    void insert(qsizetype at, const QString& line)
    {
        // A line added after a last line that had no ending gives that one an ending first.
        if (at > 0 && endings[at - 1].isEmpty())
            endings[at - 1] = lineEnd();
        const QByteArray bytes = encode(line);
        raw.insert(at, bytes);
        endings.insert(at, lineEnd());
        lines.insert(at, line);
    }

    QByteArray bytes() const
    {
        QByteArray out = bom;
        for (qsizetype i = 0; i < raw.size(); ++i)
            out += raw[i] + endings[i];
        return out;
    }
};

// Decided on the whole file at once: a sequence cut off by the end of the file
// is no UTF-8 ("Caf\xE9" is a Windows-1252 file whose last line has no break).
bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

// throughLink false: a link under the name reads as no file at all. Only a
// regular file is read, never waited for: a pipe another account put in the
// program folder reads as no file.
IniText readText(const QString& path, bool throughLink = true)
{
    IniText t;
    QFile file;
    switch (PlainFile::openToRead(file, path, throughLink)) {
    case PlainFile::Found::File:
        break;
    case PlainFile::Found::Refused:
        t.unreadable = true;
        return t;
    case PlainFile::Found::Nothing:
    case PlainFile::Found::NotAFile:
        return t;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        t.unreadable = true;
        return t;
    }
    // An editor may have saved the file with a byte order mark before "[Param]".
    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    if (bytes.startsWith(bom)) {
        t.bom = bom;
        bytes.remove(0, bom.size());
    }
    // Settings carried over from Windows are in its western code page. The
    // bytes decide, not the mark: an editor may have put one before them.
    t.utf8 = isUtf8(bytes);
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', pos);
        if (nl < 0) {
            t.raw << bytes.mid(pos);
            t.endings << QByteArray();
            break;
        }
        const bool cr = nl > pos && bytes[nl - 1] == '\r';
        t.raw << bytes.mid(pos, nl - pos - (cr ? 1 : 0));
        t.endings << (cr ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n"));
        pos = nl + 1;
    }
    for (const QByteArray& line : t.raw)
        t.lines << (t.utf8 ? QString::fromUtf8(line) : Windows1252::decode(line));
    return t;
}

// "[Name]" gives Name; anything else gives a null string.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']')))
        return t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return {};
}

bool isKeyLine(const QString& line, const QString& key, QString* value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    if (t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

QString unquote(const QString& v)
{
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

// A line break would end the value's line in the file, so that what follows
// it becomes a key ("\r\nServer=...") or a section ("\r\n[Other]") of its
// own; a NUL cuts the value for a reader that stops there.
bool fitsOneLine(const QString& text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

// The text after "=" that read() gives back as value.
QString storedForm(const QString& value)
{
    if (unquote(value.trimmed()) == value)
        return value;
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

QString IniFile::read(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QStringList lines = readText(m_path).lines;
    bool inSection = false;
    for (const QString& line : lines) {
        const QString name = sectionName(line);
        if (!name.isNull()) {
            // Only the first section of that name counts, as write() edits it.
            if (inSection)
                break;
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString value;
        if (inSection && isKeyLine(line, key, &value))
            return unquote(value).left(MaxValueLength);
    }
    // The profile functions drop trailing blanks of the default as well.
    qsizetype end = defaultValue.size();
    while (end > 0 && defaultValue[end - 1] == QLatin1Char(' '))
        --end;
    return defaultValue.left(std::min<qsizetype>(end, MaxValueLength));
}

bool IniFile::canHold(const QString& value)
{
    return fitsOneLine(value) && value.size() <= MaxValueLength;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value, QString* inUseFolder,
                    std::chrono::milliseconds wait) const
{
    // Refused whole rather than stored without the breaks, or stored whole
    // and read back cut: a setting read otherwise than given would be a value
    // nobody chose.
    if (!fitsOneLine(section) || !fitsOneLine(key) || !canHold(value))
        return false;
    // A link under the name that this account made (settings kept elsewhere
    // on purpose) is written through: the file it leads to takes the setting,
    // the rest of it kept. One another account of a shared folder put there is
    // left as it is and the setting not stored, so nothing it leads to is
    // carried into a file the group may read, and no other setting is lost.
    QString path = m_path;
    struct stat named {};
    if (::lstat(QFile::encodeName(m_path).constData(), &named) == 0 && S_ISLNK(named.st_mode)) {
        path = QFileInfo(m_path).canonicalFilePath();
        if (named.st_uid != ::geteuid() || path.isEmpty())
            return false;
    }
    // A file this account may not write (another login's, or one made
    // read-only to pin the database or server) is left as it is, owner, mode
    // and content: replaced through its folder, it would become this
    // account's, closed to the other login.
    struct stat there {};
    const QByteArray local = QFile::encodeName(path);
    if (::lstat(local.constData(), &there) == 0 && S_ISREG(there.st_mode) &&
        ::faccessat(AT_FDCWD, local.constData(), W_OK, AT_EACCESS) != 0)
        return false;
    // Read, changed and replaced in one login's turn: another desk login
    // storing a setting this moment would otherwise rename its file, made
    // from what it read before this one's, over this one, and this setting
    // would vanish. Without a lock file, written as before.
    const QString folder = QFileInfo(path).path();
    const SharedFolder::Lock turn(folder, wait);
    if (turn.state() == SharedFolder::Lock::State::Busy) {
        if (inUseFolder)
            *inUseFolder = folder;
        return false;
    }
    IniText text = readText(path, false);
    // Written from nothing, the file would keep this one setting and lose the rest.
    if (text.unreadable)
        return false;
    const QStringList& lines = text.lines;
    const QString entry = key + QLatin1Char('=') + storedForm(value);

    int sectionStart = -1;  // index of the section header line
    int sectionEnd = -1;    // index after the section's last non-blank line
    int keyLine = -1;
    for (int i = 0; i < lines.size() && keyLine < 0; ++i) {
        const QString name = sectionName(lines[i]);
        if (!name.isNull()) {
            if (sectionStart >= 0)
                break;
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                sectionEnd = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        if (isKeyLine(lines[i], key, nullptr))
            keyLine = i;
        else if (!lines[i].trimmed().isEmpty())
            sectionEnd = i + 1;
    }
    if (keyLine >= 0) {
        const QByteArray bytes = text.encode(entry);
        text.raw[keyLine] = bytes;
    } else if (sectionStart >= 0) {
        text.insert(sectionEnd, entry);
    } else {
        text.insert(text.raw.size(), QLatin1Char('[') + section + QLatin1Char(']'));
        text.insert(text.raw.size(), entry);
    }

    // Written whole beside it and renamed over its name: a second name put
    // there by another account of the folder is replaced, never written
    // through, and a write cut short leaves no file of its own.
    return !FileWrite::replace(path, text.bytes());
}

QStringList IniFile::lines() const
{
    return readText(m_path).lines;
}
