#include "synch/JSON.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <charconv>
#include <limits>
#include <vector>

namespace {

QString g_errorText;

// Deeper nesting than any service reply has is taken for a hostile text.
constexpr int kMaxDepth = 256;

const QString kTypeMismatch = QStringLiteral("Type mismatch");
const QString kOverflow = QStringLiteral("Overflow");
const QString kDuplicateKey = QStringLiteral("This key is already associated with an element of this collection");

class Reader {
public:
    explicit Reader(QStringView text) { reset(text); }

    void reset(QStringView text)
    {
        s = text.data();
        n = text.size();
        p = 0;
        depth = 0;
        fail = Fail::None;
    }

    // The objects of the list at path are read whole, so that the text is
    // refused as it would be, then dropped and left as slices of source.
    void defer(const QString& source, const QStringList& path)
    {
        deferSource = &source;
        deferPath = &path;
    }

    // One value from the start of the text (an object or list read by
    // itself, as it was read in its place).
    JsonValue parseItem() { return parseValue(); }

    JsonValue parseAll()
    {
        skipWhitespace();
        if (p < n && s[p] == u'{')
            return parseObject();
        if (p < n && s[p] == u'[')
            return parseArray();
        g_errorText = QStringLiteral("Invalid JSON");
        return {};
    }

private:
    enum class Fail { None, TypeMismatch, Overflow };

    const QChar* s;
    qsizetype n;
    qsizetype p = 0;
    int depth = 0;
    Fail fail = Fail::None;
    QString keyBuffer;
    QString textBuffer;
    const QString* deferSource = nullptr;
    // Reading an item of the deferred list: values are checked, not built.
    bool checking = false;
    // The names of the object being checked at each depth, for duplicates.
    struct KeySet {
        QList<QString> names;
        QSet<QString> large;
        void clear()
        {
            names.clear();
            large.clear();
        }
        // False when the name is there already.
        bool add(const QString& name)
        {
            if (!large.isEmpty()) {
                const qsizetype before = large.size();
                large.insert(name);
                return large.size() != before;
            }
            if (names.contains(name))
                return false;
            names.append(name);
            if (names.size() > 16)
                large = QSet<QString>(names.cbegin(), names.cend());
            return true;
        }
    };
    std::vector<KeySet> checkedKeys = std::vector<KeySet>(kMaxDepth + 1);
    const QStringList* deferPath = nullptr;
    // How many names of deferPath the objects being read are inside.
    qsizetype pathMatched = 0;
    // Rows repeat the same member names: one shared copy of each.
    QHash<QString, QString> keys;
    // The names and sizes of the last object read at each depth: the next row
    // usually has the same shape, so its names are found without hashing.
    struct Shape {
        QList<QString> names;
        qsizetype listSize = 0;
    };
    std::vector<Shape> shapes = std::vector<Shape>(kMaxDepth + 1);
    qsizetype memberIndex = 0;
    Shape* shape = nullptr;

    QString restOfText() const { return QString(s + p, n - p); }
    QString position() const { return QString::number(p + 1); }
    static const QString& describe(Fail f) { return f == Fail::Overflow ? kOverflow : kTypeMismatch; }

    void skipWhitespace()
    {
        bool pending = false, inComment = false, blockComment = false;
        while (p < n) {
            const char16_t c = s[p].unicode();
            switch (c) {
            case u'\r':
            case u'\n':
                if (!blockComment)
                    pending = inComment = false;
                break;
            case u'\t':
            case u' ':
            case u'(':
            case u')':
                break;
            case u'/':
                if (blockComment) {
                    if (pending)
                        blockComment = inComment = pending = false;
                } else if (pending) {
                    pending = false;
                    inComment = true;
                } else {
                    pending = true;
                    inComment = blockComment = false;
                }
                break;
            case u'*':
                if (pending) {
                    pending = false;
                    inComment = blockComment = true;
                } else {
                    pending = true;
                }
                break;
            default:
                if (!inComment)
                    return;
                break;
            }
            ++p;
        }
    }

    JsonValue parseValue()
    {
        skipWhitespace();
        if (p >= n)
            return parseNumber();
        switch (s[p].unicode()) {
        case u'{':
            return parseObject();
        case u'[':
            return parseArray();
        case u'"':
        case u'\'':
            return parseString();
        case u't':
        case u'f':
            return parseBoolean();
        case u'n':
            return parseNull();
        default:
            return parseNumber();
        }
    }

