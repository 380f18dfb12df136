/*
 * A picker for a booking source. It lists the distinct non-empty sources bookings carry, narrowed
 * on every keystroke to those starting with the typed text. Add takes the typed text as a new
 * source, a double-click takes the listed one, and Exit leaves m_source as it was.
 */
#include "bookings/SourceList.h"

#include "app/AppContext.h"
#include "app/WidgetHelpers.h"
#include "bookings/dlgSourceList.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

void SourceList::initialise(AppContext& main)
{
    m_main = &main;
    dlgSourceList window;
    m_window = &window;
    // The grid is refilled on every change to the search text.
    connectGuarded(window.txtSearch, &QLineEdit::textChanged, &window, [this] { fillSources(); });
    connectGuarded(window.cmdAdd, &QPushButton::clicked, &window, [this, &window] {
        m_source = window.txtSource->text();
        window.close();
    });
    connectGuarded(window.gdSources, &QTableWidget::cellDoubleClicked, &window, [this, &window](int row, int) {
        if (row < 0 || row >= window.gdSources->rowCount())
            return;
        // Column 1 holds the source; column 0 is left empty.
        m_source = window.gdSources->item(row, 1)->text();
        window.close();
    });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::close);
    fillSources();
    Ui::runModal(window);
    m_window = nullptr;
}

void SourceList::fillSources()
{
    Ui::setHourglass(true);
    const QString typed = m_window->txtSearch->text();
    // The typed text is matched as plain text: "%" and "_" in it are escaped.
    QString pattern = typed;
    // The backslash is escaped first, so the escapes added for % and _ are not doubled. For
    // example, "50%_off" becomes "50\%\_off", with % appended as the prefix wildcard.
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // Empty search text lists every source; group by gives each source once, in order.
    Recordset rs = typed.isEmpty()
                       ? m_main->DB().query(QStringLiteral("select source from booking where source is not null and "
                                                           "source <> '' group by source order by source"))
                       : m_main->DB().query(QStringLiteral("select source from booking where source is not null and "
                                                           "source <> '' and source like ? escape '\\' "
                                                           "group by source order by source"),
                                            {pattern + QLatin1Char('%')});
    QTableWidget* grid = m_window->gdSources;
    const SuspendRedraw redraw(grid);
    grid->setRowCount(0);
    for (; !rs.eof(); rs.moveNext()) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->setItem(row, 0, new QTableWidgetItem);
        grid->setItem(row, 1, new QTableWidgetItem(rs.getText(QStringLiteral("source"))));
    }
    // No row starts selected.
    grid->setCurrentCell(-1, -1);
    Ui::setHourglass(false);
}
