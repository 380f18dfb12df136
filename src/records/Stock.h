#pragma once

#include "records/RecordList.h"

#include <QString>

class Database;
class Recordset;

// One item of the extras catalogue (table stock), as the online service sent it.
// StockCode and Category have no column: no operation fills them.
class Stock {
public:
    qint32 BBStockID = 0;
    QString StockName;
    QString Active;
    QString StockCode;
    QString Category;
    double Price = 0;
    qint16 VatCode = 0;

    // False, members unchanged, when there is no such item.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);
    // The offered items ("Y"), by name.
    static RecordList<Stock> fetchActive(Database& db);
    // Every item, by name.
    static RecordList<Stock> fetchAll(Database& db);

    friend bool operator==(const Stock&, const Stock&) = default;

private:
    static RecordList<Stock> fetchStock(Database& db, bool activeOnly);
};
