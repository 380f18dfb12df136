/*
 * Paints and drives a scrolling table whose first FixedRows rows and FixedCols columns stay in
 * place while the rest scroll under them. Cells live in one flat vector indexed row by column,
 * with the moving columns rotated by m_shift so shiftColumns copies nothing, while widths and
 * heights live in their own vectors. Scroll bar ranges come from the size of the moving part
 * against the viewport less the fixed strips, and painting places cells through colLeft and
 * rowTop, which subtract the scroll value only past the fixed strips. Mouse presses and moves
 * change the selection silently; selectionChanged comes at the end of a drag or from selectByUser.
 */
#include "calendar/CalendarGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <algorithm>

CalendarGrid::CalendarGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("gdCal"));
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CalendarGrid::setRows(int rows)
{
    // Negative counts become zero; an unchanged count returns before resizeCells, so the cells,
    // their colours and the shift survive.
    if (std::max(rows, 0) == m_rows)
        return;
    m_rows = std::max(rows, 0);
    // Rows added get 20 px; existing heights are kept.
    m_rowHeight.resize(m_rows, 20);
    resizeCells();
}

void CalendarGrid::setCols(int cols)
{
    if (std::max(cols, 0) == m_cols)
        return;
    m_cols = std::max(cols, 0);
    // Columns added get 60 px; existing widths are kept.
    m_colWidth.resize(m_cols, 60);
    resizeCells();
}

void CalendarGrid::resizeCells()
{
    // Every cell is replaced by a default one, and the shift starts again at 0 since the old
    // rotation no longer matches the new layout.
    m_cells = QVector<Cell>(m_rows * m_cols);
    m_shift = 0;
    // Cells of the fixed strips take the palette's button colour; the others keep the white
    // default.
    const QColor buttonFace = palette().color(QPalette::Button);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_cols; ++c)
            if (r < FixedRows || c < FixedCols)
                cell(r, c).back = buttonFace;
    // The selection corners are pulled back inside the table, to 0 when there are no rows or
    // columns.
    Row = std::clamp(Row, 0, std::max(m_rows - 1, 0));
    RowSel = std::clamp(RowSel, 0, std::max(m_rows - 1, 0));
    Col = std::clamp(Col, 0, std::max(m_cols - 1, 0));
    ColSel = std::clamp(ColSel, 0, std::max(m_cols - 1, 0));
    // While redrawing is off the scroll bars wait for setRedraw(true).
    if (m_redraw)
        updateScrollBars();
}

void CalendarGrid::shiftColumns(int by)
{
    const int moving = m_cols - FixedCols;
    if (moving <= 0)
        return;
    // The double modulo keeps the shift between 0 and moving less one even for negative steps:
    // moving 10, shift 2, by -5 gives (-3 % 10 + 10) % 10 = 7.
    m_shift = ((m_shift + by) % moving + moving) % moving;
    if (m_redraw)
        viewport()->update();
}

void CalendarGrid::setColWidth(int col, int width)
{
    // Out-of-range columns are ignored; nothing is repainted or re-ranged here, that waits for
    // setRedraw(true), a resize or the next repaint.
    if (col >= 0 && col < m_cols)
        m_colWidth[col] = width;
}

void CalendarGrid::setRowHeight(int row, int height)
{
    if (row >= 0 && row < m_rows)
        m_rowHeight[row] = height;
}

void CalendarGrid::setRedraw(bool on)
{
    m_redraw = on;
    if (on) {
        updateScrollBars();
        viewport()->update();
    }
}

// The corners are taken as given, without clamping.
void CalendarGrid::setSelection(int row, int col, int rowSel, int colSel)
{
    Row = row;
    Col = col;
    RowSel = rowSel;
    ColSel = colSel;
    if (m_redraw)
        viewport()->update();
}

void CalendarGrid::selectByUser(int row, int col, int rowSel, int colSel)
{
    setSelection(row, col, rowSel, colSel);
    emit selectionChanged();
}

void CalendarGrid::setTipText(const QString& text)
{
    // Set on the viewport as well, since the mouse over the cells is over the viewport rather than
    // the scroll area.
    setToolTip(text);
    viewport()->setToolTip(text);
}

