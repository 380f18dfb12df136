#include "app/UnreadRows.h"

#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"
#include "platform/Ui.h"

#include <QTableWidget>

namespace {

// A box stays readable however many rows a list holds.
constexpr qsizetype namedAtMost = 10;

} // namespace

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
        if (!m_told.contains(name)) {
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
    }
    text += QStringLiteral("\n");
    for (const QString& name : names.first(qMin(names.size(), namedAtMost)))
        text += QStringLiteral("\n") + name;
    if (names.size() > namedAtMost)
        text += QStringLiteral("\n")
            + getString(65792, QStringLiteral("... and %1 more.")).arg(names.size() - namedAtMost);
    Ui::msgBox(text, MsgButtons::OK, MsgIcon::Exclamation, getString(65791, QStringLiteral("Rows not read in full")));
}
