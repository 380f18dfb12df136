#include "app/UnreadRows.h"

#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"
#include "platform/Ui.h"

#include <QTableWidget>

#include <QList>

namespace {

// A box stays readable however many rows a list holds.
constexpr qsizetype namedAtMost = 10;

// The gatherers of the windows open now, whose names are handed on.
QList<const UnreadRows*>& handingOn()
{
    static QList<const UnreadRows*> gatherers;
    return gatherers;
}

} // namespace

UnreadRows::UnreadRows(Shown shown, Handing handing)
    : m_shown(shown), m_handing(handing), m_openedAt(Ui::modalDepth())
{
    handOn(true);
}

UnreadRows::UnreadRows(const UnreadRows& other)
    : m_shown(other.m_shown), m_handing(other.m_handing), m_openedAt(other.m_openedAt), m_names(other.m_names),
      m_told(other.m_told)
{
    handOn(true);
}

UnreadRows& UnreadRows::operator=(const UnreadRows& other)
{
    if (this != &other) {
        // A window that starts afresh (its gatherer assigned a new one) stays where it is among those open.
        handOn(false);
        m_shown = other.m_shown;
        m_handing = other.m_handing;
        m_openedAt = other.m_openedAt;
        m_names = other.m_names;
        m_told = other.m_told;
        handOn(true);
    }
    return *this;
}

UnreadRows::~UnreadRows()
{
    handOn(false);
}

void UnreadRows::handOn(bool on)
{
    if (m_handing != Handing::ToWindowsOpened)
        return;
    if (on)
        handingOn().append(this);
    else
        handingOn().removeOne(this);
}

bool UnreadRows::toldInOpenWindow(const QString& name)
{
    // A gatherer whose window has closed while it lives on (a controller kept
    // after its window) is at the depth now, and hands on nothing.
    const int depth = Ui::modalDepth();
    for (const UnreadRows* gatherer : std::as_const(handingOn()))
        if (depth > gatherer->m_openedAt && gatherer->m_told.contains(name))
            return true;
    return false;
}

void UnreadRows::note(bool readInFull, const std::function<QString()>& name)
{
    if (!readInFull)
        m_names << name();
}

void UnreadRows::note(bool readInFull, const QTableWidget* grid, int row)
{
    note(readInFull, [&] {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (!grid->isColumnHidden(c) && !cellText(grid, row, c).isEmpty())
                cells << cellText(grid, row, c);
        return cells.join(QStringLiteral(" / "));
    });
}

QString valueNames(const QStringList& columns, std::span<const ValueName> names)
{
    QStringList named;
    for (const QString& column : columns) {
        QString text = column;
        for (const ValueName& n : names)
            if (column.compare(QLatin1String(n.column), Qt::CaseInsensitive) == 0) {
                text = getString(n.id, QLatin1String(n.english)).trimmed();
                if (text.endsWith(QLatin1Char(':')))
                    text.chop(1);
                text = text.trimmed();
                break;
            }
        named << text;
    }
    return named.join(QStringLiteral(", "));
}

void UnreadRows::tell()
{
    QStringList names;
    for (const QString& name : std::as_const(m_names))
        if (!m_told.contains(name) && !toldInOpenWindow(name)) {
            m_told.insert(name);
            names << name;
        }
    m_names.clear();
    if (names.isEmpty())
        return;
    QString text;
    switch (m_shown) {
    case Shown::Empty:
        text = getString(65790, QStringLiteral("Some rows could not be read in full. What could not be read is "
                                               "shown empty:"));
        break;
    case Shown::AsZero:
        text = getString(65953, QStringLiteral("Some rows could not be read in full. What could not be read counts "
                                               "as 0:"));
        break;
    case Shown::NotUsed:
        text = getString(65955, QStringLiteral("Some rows could not be read in full. Nothing is worked out from what "
                                               "could not be read:"));
        break;
    case Shown::LeftOut:
        text = getString(66030, QStringLiteral("Some rows could not be read in full and are left out of the calendar. "
                                               "Double-click one of their days to mend or delete them:"));
        break;
    }
    text += QStringLiteral("\n");
    for (const QString& name : names.first(qMin(names.size(), namedAtMost)))
        text += QStringLiteral("\n") + name;
    if (names.size() > namedAtMost)
        text += QStringLiteral("\n")
            + getString(65792, QStringLiteral("... and %1 more.")).arg(names.size() - namedAtMost);
    Ui::msgBox(text, MsgButtons::OK, MsgIcon::Exclamation, getString(65791, QStringLiteral("Rows not read in full")));
}
