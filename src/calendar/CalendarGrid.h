#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <QVector>

// The calendar's grid (gdCal): a painted table with fixed header rows and a
// fixed first column, in the manner of the classic flex grid the calendar was
// designed on: the caller sets rows, columns, sizes and each cell's text and
// colours, then switches redrawing back on. Only the visible cells are painted,
// so a large diary costs no more than a small one; rows keep their height and
// the view scrolls. Selection changes made by code raise no signal: only the
// person's drags and clicks do.
class CalendarGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Cell {
        QString text;
        QColor back = Qt::white;
        QColor fore = Qt::black;
        bool bold = false;
    };

    explicit CalendarGrid(QWidget* parent = nullptr);

    int FixedRows = 3;
    int FixedCols = 1;

    // A new size starts from blank cells; the same size keeps them, since the
    // calendar rewrites every cell on each drawing anyway.
    void setRows(int rows);
    void setCols(int cols);
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    // Pixels.
    void setColWidth(int col, int width);
    void setRowHeight(int row, int height);
    int colWidth(int col) const { return m_colWidth.value(col); }
    int rowHeight(int row) const { return m_rowHeight.value(row); }

    Cell& cell(int row, int col) { return m_cells[index(row, col)]; }
    const Cell& cell(int row, int col) const { return m_cells[index(row, col)]; }
    // Moves the cells of every row past the fixed columns by that many
    // columns to the left (right when negative), without copying them: a
    // column shows afterwards what the one that far to its right showed. The
    // columns that come in hold what went out at the other end, to be written.
    void shiftColumns(int by);
    QString textMatrix(int row, int col) const { return cell(row, col).text; }

    // While off, changes are not shown; switching it on repaints once.
    void setRedraw(bool on);
    bool redraw() const { return m_redraw; }
    // Redrawing off for one scope, and on again however the scope is left: a
    // drawing that fails half-way must not leave the grid blank.
    class RedrawOff {
    public:
        explicit RedrawOff(CalendarGrid& grid) : m_grid(grid) { m_grid.setRedraw(false); }
        ~RedrawOff() { m_grid.setRedraw(true); }
        RedrawOff(const RedrawOff&) = delete;
        RedrawOff& operator=(const RedrawOff&) = delete;

    private:
        CalendarGrid& m_grid;
    };

    // The current cell and the other corner of the selection.
    int Row = 0, Col = 0, RowSel = 0, ColSel = 0;
    // The cell under the mouse at the last mouse event; -1 outside the cells.
    int MouseRow = -1, MouseCol = -1;
    // Moves the selection from code: no selectionChanged.
    void setSelection(int row, int col, int rowSel, int colSel);
    // Selects as the person does (a drag ending on rowSel/colSel) and raises selectionChanged.
    void selectByUser(int row, int col, int rowSel, int colSel);
    // The cell at a point of the viewport; -1 parts outside.
    QPoint cellAt(const QPoint& pos) const;
    // The rectangle of a cell in viewport coordinates (empty when scrolled out).
    QRect cellRect(int row, int col) const;
    void setTipText(const QString& text);

signals:
    void selectionChanged();
    void cellDoubleClicked();
    void mouseMoved();
    // Character codes of keys pressed with Ctrl as the classic grid reported them (Ctrl+P is 16).
    void keyPressed(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void resizeCells();
    // Where a cell is held: the columns past the fixed ones turn round by m_shift.
    int index(int row, int col) const
    {
        if (col >= FixedCols) {
            col += m_shift;
            if (col >= m_cols)
                col -= m_cols - FixedCols;
        }
        return row * m_cols + col;
    }
    void updateScrollBars();
    int fixedWidth() const;
    int fixedHeight() const;
    int colLeft(int col) const;
    int rowTop(int row) const;
    void paintCell(class QPainter& p, int row, int col, const QRect& r, bool selected) const;
    void trackMouse(const QPoint& pos);
    void drawCentred(class QPainter& p, const QString& text, bool bold, int x, int y, int side) const;

    int m_rows = 0;
    int m_cols = 0;
    QVector<Cell> m_cells;
    int m_shift = 0;  // 0 to the number of moving columns less one
    QVector<int> m_colWidth;
    QVector<int> m_rowHeight;
    bool m_redraw = true;
    bool m_dragging = false;
    mutable QFont m_boldFont;
    mutable QFont m_textFont;
    mutable QHash<QString, QStaticText> m_texts;
    mutable QHash<QString, QStaticText> m_boldTexts;
};
