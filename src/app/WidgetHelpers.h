#pragma once

#include <QElapsedTimer>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <Qt>
#include <optional>

class QDate;
class QDateEdit;
class QDateTime;
class QDateTimeEdit;
class QFocusEvent;
class QLineEdit;
class QMouseEvent;
class QTableWidget;
class QWidget;

// What the windows of every subsystem build their controls with.

// Gives a control its name as object name (tests and captions find it by
// that name) and hands it back.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A date picker with its calendar pop-up, showing the date as dd/MM/yyyy.
QDateEdit* datePicker(QWidget* parent, const char* name);

// A record a window shows without the values of it that could not be read:
// its Save is switched off (unless null: a save that writes none of them),
// and one box names those values under text.
void tellShownWithout(QWidget* save, const QString& text, const QStringList& values, const QString& title);

// Shows at in the picker, or, for a stored date that could not be read
// (read false, or no date), nothing: the picker at its lowest, which then
// shows no text.
void showDateTime(QDateTimeEdit* picker, const QDateTime& at, bool read);
void showDate(QDateTimeEdit* picker, const std::optional<QDate>& date);
// False while a picker so filled still shows no date; true once one is
// picked, and for a picker that shows a date read.
bool showsDate(const QDateTimeEdit* picker);

// A count or amount box selects its whole text as the person enters it, so
// the number typed next replaces it: by Tab or Shift+Tab, by a click while the
// focus was elsewhere in its window, or as its window becomes active again
// with the focus there (a message box closed, back from another program by the
// keyboard or by the window's frame). The click that enters places no cursor.
// A click that brings the window back enters the box it lands in unless that
// box held the window's focus, whichever the system delivers first, the click
// or the window's return; a click into the box that holds the focus, that one
// included, leaves the cursor where it lands. A drag begun by the click that
// enters selects what it passes over, as in a box already entered, and a
// double or triple click selects the whole figure, separators and all. Given
// the focus otherwise (a grid cell's editor opened by a key, which is the
// first key typed) it selects nothing, so no key typed is lost.
class SelectAllOnFocus : public QObject
{
    Q_OBJECT
public:
    // The filter lives as long as the box.
    static void install(QLineEdit* box);
    // For a box of the rule that has just filled in a figure of its own as it
    // took the focus (an item's price put forward): the figure is selected,
    // and where the focus came by a click, or with the window, which a click
    // may have brought back, it stays selected through that click, which
    // chose no place in a text the person had not seen. A key typed, or the
    // focus leaving, ends that.
    static void selectPutForward(QLineEdit* box, Qt::FocusReason reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SelectAllOnFocus(QLineEdit* box);
    bool mousePressed(QMouseEvent* press);
    void mouseMoved(const QMouseEvent* move);

    QLineEdit* m_box;
    // The box had the focus when its window was last active.
    bool m_heldWindowFocus = false;
    // A press in the box while its window was not the active one: the click
    // that brings the window back, delivered before the window's return.
    enum class ClickAway { None, IntoTheFocus, Entering };
    ClickAway m_clickedWhileAway = ClickAway::None;
    // The box has just been entered by a click, whose press is still to come.
    bool m_entering = false;
    // A figure put forward, selected until the click that came with the focus.
    bool m_putForward = false;
    // A press the box did not take (it entered the box) and where it landed,
    // handed to the box after all should the button drag.
    std::optional<QPointF> m_pressHeldAt;
    // Where the last double click landed and when: a press there soon after
    // is the third click of a triple click.
    QPointF m_doubleClickAt;
    QElapsedTimer m_sinceDoubleClick;
};

// Whether a focus out of box leaves it: not when the focus goes to the box's
// own context menu, which gives it back as it closes (Qt's rule for a box's
// editing finished too). A figure rewritten as the box is left is so never
// rewritten under the menu, which would drop the selection its Paste, Cut
// and Copy act on.
bool focusLeaves(const QWidget* box, const QFocusEvent* focusOut);

// A box that holds at most characters characters from the person, typed,
// pasted or dropped (a paste is cut to fit), as a count box of two does. A
// figure the program writes into it is shown whole however long it is (a
// count another program stored), and kept until the person changes it; a
// text the person shortens keeps what is left.
void limitTyping(QLineEdit* box, int characters);

// Puts the person back into box after a message refused or asked for its
// value: the focus, with its whole text selected, so what is typed next
// replaces it however the window comes back.
void retypeIn(QLineEdit* box);
// The same for a grid's cell: the grid has the focus with that cell current,
// so the key typed next opens the cell with it, as typing over a cell does.
void retypeIn(QTableWidget* grid, int row, int column);

// A typed amount as its box or cell shows it once left, which is the figure
// stored: the text read in the program language's notation and rounded to
// cents ("55.555" is 55.56, "0.004" is 0); nothing for a text the reader
// refuses, an empty one included.
std::optional<double> typedAmount(const QString& text);

// Writes a figure of the record shown into an amount box in the notation it
// is read back in. The box remembers it: while its text stays as written it
// reads back that very figure, also one past what a person may type (an
// amount the service sent), so a value left alone is saved unchanged and an
// untouched box never stops a save.
void showTypedAmount(QLineEdit* box, double value);
// Writes a figure the program fills in itself (a deposit worked out, a stock
// item's price) into an amount box: the box then holds the figure it shows,
// to the cent, so Save stores what the person saw.
void showWorkedOutAmount(QLineEdit* box, double value);
// The figure of an amount box: the program's own while its text is unchanged,
// else the amount the box shows once left, that is the text read in the
// program language's notation and rounded to cents ("55.555" is 55.56, "0.004"
// is 0), empty counting 0; nothing for a text the reader refuses.
std::optional<double> typedAmountOf(const QLineEdit* box);

// Leaving an amount box: a figure the program reads, or an empty box (0), is
// written back as an amount in the same notation; a text it refuses stays as
// typed for Save to refuse, never turned into 0.00.
void rewriteTypedAmount(QLineEdit* box);

// The figure of an amount box as Save reads it, empty text counting 0: the box
// is settled as leaving it settles it, so a Save taken with the focus still in
// the box stores and shows what leaving first would. A text the reader refuses
// gets the one invalid-amount message and the focus, with its text selected
// for typing again, and gives nothing: the caller saves nothing, so the stored
// amount stays as it was.
std::optional<double> typedAmountOrRefuse(QLineEdit* box);

// The read-only lists of the client, account and calendar dialogs. Headings
// sit in the header, so grid row 0 of the old lists (the heading row) is
// "no current row" here and data row n is table row n - 1.

// Switches a widget's repainting off while a list is filled, and back on
// however the filling ends, a thrown error included, so a list is never left
// frozen half filled. A widget already switched off stays off.
class SuspendRedraw
{
public:
    explicit SuspendRedraw(QWidget* widget);
    ~SuspendRedraw();
    SuspendRedraw(const SuspendRedraw&) = delete;
    SuspendRedraw& operator=(const SuspendRedraw&) = delete;

private:
    QWidget* m_widget;
    bool m_wasOn;
};

// Columns with their headings and widths in twips (0 hides the column; a
// heading is never clipped by its designed width); whole rows are selected,
// one at a time, and nothing is editable.
void setupListGrid(QTableWidget* grid, const QStringList& headings, const QList<int>& twips);

// Drops every data row and leaves no row current.
void clearListGrid(QTableWidget* grid);

// Appends a row of texts, each with the alignment of its column.
void appendListRow(QTableWidget* grid, const QStringList& texts, const QList<Qt::Alignment>& alignments = {});

// The text of a cell; "" for a cell that holds nothing.
QString cellText(const QTableWidget* grid, int row, int column);

// Widens the shown columns of a filled list to what they now hold, with a
// little room after the widest text, so a long date, name or type is not
// clipped; a column never shrinks below its designed width and hidden
// columns stay hidden.
void widenToContents(QTableWidget* grid);

// A result list of the booking tools: whole rows selected, no cell editing,
// no row numbers, the last column stretched.
QTableWidget* makeReadOnlyGrid(QWidget* parent);
