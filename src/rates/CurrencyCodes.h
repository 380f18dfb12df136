#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>

class Database;

// Thrown for an index outside the list; number() is the error number 10000.
class CurrencyIndexError : public std::out_of_range {
public:
    explicit CurrencyIndexError(int index);
    int number() const { return 10000; }
};

// The currencies of table currencycode, listed by name.
class CurrencyCodes {
public:
    // Reads every currency, ordered by name.
    void initialise(Database& db);

    qint16 Count() const { return static_cast<qint16>(m_codes.size()); }
    // The code at 1-based index; throws CurrencyIndexError outside 1..Count.
    QString getCurrencyCode(qint16 index) const;
    // "Error" (in the current language) for a code that was not read.
    QString getCurrencyName(const QString& code) const;
    // 1-based position of the code, -1 when it was not read.
    qint16 getCurrencyIndex(const QString& code) const;

private:
    QHash<QString, QString> m_names;
    QStringList m_codes;
};