int CalendarGrid::fixedWidth() const
{
    int w = 0;
    for (int c = 0; c < std::min(FixedCols, m_cols); ++c)
        w += m_colWidth[c];
    return w;
}

int CalendarGrid::fixedHeight() const
{
    int h = 0;
    for (int r = 0; r < std::min(FixedRows, m_rows); ++r)
        h += m_rowHeight[r];
    return h;
}

// The widths before the column are summed; only a moving column is shifted by the scroll. Widths
// 100, 60, 60 and scroll 30 put column 2 at 160 - 30 = 130.
int CalendarGrid::colLeft(int col) const
{
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += m_colWidth[c];
    return col < FixedCols ? x : x - horizontalScrollBar()->value();
}

int CalendarGrid::rowTop(int row) const
{
    int y = 0;
    for (int r = 0; r < row; ++r)
        y += m_rowHeight[r];
    return row < FixedRows ? y : y - verticalScrollBar()->value();
}

// Out-of-range indexes give an empty rectangle.
QRect CalendarGrid::cellRect(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return {};
    return QRect(colLeft(col), rowTop(row), m_colWidth[col], m_rowHeight[row]);
}

QPoint CalendarGrid::cellAt(const QPoint& pos) const
{
    // Inside the fixed strip the position counts as it is; beyond it, shifted by the scrolling.
    auto find = [](int p, int fixedCount, int scroll, const QVector<int>& sizes) {
        if (p < 0)
            return -1;
        int edge = 0;
        for (int i = 0; i < sizes.size(); ++i) {
            // The scroll is added once, on reaching the first moving index. First width 100, the
            // others 60, scroll 40, x 130: past 100 it becomes 170, past 160 too, so column 2 is
            // found below 220.
            if (i == fixedCount)
                p += scroll;
            edge += sizes[i];
            if (p < edge)
                return i;
        }
        // A point past the last cell is -1.
        return -1;
    };
    const int col = find(pos.x(), FixedCols, horizontalScrollBar()->value(), m_colWidth);
    const int row = find(pos.y(), FixedRows, verticalScrollBar()->value(), m_rowHeight);
    // Column as x, row as y.
    return {col, row};
}

void CalendarGrid::updateScrollBars()
{
    int w = 0, h = 0;
    // Only the moving part is summed; the fixed strips never scroll.
    for (int c = std::min(FixedCols, m_cols); c < m_cols; ++c)
        w += m_colWidth[c];
    for (int r = std::min(FixedRows, m_rows); r < m_rows; ++r)
        h += m_rowHeight[r];
    const QSize view = viewport()->size();
    // The page is what the fixed strip leaves of the viewport, zero when it fills it.
    const int pageW = std::max(view.width() - fixedWidth(), 0);
    const int pageH = std::max(view.height() - fixedHeight(), 0);
    // The maximum lets the last moving column or row reach the far edge of the view.
    horizontalScrollBar()->setRange(0, std::max(w - pageW, 0));
    horizontalScrollBar()->setPageStep(pageW);
    // One arrow step is the first moving column's width, or 20 px with none.
    horizontalScrollBar()->setSingleStep(m_cols > FixedCols ? m_colWidth[FixedCols] : 20);
    verticalScrollBar()->setRange(0, std::max(h - pageH, 0));
    verticalScrollBar()->setPageStep(pageH);
    verticalScrollBar()->setSingleStep(m_rows > FixedRows ? m_rowHeight[FixedRows] : 20);
}

void CalendarGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void CalendarGrid::scrollContentsBy(int, int)
{
    // Positions are recomputed from the scroll values, so the whole viewport is painted again
    // rather than scrolled.
    viewport()->update();
}

