#include "app/WidgetHelpers.h"

#include "app/MlStringModule.h"
#include "app/WindowMetrics.h"
#include "fields/qvLib.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QValidator>
#include <utility>

QDateEdit* datePicker(QWidget* parent, const char* name)
{
    auto* picker = named(new QDateEdit(parent), name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return picker;
}

SelectAllOnFocus::SelectAllOnFocus(QLineEdit* box) : QObject(box), m_box(box) {}

void SelectAllOnFocus::install(QLineEdit* box)
{
    auto* rule = new SelectAllOnFocus(box);
    box->installEventFilter(rule);
    // Which box of the window last had the focus while it was active: the
    // window keeps it as its focus while it is not, until a click moves it.
    connectGuarded(qApp, &QApplication::focusChanged, rule, [rule](QWidget*, QWidget* now) {
        if (now && now->window() == rule->m_box->window())
            rule->m_heldWindowFocus = now == rule->m_box;
    });
}

bool SelectAllOnFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mousePressed(static_cast<QMouseEvent*>(event)))
            return true;
        break;
    case QEvent::MouseMove:
        mouseMoved(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::FocusOut:
        m_entering = false;
        m_putForward = false;
        m_pressHeldAt.reset();
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const ClickAway clicked = std::exchange(m_clickedWhileAway, ClickAway::None);
        if (reason == Qt::MouseFocusReason) {
            // Entered by a click, whose press comes next and places no cursor.
            m_box->selectAll();
            m_entering = true;
        } else if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                   || (reason == Qt::ActiveWindowFocusReason && clicked != ClickAway::IntoTheFocus)) {
            // Not for a grid's editor, given the focus by the key that opened
            // it, which it then takes as typed. Selected at once: a click
            // into the box delivered after the window's return places the
            // cursor over the selection, and a key typed after it replaces it.
            m_box->selectAll();
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool SelectAllOnFocus::mousePressed(QMouseEvent* press)
{
    bool entering = std::exchange(m_entering, false);
    if (!m_box->isActiveWindow()) {
        // The click that brings the window back, ahead of the window's return.
        if (m_heldWindowFocus) {
            m_clickedWhileAway = ClickAway::IntoTheFocus;
        } else {
            m_clickedWhileAway = ClickAway::Entering;
            m_box->selectAll();
            entering = true;
        }
    }
    if (press->button() != Qt::LeftButton)
        return false;
    if (press->type() == QEvent::MouseButtonDblClick) {
        // A count or amount is one word: a double click selects it whole,
        // not the digits between its separators.
        m_box->selectAll();
        m_doubleClickAt = press->position();
        m_sinceDoubleClick.start();
        return true;
    }
    if (m_sinceDoubleClick.isValid() && m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval()
        && (press->position() - m_doubleClickAt).manhattanLength() < QApplication::startDragDistance()) {
        // The third click of a triple click keeps the whole figure selected,
        // as the double click before it left it.
        m_sinceDoubleClick.invalidate();
        m_box->selectAll();
        return true;
    }
    if (!(entering || m_putForward))
        return false;
    m_pressHeldAt = press->position();
    return true;
}

void SelectAllOnFocus::mouseMoved(const QMouseEvent* move)
{
    if (!m_pressHeldAt || !(move->buttons() & Qt::LeftButton)
        || (move->position() - *m_pressHeldAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // A drag: the person chooses what to select, from where the press landed.
    const QPointF at = *m_pressHeldAt;
    m_pressHeldAt.reset();
    m_putForward = false;
    QMouseEvent press(QEvent::MouseButtonPress, at, m_box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      move->modifiers());
    QCoreApplication::sendEvent(m_box, &press);
}

void SelectAllOnFocus::selectPutForward(QLineEdit* box, Qt::FocusReason reason)
{
    box->selectAll();
    auto* rule = box->findChild<SelectAllOnFocus*>(QString(), Qt::FindDirectChildrenOnly);
    // A click that came before the window's return has landed already.
    if (rule)
        rule->m_putForward = reason == Qt::MouseFocusReason
            || (reason == Qt::ActiveWindowFocusReason && rule->m_clickedWhileAway == ClickAway::None);
}

bool focusLeaves(const QWidget* box, const QFocusEvent* focusOut)
{
    const QWidget* popup = QApplication::activePopupWidget();
    return focusOut->reason() != Qt::PopupFocusReason || !popup || popup->parentWidget() != box;
}

namespace {

class TypedLength : public QValidator
{
public:
    TypedLength(QLineEdit* box, int characters)
        : QValidator(box), m_box(box), m_characters(characters), m_before(box->text())
    {
        connectGuarded(box, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
    }

    State validate(QString& input, int& position) const override
    {
        // A text the program wrote (or the person's changes to it all undone)
        // is the box's as it stands; one within the limit, or shorter than
        // before, is the person's to keep.
        if (!m_box->isModified() || input.size() <= m_characters || input.size() <= m_before.size())
            return Acceptable;
        // What the change put in ends at the cursor, and what follows the
        // cursor is the end of the text before; it begins after what the
        // change left of the text before's start, never inside that end: that
        // much of it as fits is kept.
        const qsizetype endKept = m_before.size() - (input.size() - position);
        qsizetype start = 0;
        while (start < position && start < endKept && input.at(start) == m_before.at(start))
            ++start;
        const qsizetype around = input.size() - (position - start);
        if (around >= m_characters)
            return Invalid;
        const qsizetype kept = m_characters - around;
        input = input.left(start + kept) + input.mid(position);
        position = int(start + kept);
        return Acceptable;
    }

private:
    QLineEdit* m_box;
    qsizetype m_characters;
    QString m_before;
};

} // namespace

void limitTyping(QLineEdit* box, int characters)
{
    box->setValidator(new TypedLength(box, characters));
}

void retypeIn(QLineEdit* box)
{
    box->setFocus();
    box->selectAll();
}

void retypeIn(QTableWidget* grid, int row, int column)
{
    grid->setCurrentCell(row, column);
    grid->setFocus();
}

namespace {

// The text an amount box held when the program last wrote a figure into it,
// and that figure.
const char* const writtenText = "deskvelWrittenText";
const char* const writtenFigure = "deskvelWrittenFigure";

} // namespace

std::optional<double> typedAmount(const QString& text)
{
    // Never the third decimal the box no longer shows.
    if (const std::optional<double> typed = readTypedNumber(text))
        return roundAmount(*typed);
    return std::nullopt;
}

void showTypedAmount(QLineEdit* box, double value)
{
    const QString text = formatTypedAmount(value);
    box->setText(text);
    box->setProperty(writtenText, text);
    box->setProperty(writtenFigure, value);
}

void showWorkedOutAmount(QLineEdit* box, double value)
{
    // The cents the text shows, rounded by the rule the text is written with.
    showTypedAmount(box, roundAmount(value));
}

std::optional<double> typedAmountOf(const QLineEdit* box)
{
    const QString text = box->text();
    const QVariant written = box->property(writtenText);
    if (written.isValid() && written.toString() == text)
        return box->property(writtenFigure).toDouble();
    if (text.trimmed().isEmpty())
        return 0.0;
    return typedAmount(text);
}

void rewriteTypedAmount(QLineEdit* box)
{
    if (const std::optional<double> value = typedAmountOf(box))
        showTypedAmount(box, *value);
}

std::optional<double> typedAmountOrRefuse(QLineEdit* box)
{
    rewriteTypedAmount(box);
    if (const std::optional<double> value = typedAmountOf(box))
        return value;
    Ui::msgBox(getString(65580, QStringLiteral("Please enter a valid amount.")), MsgButtons::OK, MsgIcon::Critical,
               getString(65581, QStringLiteral("Invalid amount")));
    retypeIn(box);
    return std::nullopt;
}

SuspendRedraw::SuspendRedraw(QWidget* widget) : m_widget(widget), m_wasOn(widget->updatesEnabled())
{
    m_widget->setUpdatesEnabled(false);
}

SuspendRedraw::~SuspendRedraw()
{
    if (m_wasOn)
        m_widget->setUpdatesEnabled(true);
}

void setupListGrid(QTableWidget* grid, const QStringList& headings, const QList<int>& twips)
{
    clearListGrid(grid);
    grid->setColumnCount(int(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < headings.size(); ++c) {
        const int width = c < twips.size() ? twips.at(c) : 1000;
        grid->setColumnHidden(c, width == 0);
        const int heading = grid->fontMetrics().horizontalAdvance(headings.at(c)) + 14;
        if (width > 0)
            grid->setColumnWidth(c, qMax(WindowMetrics(grid).px(width), heading));
    }
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
}

void clearListGrid(QTableWidget* grid)
{
    grid->setRowCount(0);
    grid->setCurrentCell(-1, -1);
    grid->clearSelection();
}

void appendListRow(QTableWidget* grid, const QStringList& texts, const QList<Qt::Alignment>& alignments)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int c = 0; c < texts.size() && c < grid->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(texts.at(c));
        const Qt::Alignment align = c < alignments.size() ? alignments.at(c) : Qt::AlignLeft;
        item->setTextAlignment(align | Qt::AlignVCenter);
        grid->setItem(row, c, item);
    }
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void widenToContents(QTableWidget* grid)
{
    // The size hint fits the widest text exactly; the few pixels more keep its
    // last letter off the grid line. Headings are fitted by setupListGrid.
    const auto* view = static_cast<const QAbstractItemView*>(grid);
    for (int c = 0; c < grid->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            grid->setColumnWidth(c, qMax(grid->columnWidth(c), view->sizeHintForColumn(c) + 4));
}

QTableWidget* makeReadOnlyGrid(QWidget* parent)
{
    auto* grid = new QTableWidget(parent);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setAlternatingRowColors(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void showDateTime(QDateTimeEdit* picker, const QDateTime& at, bool read)
{
    picker->setSpecialValueText(read ? QString() : QStringLiteral(" "));
    picker->setDateTime(read ? at : picker->minimumDateTime());
}

void showDate(QDateTimeEdit* picker, const std::optional<QDate>& date)
{
    picker->setSpecialValueText(date ? QString() : QStringLiteral(" "));
    picker->setDate(date ? *date : picker->minimumDate());
}

bool showsDate(const QDateTimeEdit* picker)
{
    return picker->specialValueText().isEmpty() || picker->dateTime() != picker->minimumDateTime();
}

void tellShownWithout(QWidget* save, const QString& text, const QStringList& values, const QString& title)
{
    if (save)
        save->setEnabled(false);
    Ui::msgBox(text + QStringLiteral("\n\n") + values.join(QLatin1Char('\n')), MsgButtons::OK, MsgIcon::Exclamation,
               title);
}
