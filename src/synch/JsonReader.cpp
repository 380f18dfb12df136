#include "synch/JSON.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

QString g_errorText;

// Deeper nesting than any service reply has is taken for a hostile text.
constexpr int kMaxDepth = 256;

const QString kTypeMismatch = QStringLiteral("Type mismatch");
const QString kOverflow = QStringLiteral("Overflow");
const QString kDuplicateKey = QStringLiteral("This key is already associated with an element of this collection");

// The reader walks the UTF-8 bytes. Every character it acts on is ASCII, and
// the decoder starts afresh at every ASCII byte, so a run of bytes between two
// of them decodes as it would inside the whole text: texts are decoded one by
// one, and only those that are kept.
class Reader {
public:
    explicit Reader(QByteArrayView text) { reset(text); }

    void reset(QByteArrayView text)
    {
        s = text.data();
        n = text.size();
        p = 0;
        depth = 0;
        fail = Fail::None;
    }

    // The objects of the list at path are read whole, so that the text is
    // refused as it would be, then dropped and left as slices of source.
    void defer(const QByteArray& source, const QStringList& path)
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
        if (p < n && s[p] == '{')
            return parseObject();
        if (p < n && s[p] == '[')
            return parseArray();
        g_errorText = QStringLiteral("Invalid JSON");
        return {};
    }