void CalendarGrid::paintCell(QPainter& p, int row, int col, const QRect& r, bool selected) const
{
    const Cell& c = cell(row, col);
    // The grid lines are the background showing between the cells.
    const QRect inner = r.adjusted(0, 0, -1, -1);
    p.fillRect(inner, c.back);
    if (selected)
        p.fillRect(inner, QColor(0, 60, 160, 70));
    if (c.text.isEmpty())
        return;
    p.setFont(c.bold ? m_boldFont : font());
    p.setPen(c.fore);
    // Fixed-column text is left-aligned and wraps inside the cell.
    if (col < FixedCols) {
        p.drawText(inner.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, c.text);
        return;
    }
    // A booked cell holds two lines separated by CR LF: party size and label.
    // The same few labels fill the grid, so each is laid out once and reused.
    const qsizetype br = c.text.indexOf(QLatin1String("\r\n"));
    const int middle = inner.top() + inner.height() / 2;
    if (br < 0) {
        drawCentred(p, c.text, c.bold, inner.center().x(), inner.center().y(), 0);
        return;
    }
    // With the break first the upper line is empty and only the lower one is drawn, below the
    // middle.
    if (br > 0)
        drawCentred(p, c.text.left(br), c.bold, inner.center().x(), middle, -1);
    drawCentred(p, c.text.mid(br + 2), c.bold, inner.center().x(), middle, 1);
}

void CalendarGrid::drawCentred(QPainter& p, const QString& text, bool bold, int x, int y, int side) const
{
    // Laid-out texts are kept per weight and keyed by their text.
    QHash<QString, QStaticText>& cache = bold ? m_boldTexts : m_texts;
    auto it = cache.find(text);
    if (it == cache.end()) {
        // Past 4096 entries the cache is dropped whole instead of pruned.
        if (cache.size() > 4096)
            cache.clear();
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        // Prepared with the font of the moment; paintEvent empties both caches when the font
        // changes.
        laid.prepare(QTransform(), bold ? m_boldFont : font());
        it = cache.insert(text, laid);
    }
    const QSizeF size = it->size();
    // side -1: the line ends at y; 1: it starts there; 0: centred on it.
    const qreal top = side < 0 ? y - size.height() : side > 0 ? y : y - size.height() / 2;
    p.drawStaticText(QPointF(x - size.width() / 2, top), *it);
}

