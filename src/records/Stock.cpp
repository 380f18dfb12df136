/*
 * Reads the extras catalogue from table stock in two shapes: whole Stock records filled column by
 * column, and Listed entries read through ListCells for the extra editor's choice. fetchActive and
 * fetchAll share one query builder that differs only in the active filter. listActive and listed
 * share another that differs only in its where clause. Every list comes by name and then by key.
 */
#include "records/Stock.h"

#include "platform/Database.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"

bool Stock::fetch(Database& db, qint32 key)
{
    const Recordset rs = db.query(QStringLiteral("select * from stock where bbstockid = ?"), {key});
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void Stock::fillFields(const Recordset& rs)
{
    // Starts from a copy of this object, because StockCode and Category have no column and must
    // keep their values; the copy is assigned to this only after every column has been read.
    Stock s = *this;  // StockCode and Category keep what they held
    s.BBStockID = toInt32(rs, QStringLiteral("BBStockID"));
    s.StockName = rs.getText(QStringLiteral("StockName"));
    s.Active = rs.getText(QStringLiteral("Active"));
    s.Price = rs.getDouble(QStringLiteral("Price"));
    s.VatCode = toInt16(rs, QStringLiteral("VatCode"));
    *this = s;
}

RecordList<Stock> Stock::fetchActive(Database& db)
{
    return fetchStock(db, true);
}

RecordList<Stock> Stock::fetchAll(Database& db)
{
    return fetchStock(db, false);
}

RecordList<Stock> Stock::fetchStock(Database& db, bool activeOnly)
{
    // Items of the same name come in key order, so the lists never shuffle.
    QString sql = QStringLiteral("select * from stock");
    // Only the text 'Y' counts as offered; any other value, Null included, leaves the item out.
    if (activeOnly)
        sql += QStringLiteral(" where active = 'Y'");
    sql += QStringLiteral(" order by stockname, bbstockid");
    return readRecords<Stock>(db.query(sql));
}

namespace {

// The where text is put after "where " as it stands, so it must be a whole condition, with params
// filling its placeholders in order.
QList<Stock::Listed> readListedStock(Database& db, const QString& where, const QVariantList& params)
{
    return readListed<Stock::Listed>(
        db.query(QStringLiteral("select bbstockid, stockname, price from stock where ") + where +
                     QStringLiteral(" order by stockname, bbstockid"),
                 params),
        [](const Recordset& rs, ListCells& cells, Stock::Listed& s) {
            s.BBStockID = toInt32(rs, QStringLiteral("BBStockID"));
            s.StockName = cells.text(QStringLiteral("StockName"));
            // Read through ListCells, so a price that cannot be read becomes an empty optional
            // instead of stopping the list.
            s.Price = cells.number(QStringLiteral("Price"));
        });
}

} // namespace

QList<Stock::Listed> Stock::listActive(Database& db)
{
    return readListedStock(db, QStringLiteral("active = 'Y'"), {});
}

std::optional<Stock::Listed> Stock::listed(Database& db, qint32 key)
{
    const QList<Listed> found = readListedStock(db, QStringLiteral("bbstockid = ?"), {key});
    // Only the first row found, in name then key order, is returned.
    return found.isEmpty() ? std::nullopt : std::optional<Listed>(found.first());
}