private:
    enum class Fail { None, TypeMismatch, Overflow };

    const char* s;
    qsizetype n;
    qsizetype p = 0;
    int depth = 0;
    Fail fail = Fail::None;
    QString keyBuffer;
    QString textBuffer;
    const QByteArray* deferSource = nullptr;
    // Reading an item of the deferred list: values are checked, not built.
    bool checking = false;
    // One record for each member name met, so that a name is found by its
    // record's address. utf8 is bytes that decode to it, plain when they read
    // as a plain key; next is the name that followed it last time, since rows
    // repeat their names in the same order, and members the size of the last
    // object it began: rows of one kind begin alike.
    struct Name {
        QString text;
        QByteArray utf8;
        bool plain = false;
        const Name* next = nullptr;
        qsizetype members = 0;
    };
    std::deque<Name> names;
    QHash<QString, Name*> namesByText;
    QHash<QByteArray, Name*> namesByBytes;
    // The first name of the last object read at each depth, and its size.
    struct Level {
        const Name* first = nullptr;
        qsizetype members = 0;
        qsizetype listSize = 0;
    };
    std::vector<Level> levels = std::vector<Level>(kMaxDepth + 1);
    // The names of the object being read at each depth, for duplicates.
    struct KeySet {
        static constexpr qsizetype kSmall = 16;
        const Name* names[kSmall];
        qsizetype count = 0;
        QSet<const Name*> large;
        void clear()
        {
            count = 0;
            if (!large.isEmpty())
                large.clear();
        }
        // False when the name is there already.
        bool add(const Name* id)
        {
            if (count < kSmall) {
                if (std::find(names, names + count, id) != names + count)
                    return false;
                names[count++] = id;
                return true;
            }
            if (large.isEmpty())
                large = QSet<const Name*>(names, names + kSmall);
            const qsizetype before = large.size();
            large.insert(id);
            return large.size() != before;
        }
    };
    std::vector<KeySet> seenKeys = std::vector<KeySet>(kMaxDepth + 1);
    const QStringList* deferPath = nullptr;
    // How many names of deferPath the objects being read are inside.
    qsizetype pathMatched = 0;

    // Short texts that come again and again (table names, letters, dates)
    // are decoded once and shared.
    static constexpr qsizetype kCachedLength = 24;
    struct CachedText {
        QString text;
        qsizetype length = -1;
        char bytes[kCachedLength];
    };
    std::vector<CachedText> cachedTexts = std::vector<CachedText>(256);

    QString textOf(qsizetype from, qsizetype length)
    {
        if (length == 0 || length > kCachedLength)
            return decoded(from, length);
        const char* bytes = s + from;
        quint32 h = quint32(length);
        for (qsizetype i = 0; i < length; ++i)
            h = h * 31 + static_cast<unsigned char>(bytes[i]);
        CachedText& c = cachedTexts[(h ^ (h >> 8)) & 255];
        if (c.length != length || std::memcmp(c.bytes, bytes, length) != 0) {
            c.text = decoded(from, length);
            c.length = length;
            std::memcpy(c.bytes, bytes, length);
        }
        return c.text;
    }

    bool ascii(qsizetype i) const { return static_cast<unsigned char>(s[i]) < 0x80; }
    QString decoded(qsizetype from, qsizetype length) const { return QString::fromUtf8(s + from, length); }
    QString restOfText() const { return decoded(p, n - p); }
    // In UTF-16 units, as the position in the decoded text.
    QString position() const { return QString::number(decoded(0, p).size() + 1); }
    // The next count UTF-16 units of the text; no character takes more than
    // three bytes a unit.
    QString nextUnits(qsizetype count) const { return decoded(p, std::min(n - p, 3 * count + 1)).left(count); }
    static const QString& describe(Fail f) { return f == Fail::Overflow ? kOverflow : kTypeMismatch; }

    // Moves from on by count UTF-16 units of the decoded text. When the last
    // unit is the first half of a pair, the second, which the position now
    // falls before, goes into pendingLow.
    qsizetype afterUnits(qsizetype from, int count, QChar& pendingLow) const
    {
        pendingLow = QChar();
        while (count > 0 && from < n) {
            if (ascii(from)) {
                ++from;
                --count;
                continue;
            }
            // How the decoder reads the character here: an invalid byte is one
            // U+FFFD on its own; anything else is one whole character.
            const QString c = decoded(from, std::min<qsizetype>(4, n - from));
            const auto lead = static_cast<unsigned char>(s[from]);
            const bool replaced = c.at(0) == QChar::ReplacementCharacter &&
                                  !(n - from >= 3 && lead == 0xEF && static_cast<unsigned char>(s[from + 1]) == 0xBF &&
                                    static_cast<unsigned char>(s[from + 2]) == 0xBD);
            if (replaced) {
                ++from;
                --count;
                continue;
            }
            from += lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            if (c.at(0).isHighSurrogate()) {
                if (count == 1)
                    pendingLow = c.at(1);
                count -= 2;
            } else {
                --count;
            }
        }
        return from;
    }

    // The characters skipWhitespace acts on, looked up rather than compared one by one.
    static bool blankOrComment(char c)
    {
        static constexpr auto table = [] {
            std::array<bool, 256> t{};
            for (const char b : {' ', '\r', '\n', '\t', '(', ')', '/', '*'})
                t[static_cast<unsigned char>(b)] = true;
            return t;
        }();
        return table[static_cast<unsigned char>(c)];
    }

    void skipWhitespace()
    {
        // Mostly there is nothing to skip.
        if (p < n && !blankOrComment(s[p]))
            return;
        bool pending = false, inComment = false, blockComment = false;
        while (p < n) {
            switch (s[p]) {
            case '\r':
            case '\n':
                if (!blockComment)
                    pending = inComment = false;
                break;
            case '\t':
            case ' ':
            case '(':
            case ')':
                break;
            case '/':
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
            case '*':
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
        switch (s[p]) {
        case '{':
            return parseObject();
        case '[':
            return parseArray();
        case '"':
        case '\'':
            return parseString();
        case 't':
        case 'f':
            return parseBoolean();
        case 'n':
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
        Level& level = levels[depth];
        KeySet& seen = seenKeys[depth];
        seen.clear();
        Name* first = nullptr;
        Name* previous = nullptr;
        qsizetype count = 0;
        ++p;
        for (;;) {
            skipWhitespace();
            if (p < n) {
                if (s[p] == '}') {
                    ++p;
                    break;
                }
                if (s[p] == ',') {
                    ++p;
                    skipWhitespace();
                }
            }
            Name* key = parseKey(previous ? previous->next : level.first);
            (previous ? previous->next : level.first) = key;
            if (!previous) {
                first = key;
                if (object)
                    object->reserve(first->members > 0 ? first->members : level.members);
            }
            previous = key;
            ++count;
            const bool onPath = deferPath && pathMatched == depth - 1 && pathMatched < deferPath->size() &&
                                key->text == deferPath->at(pathMatched);
            pathMatched += onPath;
            JsonValue value = parseValue();
            pathMatched -= onPath;
            if (fail != Fail::None) {
                g_errorText += describe(fail) + QStringLiteral(": ") + key->text + QStringLiteral("\r\n");
                fail = Fail::None;
                break;
            }
            if (!seen.add(key)) {
                g_errorText += kDuplicateKey + QStringLiteral(": ") + key->text + QStringLiteral("\r\n");
                break;
            }
            if (object)
                object->addNew(key->text, std::move(value));
        }
        level.members = count;
        if (first)
            first->members = count;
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
        Level& level = levels[depth];
        if (list)
            list->reserve(level.listSize);
        const bool deferring = deferPath && pathMatched == deferPath->size() && depth == pathMatched + 1;
        ++p;
        for (;;) {
            skipWhitespace();
            if (p < n) {
                if (s[p] == ']') {
                    ++p;
                    break;
                }
                if (s[p] == ',') {
                    ++p;
                    skipWhitespace();
                }
            }
            const qsizetype before = p;
            // An object of a deferred list is checked as it is read, without
            // building it, and kept as its text.
            const bool checkItem = deferring && p < n && s[p] == '{';
            checking = checking || checkItem;
            JsonValue value = parseValue();
            if (checkItem)
                checking = false;
            if (fail != Fail::None) {
                g_errorText += describe(fail) + QStringLiteral(": ") + nextUnits(20) + QStringLiteral("\r\n");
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
        level.listSize = list->count();
        return list;
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Moves past a text as parseString reads it.
    JsonValue skipString(char close)
    {
        while (p < n) {
            const char c = s[p];
            ++p;
            if (c == close)
                break;
            if (c != '\\' || p >= n)
                continue;
            switch (s[p]) {
            case '"':
            case '\\':
            case '/':
            case '\'':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                ++p;
                break;
            case 'u': {
                // A half pair left behind is an ordinary character.
                QChar low;
                p = afterUnits(p + 1, 4, low);
                break;
            }
            default:
                break;
            }
        }
        return true;
    }

    JsonValue parseString()
    {
        const char close = s[p];
        ++p;
        if (checking)
            return skipString(close);
        // Most texts hold no escape: decoded straight from the source.
        const qsizetype start = p;
        while (p < n && s[p] != close && s[p] != '\\')
            ++p;
        if (p >= n || s[p] == close) {
            QString plain = textOf(start, p - start);
            if (p < n)
                ++p;
            return plain;
        }
        QString& text = textBuffer;
        text.clear();
        qsizetype run = start;
        // The plain bytes since run; nothing is added for none.
        auto flush = [&] {
            if (p > run)
                text.append(decoded(run, p - run));
        };
        while (p < n) {
            const char c = s[p];
            if (c == close) {
                flush();
                ++p;
                run = p;
                break;
            }
            if (c != '\\') {
                ++p;
                continue;
            }
            flush();
            ++p;
            run = p;
            if (p >= n)
                break;
            switch (s[p]) {
            case '"':
            case '\\':
            case '/':
            case '\'':
                text.append(QLatin1Char(s[p]));
                ++p;
                break;
            case 'b':
                text.append(QChar(8));
                ++p;
                break;
            case 'f':
                text.append(QChar(12));
                ++p;
                break;
            case 'n':
                text.append(QChar(10));
                ++p;
                break;
            case 'r':
                text.append(QChar(13));
                ++p;
                break;
            case 't':
                text.append(QChar(9));
                ++p;
                break;
            case 'u': {
                ++p;
                // The four units after it, as many of them as are hex digits.
                char16_t unit = 0;
                for (qsizetype i = p; i < std::min(p + 4, n); ++i) {
                    const int d = hexDigit(s[i]);
                    if (d < 0)
                        break;
                    unit = char16_t(unit * 16 + d);
                }
                text.append(QChar(unit));
                QChar low;
                p = afterUnits(p, 4, low);
                if (!low.isNull())
                    text.append(low);
                break;
            }
            default:
                // The backslash is dropped; the character is read as any other.
                break;
            }
            run = p;
        }
        flush();
        return QString(text);
    }

    static bool numberChar(char c)
    {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // The longest valid decimal prefix; 0 when there is none. Nothing when it
    // lies beyond the doubles: a conversion that does not fit. A value too
    // small to tell from 0 reads as 0.
    static std::optional<double> leadingDouble(const char* t, qsizetype len)
    {
        char buf[64];
        std::string big;
        char* out = buf;
        if (len >= qsizetype(sizeof buf)) {
            big.resize(len + 1);
            out = big.data();
        }
        qsizetype i = 0, k = 0;
        if (i < len && (t[i] == '+' || t[i] == '-')) {
            if (t[i] == '-')
                out[k++] = '-';
            ++i;
        }
        int digits = 0;
        // Where the first digit other than 0 stands from the point: 1 for the
        // units, 0 for the tenths, -1 for the hundredths.
        qint64 magnitude = 0;
        bool significant = false;
        while (i < len && digit(t[i])) {
            significant = significant || t[i] != '0';
            magnitude += significant;
            out[k++] = t[i++];
            ++digits;
        }
        if (i < len && t[i] == '.') {
            out[k++] = '.';
            ++i;
            while (i < len && digit(t[i])) {
                if (!significant && t[i] != '0')
                    significant = true;
                else if (!significant)
                    --magnitude;
                out[k++] = t[i++];
                ++digits;
            }
        }
        if (digits == 0)
            return 0.0;
        qint64 exponent = 0;
        if (i < len && (t[i] == 'e' || t[i] == 'E')) {
            qsizetype j = i + 1;
            const qsizetype kBefore = k;
            out[k++] = 'e';
            bool negative = false;
            if (j < len && (t[j] == '+' || t[j] == '-')) {
                negative = t[j] == '-';
                out[k++] = t[j++];
            }
            int expDigits = 0;
            while (j < len && digit(t[j])) {
                exponent = std::min<qint64>(exponent * 10 + (t[j] - '0'), 1'000'000'000);
                out[k++] = t[j++];
                ++expDigits;
            }
            if (expDigits == 0) {
                k = kBefore;
                exponent = 0;
            }
            if (negative)
                exponent = -exponent;
        }
        double value = 0;
        const auto result = std::from_chars(out, out + k, value);
        if (result.ec == std::errc::result_out_of_range) {
            // Too large, or too small to be anything but 0.
            if (significant && magnitude + exponent > 0)
                return std::nullopt;
            return 0.0;
        }
        return value;
    }

    // Whether the number could lie beyond the doubles: only with an
    // exponent or more digits than the largest has.
    static bool mayOverflow(const char* t, qsizetype len)
    {
        return len > 308 || std::any_of(t, t + len, [](char c) { return c == 'e' || c == 'E'; });
    }

    JsonValue parseNumber()
    {
        skipWhitespace();
        const qsizetype start = p;
        while (p < n && digit(s[p]))
            ++p;
        // Mostly a key or a count: digits alone, which need no second look.
        if (p > start && p - start <= 18 && p < n && !numberChar(s[p])) {
            qint64 value = 0;
            for (qsizetype i = start; i < p; ++i)
                value = value * 10 + (s[i] - '0');
            return value;
        }
        bool fractional = false;
        while (p < n && numberChar(s[p])) {
            const char c = s[p];
            if (c == '.' || c == 'e' || c == 'E')
                fractional = true;
            ++p;
        }
        if (p >= n)
            return {};
        const char* t = s + start;
        const qsizetype len = p - start;
        if (fractional) {
            // Checked without building the value, unless it might not fit.
            if (checking && !mayOverflow(t, len))
                return 0.0;
            const std::optional<double> value = leadingDouble(t, len);
            if (!value) {
                fail = Fail::Overflow;
                return {};
            }
            return *value;
        }
        qsizetype i = 0;
        bool negative = false;
        if (i < len && (t[i] == '+' || t[i] == '-')) {
            negative = t[i] == '-';
            ++i;
        }
        if (i == len) {
            fail = Fail::TypeMismatch;
            return {};
        }
        // Eighteen digits cannot overflow.
        if (len - i <= 18) {
            qint64 value = 0;
            for (; i < len; ++i) {
                if (!digit(t[i])) {
                    fail = Fail::TypeMismatch;
                    return {};
                }
                value = value * 10 + (t[i] - '0');
            }
            return negative ? -value : value;
        }
        // Accumulated negatively so that the smallest value fits.
        qint64 value = 0;
        for (; i < len; ++i) {
            if (!digit(t[i])) {
                fail = Fail::TypeMismatch;
                return {};
            }
            const int d = t[i] - '0';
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

    bool restStartsWith(const char* word, qsizetype length) const
    {
        return n - p >= length && std::memcmp(s + p, word, length) == 0;
    }

    JsonValue parseBoolean()
    {
        if (restStartsWith("true", 4)) {
            p += 4;
            return true;
        }
        if (restStartsWith("false", 5)) {
            p += 5;
            return false;
        }
        g_errorText += QStringLiteral("Invalid Boolean at position ") + position() + QStringLiteral(" : ") +
                       restOfText() + QStringLiteral("\r\n");
        return false;
    }

    JsonValue parseNull()
    {
        if (restStartsWith("null", 4)) {
            p += 4;
            return JsonValue::null();
        }
        g_errorText += QStringLiteral("Invalid null value at position ") + position() + QStringLiteral(" : ") +
                       restOfText() + QStringLiteral("\r\n");
        return {};
    }

    // The record of a name, made when it is first met.
    Name* nameOf(const QString& text)
    {
        if (Name* known = namesByText.value(text))
            return known;
        Name& made = names.emplace_back();
        made.text = text;
        made.utf8 = text.toUtf8();
        made.plain = std::none_of(made.utf8.cbegin(), made.utf8.cend(), [](char c) {
            return c == '"' || c == '\'' || c == ':' || c == '\r' || c == '\n' || c == '\t' || c == ' ';
        });
        namesByText.insert(made.text, &made);
        namesByBytes.insert(made.utf8, &made);
        return &made;
    }

    // A key in double quotes with nothing inside that the general reading
    // drops or stops at, followed by its colon: found by its bytes, decoded
    // only the first time they are met. nullptr for any other key.
    Name* plainKey(const Name* expected)
    {
        if (p >= n || s[p] != '"')
            return nullptr;
        // Most often the name that followed the last one the last time.
        if (expected && expected->plain) {
            const qsizetype length = expected->utf8.size();
            if (n - p >= length + 3 && s[p + 1 + length] == '"' && s[p + 2 + length] == ':' &&
                std::memcmp(s + p + 1, expected->utf8.constData(), length) == 0) {
                p += length + 3;
                return const_cast<Name*>(expected);
            }
        }
        qsizetype end = p + 1;
        for (; end < n; ++end) {
            const char c = s[end];
            if (c == '"')
                break;
            if (c == '\'' || c == ':' || c == '\r' || c == '\n' || c == '\t' || c == ' ')
                return nullptr;
        }
        if (end >= n || end + 1 >= n || s[end + 1] != ':')
            return nullptr;
        Name* name = namesByBytes.value(QByteArray::fromRawData(s + p + 1, end - p - 1));
        if (!name) {
            // Bytes that are not valid UTF-8 decode as another text's do: one record for both.
            name = nameOf(decoded(p + 1, end - p - 1));
            namesByBytes.insert(QByteArray(s + p + 1, end - p - 1), name);
        }
        p = end + 2;
        return name;
    }

    Name* parseKey(const Name* expected)
    {
        skipWhitespace();
        if (Name* plain = plainKey(expected))
            return plain;
        QString& name = keyBuffer;
        name.clear();
        bool inDouble = false, inSingle = false;
        // Quotes and blanks are dropped from the name; the bytes between them
        // are added as they decode.
        qsizetype run = p;
        auto flush = [&] {
            if (p > run)
                name.append(decoded(run, p - run));
        };
        while (p < n) {
            const char c = s[p];
            switch (c) {
            case '"':
            case '\'': {
                flush();
                bool closed;
                if (c == '"') {
                    inDouble = !inDouble;
                    closed = !inDouble;
                } else {
                    inSingle = !inSingle;
                    closed = !inSingle;
                }
                ++p;
                if (closed) {
                    skipWhitespace();
                    if (p >= n || s[p] != ':') {
                        g_errorText += QStringLiteral("Invalid Key at position ") + position() + QStringLiteral(" : ") +
                                       name + QStringLiteral("\r\n");
                        return nameOf(name);
                    }
                }
                run = p;
                break;
            }
            case ':':
                if (!inDouble && !inSingle) {
                    flush();
                    ++p;
                    return nameOf(name);
                }
                ++p;
                break;
            case '\r':
            case '\n':
            case '\t':
            case ' ':
                flush();
                ++p;
                run = p;
                break;
            default:
                ++p;
                break;
            }
        }
        flush();
        return nameOf(name);
    }
};

} // namespace

JsonValue parseJSON(QByteArrayView utf8)
{
    g_errorText.clear();
    Reader reader(utf8);
    return reader.parseAll();
}

JsonValue parseJSON(QStringView text)
{
    return parseJSON(QByteArrayView(text.toUtf8()));
}

JsonValue parseJSON(const QByteArray& utf8, const QStringList& deferredList)
{
    g_errorText.clear();
    Reader reader(utf8);
    reader.defer(utf8, deferredList);
    return reader.parseAll();
}

struct JsonItemReader::Private {
    Reader reader{QByteArrayView()};
};

JsonItemReader::JsonItemReader() : d(std::make_unique<Private>()) {}

JsonItemReader::~JsonItemReader() = default;

JsonValue JsonItemReader::read(const JsonValue& item)
{
    if (!item.isEncoded())
        return item;
    if (item.isEncodedUtf8()) {
        d->reader.reset(item.encodedUtf8());
        return d->reader.parseItem();
    }
    const QByteArray utf8 = item.encodedText().toUtf8();
    d->reader.reset(utf8);
    return d->reader.parseItem();
}

const QString& jsonErrorText()
{
    return g_errorText;
}
