/*
 * The booking test fixture, extended with readers for the tools windows' grids and for the dblog
 * journal.
 */
#pragma once

#include "BookingFixture.h"

#include <QListWidget>
#include <QTableWidget>

// The booking fixture with readers for the tools' lists and the journal.
class ToolsTest : public BookingTest {
protected:
    // Text of column col in every row of the named grid.
    static QStringList column(QDialog& d, const char* grid, int col)
    {
        auto* g = namedChild<QTableWidget>(d, grid);
        QStringList cells;
        for (int row = 0; row < g->rowCount(); ++row)
            cells << g->item(row, col)->text();
        return cells;
    }
    // Log types of the dblog rows for one table and key, joined by group_concat, so a single
    // update reads "U".
    QString journal(const QString& table, qint32 key)
    {
        return db().scalar(QStringLiteral("select group_concat(logtype) from dblog where tablename = ? and "
                                          "bbtableid = ?"),
                           {table, key})
            .toString();
    }
};
