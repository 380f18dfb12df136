#pragma once

#include "synch/JsonValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <memory>
#include <utility>

class Recordset;

// The only place that reads or writes JSON text.
//
// The reader is lenient (single-quoted strings and names, unquoted names,
// comments, a leading "+", missing commas) and never throws: a failure ends
// the object or list being read, adds a line to jsonErrorText(), and the caller
// receives what was read. Whole numbers are read as 64-bit integers; a
// number beyond the doubles is a conversion that does not fit (an overflow),
// one too small to tell from 0 reads as 0.

// An object or a list; the empty value when the text starts with neither.
// The text is read in its UTF-8 bytes, as the service sends it: what is read
// is what reading its decoded text would give (invalid bytes read as U+FFFD,
// positions in the failure lines counted in UTF-16 units), but only the texts
// kept are decoded.
JsonValue parseJSON(QByteArrayView utf8);
// A text the program holds, read through its UTF-8 form.
JsonValue parseJSON(QStringView text);
// As parseJSON, but the objects of the list that deferredList names (member
// names from the outermost object in) are left as their text, encoded values
// sharing the bytes, each read when it is wanted by a JsonItemReader: a large
// reply is never held as one tree. They are read in full first, so that a
// text is refused exactly as parseJSON refuses it.
JsonValue parseJSON(const QByteArray& utf8, const QStringList& deferredList);

// Reads the items parseJSON left as text, one at a time, reusing what it
// learnt of their names; any other value is given back as it is.
class JsonItemReader {
public:
    JsonItemReader();
    ~JsonItemReader();
    JsonValue read(const JsonValue& item);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The failures of the last parseJSON, one line each; empty when it read cleanly.
const QString& jsonErrorText();

// JSON text without blanks or line ends. Keys are written as they stand (they
// are the program's own column and member names); in strings, everything
// outside printable ASCII is escaped as \uXXXX.
QString toJSON(const JsonValue& value);
// A double as the writer puts it: the shortest form with "." as the decimal
// point, which the reader reads back as the same number. A whole value whose
// digits would lie outside the 64-bit integers keeps an exponent, or the reader
// would take it for an integer too large to hold; one inside them reads back
// as that integer. Infinity and NaN, which no JSON number holds, are written
// as null, as other JSON writers do.
QString jsonNumber(double value);

// A rectangular array of any number of dimensions, its elements stored with the
// last index running fastest; written as nested lists.
struct JsonMultiArray {
    QList<qsizetype> dimensions;
    QList<JsonValue> elements;
};
QString arrayToJSON(const JsonMultiArray& array);

// The rows from the current one to the end as dictionaries keyed by column
// name (nulls stay null). With keepList false, one row gives its dictionary
// and no row an empty dictionary; otherwise (or for several rows) a list.
// Dates are stored as text, so a value in the stored date form comes back as
// a date-time. The empty value when a row cannot be read.
JsonValue recordsetToCollection(Recordset& rs, bool keepList);
// Appends the current row as the JSON text of its dictionary, written as
// recordsetToCollection's would be; each of extra replaces the column of its
// name or, when there is none, follows the columns. names are the columns'.
void appendRecordJSON(QString& out, const Recordset& rs, const QStringList& names,
                      const QList<std::pair<QString, JsonValue>>& extra = {});

// Appends an object member by member, as toJSON would write the dictionary of
// the same members, without building one: for the thousands of small objects
// of an upload. Names are written as they stand; end() closes the object.
class JsonObjectWriter {
public:
    explicit JsonObjectWriter(QString& out);
    ~JsonObjectWriter();
    JsonObjectWriter(const JsonObjectWriter&) = delete;
    JsonObjectWriter& operator=(const JsonObjectWriter&) = delete;
    JsonObjectWriter& add(QStringView name, const JsonValue& value);
    void end();

private:
    void flush();
    QString& m_out;
    // What is written goes here first and into out in one piece: a reply's
    // thousands of acknowledgements are a few short members each.
    QVarLengthArray<char16_t, 256> m_pending;
    bool m_first = true;
};
