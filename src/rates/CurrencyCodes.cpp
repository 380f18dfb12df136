/*
 * Loads the currencycode table into a name lookup keyed by code and a code list sorted by name,
 * and answers position, code and name queries from memory. initialise must run before any lookup,
 * and calling it again replaces what was read before.
 */
#include "rates/CurrencyCodes.h"

#include "app/MlStringModule.h"
#include "platform/Database.h"

CurrencyIndexError::CurrencyIndexError(int index)
    : std::out_of_range("Incorrect index passed into getCurrencyCode(" + std::to_string(index) + ")")
{
}

void CurrencyCodes::initialise(Database& db)
{
    // Both containers are emptied first, so a second read does not append to the first.
    m_names.clear();
    m_codes.clear();
    for (Recordset rs = db.query(QStringLiteral(
             "select currencycode, currencyname from currencycode order by currencyname, currencycode"));
         !rs.eof(); rs.moveNext()) {
        const QString code = rs.getText(QStringLiteral("currencycode"));
        m_names.insert(code, rs.getText(QStringLiteral("currencyname")));
        m_codes << code;
    }
}

QString CurrencyCodes::getCurrencyCode(qint16 index) const
{
    if (index < 1 || index > m_codes.size())
        throw CurrencyIndexError(index);
    // Positions are 1-based, so index 1 is the first code by name and is read at index - 1.
    return m_codes.at(index - 1);
}

QString CurrencyCodes::getCurrencyName(const QString& code) const
{
    const auto it = m_names.constFind(code);
    return it == m_names.constEnd() ? getString(511, QStringLiteral("Error")) : *it;
}

qint16 CurrencyCodes::getCurrencyIndex(const QString& code) const
{
    const qsizetype i = m_codes.indexOf(code);
    // indexOf is 0-based, so the third code (i = 2) is reported as 3, and a missing code (i = -1)
    // as -1.
    return i < 0 ? qint16(-1) : static_cast<qint16>(i + 1);
}