    bool tooDeep()
    {
        if (depth < kMaxDepth)
            return false;
        g_errorText += QStringLiteral("Nesting too deep at position ") + position() + QStringLiteral("\r\n");
        p = n;
        return true;
    }

    JsonValue parseObject()
    {
        if (tooDeep())
            return {};
        ++depth;
        JsonObjectPtr object = checking ? nullptr : JsonObject::create();
        Shape& mine = shapes[depth];
        if (object)
            object->reserve(mine.names.size());
        KeySet& seen = checkedKeys[depth];
        seen.clear();
        qsizetype index = 0;
        ++p;
        for (;;) {
            skipWhitespace();
            if (p < n) {
                if (s[p] == u'}') {
                    ++p;
                    break;
                }
                if (s[p] == u',') {
                    ++p;
                    skipWhitespace();
                }
            }
            shape = &mine;
            memberIndex = index++;
            QString key = parseKey();
            const bool onPath = deferPath && pathMatched == depth - 1 && pathMatched < deferPath->size() &&
                                key == deferPath->at(pathMatched);
            pathMatched += onPath;
            JsonValue value = parseValue();
            pathMatched -= onPath;
            if (fail != Fail::None) {
                g_errorText += describe(fail) + QStringLiteral(": ") + key + QStringLiteral("\r\n");
                fail = Fail::None;
                break;
            }
            if (object ? !object->add(key, std::move(value)) : !seen.add(key)) {
                g_errorText += kDuplicateKey + QStringLiteral(": ") + key + QStringLiteral("\r\n");
                break;
            }
        }
        --depth;
        if (!object)
            return true;  // nothing is built while checking
        return object;
    }

    JsonValue parseArray()
    {
        if (tooDeep())
            return {};
        ++depth;
        JsonArrayPtr list = checking ? nullptr : JsonArray::create();
        Shape& mine = shapes[depth];
        if (list)
            list->reserve(mine.listSize);
        const bool deferring = deferPath && pathMatched == deferPath->size() && depth == pathMatched + 1;
        ++p;
        for (;;) {
            skipWhitespace();
            if (p < n) {
                if (s[p] == u']') {
                    ++p;
                    break;
                }
                if (s[p] == u',') {
                    ++p;
                    skipWhitespace();
                }
            }
            const qsizetype before = p;
            // An object of a deferred list is checked as it is read, without
            // building it, and kept as its text.
            const bool checkItem = deferring && p < n && s[p] == u'{';
            checking = checking || checkItem;
            JsonValue value = parseValue();
            if (checkItem)
                checking = false;
            if (fail != Fail::None) {
                g_errorText += describe(fail) + QStringLiteral(": ") + QString(s + p, std::min<qsizetype>(20, n - p)) +
                               QStringLiteral("\r\n");
                fail = Fail::None;
                break;
            }
            if (p == before)
                break;
            if (checkItem)
                value = JsonValue::encoded(*deferSource, before, p - before);
            if (list)
                list->append(std::move(value));
        }
        --depth;
        if (!list)
            return true;
        mine.listSize = list->count();
        return list;
    }