void CalendarGrid::paintEvent(QPaintEvent*)
{
    // With redrawing off the paint returns at once; setRedraw(true) asks for a new one.
    if (!m_redraw)
        return;
    QPainter p(viewport());
    QFont bold = font();
    bold.setBold(true);
    // A changed font makes the laid-out texts wrong, so both caches are emptied.
    if (bold != m_boldFont || font() != m_textFont) {
        m_boldFont = bold;
        m_textFont = font();
        m_texts.clear();
        m_boldTexts.clear();
    }
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base).darker(104));
    // Grid lines under the cells.
    {
        // Grey under the whole table; cells painted one pixel smaller let it show as lines.
        int w = 0, h = 0;
        for (int c = 0; c < m_cols; ++c)
            w += m_colWidth[c];
        for (int r = 0; r < m_rows; ++r)
            h += m_rowHeight[r];
        p.fillRect(QRect(0, 0, std::min(w, viewport()->width()), std::min(h, viewport()->height())),
                   QColor(170, 170, 170));
    }
    const int fw = fixedWidth();
    const int fh = fixedHeight();
    const QRect view = viewport()->rect();
    // Normalised so a drag up or to the left still gives top <= bottom.
    const int top = std::min(Row, RowSel), bottom = std::max(Row, RowSel);
    const int left = std::min(Col, ColSel), right = std::max(Col, ColSel);
    auto selected = [&](int r, int c) {
        return r >= FixedRows && c >= FixedCols && r >= top && r <= bottom && c >= left && c <= right;
    };
    // Scrolling cells first, clipped away from the fixed strips, then the strips over them.
    p.save();
    p.setClipRect(QRect(fw, fh, view.width() - fw, view.height() - fh));
    // Rows grow downward, so the first row below the view ends the loop; rows wholly behind the
    // header strip are skipped.
    for (int r = FixedRows; r < m_rows; ++r) {
        const int y = rowTop(r);
        if (y > view.height())
            break;
        if (y + m_rowHeight[r] < fh)
            continue;
        for (int c = FixedCols; c < m_cols; ++c) {
            const int x = colLeft(c);
            if (x > view.width())
                break;
            if (x + m_colWidth[c] < fw)
                continue;
            paintCell(p, r, c, QRect(x, y, m_colWidth[c], m_rowHeight[r]), selected(r, c));
        }
    }
    p.restore();
    p.save();
    // Header rows of the moving columns, scrolled only sideways.
    p.setClipRect(QRect(fw, 0, view.width() - fw, fh));
    for (int r = 0; r < std::min(FixedRows, m_rows); ++r)
        for (int c = FixedCols; c < m_cols; ++c) {
            const int x = colLeft(c);
            if (x > view.width())
                break;
            paintCell(p, r, c, QRect(x, rowTop(r), m_colWidth[c], m_rowHeight[r]), false);
        }
    p.restore();
    p.save();
    // The fixed column of the moving rows, scrolled only up and down.
    p.setClipRect(QRect(0, fh, fw, view.height() - fh));
    for (int r = FixedRows; r < m_rows; ++r) {
        const int y = rowTop(r);
        if (y > view.height())
            break;
        for (int c = 0; c < std::min(FixedCols, m_cols); ++c)
            paintCell(p, r, c, QRect(colLeft(c), y, m_colWidth[c], m_rowHeight[r]), false);
    }
    p.restore();
    // The corner, drawn last, never scrolls.
    for (int r = 0; r < std::min(FixedRows, m_rows); ++r)
        for (int c = 0; c < std::min(FixedCols, m_cols); ++c)
            paintCell(p, r, c, QRect(colLeft(c), rowTop(r), m_colWidth[c], m_rowHeight[r]), false);
    // The outline is drawn only when the whole selection lies in the moving part, clipped away
    // from the strips and inset by one pixel for the 2 px pen.
    if (top >= FixedRows && left >= FixedCols && bottom < m_rows && right < m_cols) {
        const QRect a = cellRect(top, left), b = cellRect(bottom, right);
        p.setClipRect(QRect(fw, fh, view.width() - fw, view.height() - fh));
        p.setPen(QPen(QColor(0, 40, 120), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(a.united(b).adjusted(1, 1, -1, -1));
    }
}

void CalendarGrid::trackMouse(const QPoint& pos)
{
    const QPoint cr = cellAt(pos);
    MouseCol = cr.x();
    MouseRow = cr.y();
}

void CalendarGrid::mousePressEvent(QMouseEvent* event)
{
    trackMouse(event->position().toPoint());
    // Any button other than the left one, or a press on a fixed strip, only updates the mouse
    // cell; no drag starts.
    if (event->button() != Qt::LeftButton || MouseRow < FixedRows || MouseCol < FixedCols)
        return;
    m_dragging = true;
    // Shift keeps Row and Col as the anchor and moves the other corner.
    if (event->modifiers() & Qt::ShiftModifier)
        setSelection(Row, Col, MouseRow, MouseCol);
    else
        setSelection(MouseRow, MouseCol, MouseRow, MouseCol);
}

void CalendarGrid::mouseMoveEvent(QMouseEvent* event)
{
    trackMouse(event->position().toPoint());
    // Only a new cell under the mouse moves the far corner, so moving inside one cell does not
    // repaint.
    if (m_dragging && MouseRow >= FixedRows && MouseCol >= FixedCols &&
        (MouseRow != RowSel || MouseCol != ColSel))
        setSelection(Row, Col, MouseRow, MouseCol);
    // Raised on every move, after MouseRow and MouseCol are updated.
    emit mouseMoved();
}

void CalendarGrid::mouseReleaseEvent(QMouseEvent* event)
{
    trackMouse(event->position().toPoint());
    // selectionChanged comes once per drag, on release.
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        emit selectionChanged();
    }
}

void CalendarGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    trackMouse(event->position().toPoint());
    // A double click ends any drag without selectionChanged and is reported for fixed cells as
    // well.
    m_dragging = false;
    if (MouseRow >= 0 && MouseCol >= 0)
        emit cellDoubleClicked();
}

void CalendarGrid::keyPressEvent(QKeyEvent* event)
{
    // Ctrl with a letter is reported as 1 to 26: Ctrl+P gives Key_P - Key_A + 1 = 16. Other keys
    // go to the scroll area.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        emit keyPressed(event->key() - Qt::Key_A + 1);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}
