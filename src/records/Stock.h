#pragma once

#include "records/RecordList.h"

#include <QList>
#include <QString>
#include <optional>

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

    // An item as the extra editor's choice shows it (read through ListCells):
    // a price that cannot be read is none, and no price is put forward for it.
    struct Listed {
        qint32 BBStockID = 0;
        QString StockName;
        std::optional<double> Price;
        bool readInFull = true;
    };
    // The offered items ("Y"), by name, so.
    static QList<Listed> listActive(Database& db);
    // One item so, offered or not; nothing when there is no such item.
    static std::optional<Listed> listed(Database& db, qint32 key);

    friend bool operator==(const Stock&, const Stock&) = default;

private:
    static RecordList<Stock> fetchStock(Database& db, bool activeOnly);
};
