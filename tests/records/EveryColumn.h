#pragma once

#include "platform/Database.h"
#include "platform/DbError.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

// Reads the first row of table once per column with that column set to Null,
// through a copy without constraints that shadows the table (the real tables
// refuse a Null). Each read must fail naming the column, except for the
// columns in mayBeNull. The table must hold a row.
inline void expectEveryColumnRequired(Database& db, const QString& table,
                                      const std::function<void(Database&)>& read,
                                      const QStringList& mayBeNull = {})
{
    QStringList columns;
    // Names come from the test's own table list and the schema, never from data.
    for (Recordset rs = db.query(QStringLiteral("pragma main.table_info(\"%1\")").arg(table)); !rs.eof(); rs.moveNext())
        columns << rs.getText(QStringLiteral("name"));
    ASSERT_FALSE(columns.isEmpty()) << table.toStdString();
    for (const QString& column : columns) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(table, column).toStdString());
        db.execute(QStringLiteral("create temp table %1 as select * from main.%1").arg(table));
        db.execute(QStringLiteral("update temp.%1 set %2 = null").arg(table, column));
        if (mayBeNull.contains(column, Qt::CaseInsensitive)) {
            EXPECT_NO_THROW(read(db));
        } else {
            try {
                read(db);
                ADD_FAILURE() << "a Null was read";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.message().contains(column, Qt::CaseInsensitive)) << e.what();
            }
        }
        db.execute(QStringLiteral("drop table temp.%1").arg(table));
    }
}
