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
// a list refilled after an edit), nor is one that a window still open has
// named: the windows are opened one from another (the booking, its account,
// the payments, one payment), each running modally one deeper than the window
// it was opened from, so what a window's gatherer has named is handed to
// every window that runs deeper while the gatherer lives (made, or made
// afresh, as its window opens).
class UnreadRows {
public:
    // What the window made of a value it could not read: an empty cell, 0
    // (a number the program cannot go without: the setup row's, a room's),
    // nothing at all, what needs it being refused (a VAT code's rate), or a
    // row left out of the calendar (a day note).
    enum class Shown { Empty, AsZero, NotUsed, LeftOut };
    // Whether what the gatherer names is handed to the windows opened while
    // it lives (a window's), or kept to itself: the boxes of the start and
    // of the calendar, which live as long as the program, named what they
    // named maybe hours before a window shows the row.
    enum class Handing { ToWindowsOpened, Kept };
    explicit UnreadRows(Shown shown = Shown::Empty, Handing handing = Handing::ToWindowsOpened);
    UnreadRows(const UnreadRows& other);
    UnreadRows& operator=(const UnreadRows& other);
    ~UnreadRows();

    // Gathers the row unless it was read in full; name is asked only then.
    void note(bool readInFull, const std::function<QString()>& name);
    // A row of a list grid, named by its shown cells that hold text.
    void note(bool readInFull, const QTableWidget* grid, int row);

    // A row the window has already told of in its own words (the record it
    // edits, also counted in a list's total): not named again.
    void toldElsewhere(const QString& name) { m_told.insert(name); }

    // The one message naming the rows gathered since the last tell() and not
    // named before, here or by a window still open, if any. No transaction
    // may be open and no reading in progress, since a box waits.
    void tell();

    // True when a window still open has named the row by that name: a window
    // opened from it that tells of the row in its own words (an editor of
    // the record) does not tell again.
    static bool toldInOpenWindow(const QString& name);

private:
    void handOn(bool on);

    Shown m_shown;
    Handing m_handing;
    int m_openedAt;  // the modal depth its window opened at: it hands on to windows run deeper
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