    static int hexDigit(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    // Moves past a text as parseString reads it.
    JsonValue skipString(QChar close)
    {
        while (p < n) {
            const QChar c = s[p];
            ++p;
            if (c == close)
                break;
            if (c != u'\\' || p >= n)
                continue;
            switch (s[p].unicode()) {
            case u'"':
            case u'\\':
            case u'/':
            case u'\'':
            case u'b':
            case u'f':
            case u'n':
            case u'r':
            case u't':
                ++p;
                break;
            case u'u':
                p = std::min(p + 5, n);
                break;
            default:
                break;
            }
        }
        return true;
    }

    JsonValue parseString()
    {
        const QChar close = s[p];
        ++p;
        if (checking)
            return skipString(close);
        // Most texts hold no escape: one copy straight from the source.
        const qsizetype start = p;
        while (p < n && s[p] != close && s[p] != u'\\')
            ++p;
        if (p >= n || s[p] == close) {
            QString plain(s + start, p - start);
            if (p < n)
                ++p;
            return plain;
        }
        QString& text = textBuffer;
        text.clear();
        text.append(s + start, p - start);
        while (p < n) {
            const QChar c = s[p];
            if (c == close) {
                ++p;
                break;
            }
            if (c != u'\\') {
                text.append(c);
                ++p;
                continue;
            }
            ++p;
            if (p >= n)
                break;
            switch (s[p].unicode()) {
            case u'"':
            case u'\\':
            case u'/':
            case u'\'':
                text.append(s[p]);
                ++p;
                break;
            case u'b':
                text.append(QChar(8));
                ++p;
                break;
            case u'f':
                text.append(QChar(12));
                ++p;
                break;
            case u'n':
                text.append(QChar(10));
                ++p;
                break;
            case u'r':
                text.append(QChar(13));
                ++p;
                break;
            case u't':
                text.append(QChar(9));
                ++p;
                break;
            case u'u': {
                ++p;
                const qsizetype end = std::min(p + 4, n);
                char16_t unit = 0;
                for (qsizetype i = p; i < end; ++i) {
                    const int d = hexDigit(s[i].unicode());
                    if (d < 0)
                        break;
                    unit = char16_t(unit * 16 + d);
                }
                text.append(QChar(unit));
                p = end;
                break;
            }
            default:
                // The backslash is dropped; the character is read as any other.
                break;
            }
        }
        return QString(text);
    }

    static bool numberChar(char16_t c)
    {
        return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
    }

    // The longest valid decimal prefix; 0 when there is none.
    static double leadingDouble(const QChar* t, qsizetype len)
    {
        char buf[64];
        std::string big;
        char* out = buf;
        if (len >= qsizetype(sizeof buf)) {
            big.resize(len + 1);
            out = big.data();
        }
        qsizetype i = 0, k = 0;
        if (i < len && (t[i] == u'+' || t[i] == u'-')) {
            if (t[i] == u'-')
                out[k++] = '-';
            ++i;
        }
        int digits = 0;
        while (i < len && t[i].isDigit() && t[i].unicode() < 128) {
            out[k++] = char(t[i++].unicode());
            ++digits;
        }
        if (i < len && t[i] == u'.') {
            out[k++] = '.';
            ++i;
            while (i < len && t[i].unicode() >= u'0' && t[i].unicode() <= u'9') {
                out[k++] = char(t[i++].unicode());
                ++digits;
            }
        }
        if (digits == 0)
            return 0;
        if (i < len && (t[i] == u'e' || t[i] == u'E')) {
            qsizetype j = i + 1;
            const qsizetype kBefore = k;
            out[k++] = 'e';
            if (j < len && (t[j] == u'+' || t[j] == u'-'))
                out[k++] = char(t[j++].unicode());
            int expDigits = 0;
            while (j < len && t[j].unicode() >= u'0' && t[j].unicode() <= u'9') {
                out[k++] = char(t[j++].unicode());
                ++expDigits;
            }
            if (expDigits == 0)
                k = kBefore;
        }
        double value = 0;
        const auto result = std::from_chars(out, out + k, value);
        if (result.ec == std::errc::result_out_of_range)
            return out[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return value;
    }

    JsonValue parseNumber()
    {
        skipWhitespace();
        const qsizetype start = p;
        bool fractional = false;
        while (p < n && numberChar(s[p].unicode())) {
            const char16_t c = s[p].unicode();
            if (c == u'.' || c == u'e' || c == u'E')
                fractional = true;
            ++p;
        }
        if (p >= n)
            return {};
        const QChar* t = s + start;
        const qsizetype len = p - start;
        if (fractional)
            return leadingDouble(t, len);
        qsizetype i = 0;
        bool negative = false;
        if (i < len && (t[i] == u'+' || t[i] == u'-')) {
            negative = t[i] == u'-';
            ++i;
        }
        if (i == len) {
            fail = Fail::TypeMismatch;
            return {};
        }
        // Accumulated negatively so that the smallest value fits.
        qint64 value = 0;
        for (; i < len; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') {
                fail = Fail::TypeMismatch;
                return {};
            }
            const int d = c - u'0';
            if (value < (std::numeric_limits<qint64>::min() + d) / 10) {
                fail = Fail::Overflow;
                return {};
            }
            value = value * 10 - d;
        }
        if (!negative) {
            if (value == std::numeric_limits<qint64>::min()) {
                fail = Fail::Overflow;
                return {};
            }
            value = -value;
        }
        return value;
    }

    JsonValue parseBoolean()
    {
        const QStringView rest(s + p, n - p);
        if (rest.startsWith(u"true")) {
            p += 4;
            return true;
        }
        if (rest.startsWith(u"false")) {
            p += 5;
            return false;
        }
        g_errorText += QStringLiteral("Invalid Boolean at position ") + position() + QStringLiteral(" : ") +
                       restOfText() + QStringLiteral("\r\n");
        return false;
    }

    JsonValue parseNull()
    {
        if (QStringView(s + p, n - p).startsWith(u"null")) {
            p += 4;
            return JsonValue::null();
        }
        g_errorText += QStringLiteral("Invalid null value at position ") + position() + QStringLiteral(" : ") +
                       restOfText() + QStringLiteral("\r\n");
        return {};
    }

    QString intern(const QString& name)
    {
        QList<QString>& names = shape->names;
        if (memberIndex < names.size() && names[memberIndex] == name)
            return names[memberIndex];
        QString shared = internSlow(name);
        if (memberIndex < names.size())
            names[memberIndex] = shared;
        else if (memberIndex == names.size())
            names.append(shared);
        return shared;
    }

    QString internSlow(const QString& name)
    {
        auto it = keys.constFind(name);
        if (it != keys.constEnd())
            return it.value();
        QString copy(name);
        keys.insert(copy, copy);
        return copy;
    }

    // A key in double quotes with nothing inside that the general reading
    // drops or stops at, followed by its colon: read without copying, and
    // without a new string when the last row had the same name here.
    bool plainKey(QString& out)
    {
        if (p >= n || s[p] != u'"')
            return false;
        qsizetype end = p + 1;
        for (; end < n; ++end) {
            const char16_t c = s[end].unicode();
            if (c == u'"')
                break;
            if (c == u'\'' || c == u':' || c == u'\r' || c == u'\n' || c == u'\t' || c == u' ')
                return false;
        }
        if (end >= n || end + 1 >= n || s[end + 1] != u':')
            return false;
        const QStringView name(s + p + 1, end - p - 1);
        QList<QString>& names = shape->names;
        if (memberIndex < names.size() && names[memberIndex] == name) {
            out = names[memberIndex];
        } else {
            keyBuffer = name.toString();
            out = intern(keyBuffer);
        }
        p = end + 2;
        return true;
    }

    QString parseKey()
    {
        skipWhitespace();
        if (QString plain; plainKey(plain))
            return plain;
        QString& name = keyBuffer;
        name.clear();
        bool inDouble = false, inSingle = false;
        while (p < n) {
            const QChar c = s[p];
            switch (c.unicode()) {
            case u'"':
            case u'\'': {
                bool closed;
                if (c == u'"') {
                    inDouble = !inDouble;
                    closed = !inDouble;
                } else {
                    inSingle = !inSingle;
                    closed = !inSingle;
                }
                ++p;
                if (closed) {
                    skipWhitespace();
                    if (p >= n || s[p] != u':') {
                        g_errorText += QStringLiteral("Invalid Key at position ") + position() + QStringLiteral(" : ") +
                                       name + QStringLiteral("\r\n");
                        return intern(name);
                    }
                }
                break;
            }
            case u':':
                ++p;
                if (!inDouble && !inSingle)
                    return intern(name);
                name.append(c);
                break;
            case u'\r':
            case u'\n':
            case u'\t':
            case u' ':
                ++p;
                break;
            default:
                name.append(c);
                ++p;
                break;
            }
        }
        return intern(name);
    }
};

} // namespace

JsonValue parseJSON(QStringView text)
{
    g_errorText.clear();
    Reader reader(text);
    return reader.parseAll();
}

JsonValue parseJSON(const QString& text, const QStringList& deferredList)
{
    g_errorText.clear();
    Reader reader(text);
    reader.defer(text, deferredList);
    return reader.parseAll();
}

struct JsonItemReader::Private {
    Reader reader{QStringView()};
};

JsonItemReader::JsonItemReader() : d(std::make_unique<Private>()) {}

JsonItemReader::~JsonItemReader() = default;

JsonValue JsonItemReader::read(const JsonValue& item)
{
    if (!item.isEncoded())
        return item;
    d->reader.reset(item.encodedText());
    return d->reader.parseItem();
}

const QString& jsonErrorText()
{
    return g_errorText;
}
