#pragma once

#include "platform/Recordset.h"

#include <QList>

// The records of a query that returns several rows, in the query's order.
// Record n, counted from 1, is at index n - 1; the list holds its own copies,
// so the caller owns the list and every record in it.
template <typename T>
using RecordList = QList<T>;

// One new record per remaining row of rs, each filled by its fillFields.
template <typename T>
RecordList<T> readRecords(Recordset rs)
{
    RecordList<T> list;
    for (; !rs.eof(); rs.moveNext()) {
        T record;
        record.fillFields(rs);
        list.append(record);
    }
    return list;
}
