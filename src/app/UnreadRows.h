#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>

class QTableWidget;

// A list shows every row it can: a cell that could not be read is shown
// empty (records/ListCells). The fillings of a window's lists gather here the
// rows they could not read in full, by a name the person knows them by, and
// tell() says so once, naming them, when the reading is over; the rest of the
// window goes on working. A row already named by the same gatherer is not
// named again when its list is filled anew (a search typed letter by letter,
// a list refilled after an edit).
class UnreadRows {
public:
    // What the window made of a value it could not read: an empty cell, 0
    // (a number the program cannot go without: the setup row's, a room's), or
    // nothing at all, what needs it being refused (a VAT code's rate).
    enum class Shown { Empty, AsZero, NotUsed };
    explicit UnreadRows(Shown shown = Shown::Empty) : m_shown(shown) {}

    // Gathers the row unless it was read in full; name is asked only then.
    void note(bool readInFull, const std::function<QString()>& name);
    // A row of a list grid, named by its shown cells that hold text.
    void note(bool readInFull, const QTableWidget* grid, int row);

    // A row the window has already told of in its own words (the record it
    // edits, also counted in a list's total): not named again.
    void toldElsewhere(const QString& name) { m_told.insert(name); }

    // The one message naming the rows gathered since the last tell() and not
    // named before, if any. No transaction may be open and no reading in
    // progress, since a box waits.
    void tell();

private:
    Shown m_shown;
    QStringList m_names;
    QSet<QString> m_told;
};

// How a window names a column of its record it could not read: by its own
// caption for it (a string id and its English), else by the column's name.
struct ValueName {
    const char* column;
    int id;
    const char* english;
};
// The names of columns, by names (a caption's closing colon dropped), joined
// with commas.
QString valueNames(const QStringList& columns, std::span<const ValueName> names);

// The text of a cell read through ListCells: the value in its list's form, or
// empty when it could not be read.
template <typename T, typename Format>
QString cellOf(const std::optional<T>& value, Format format)
{
    return value ? QString(format(*value)) : QString();
}
