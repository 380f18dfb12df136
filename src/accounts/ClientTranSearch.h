#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

class AppContext;
class Database;
class dlgClientTranSearch;

// What the ledger search asks for; the transactions report reads the same.
struct LedgerCriteria {
    QString tranType;               // "INV", "PMT", "CRN", "JNL"; empty for all
    std::optional<qint32> tranNo;
    QDate start;
    QDate end;                      // both inclusive
    QString reference;              // prefix, any letter case, wildcards literal
    std::optional<double> amount;   // the signed ledger amount, to the cent
};

// Conditions on table clienttran (named "clienttran") joined by "and", with
// "?" markers for params in order. Never empty: the dates always apply.
struct LedgerFilter {
    QString where;
    QVariantList params;
};

LedgerFilter buildLedgerFilter(const LedgerCriteria& criteria);

// The search's defaults for a day: the whole previous calendar month.
LedgerCriteria defaultLedgerCriteria(const QDate& today);

struct LedgerRow {
    qint32 BBClientID = 0;
    std::optional<QDate> tranDate;  // each optional: nothing when it could not be read (records/ListCells)
    QString tranType;
    std::optional<qint32> tranNo;
    QString client;  // "(12) Jane Doe"
    std::optional<double> amount;
    QString reference;
    bool readInFull = true;
};

// The ledger rows passing the filter, newest date first, then last entered first.
QList<LedgerRow> findLedgerRows(Database& db, const LedgerFilter& filter);

// The boxes of the ledger search window as typed, blanks included.
struct TypedLedgerCriteria {
    QString tranType; // "INV", "PMT", "CRN", "JNL"; empty for "All"
    QString tranNo;
    QDate start;
    QDate end;
    QString reference;
    QString amount;
};

// The ledger search window. Its window is also the criteria window of the
// transactions report (askTyped).
class ClientTranSearch {
public:
    void initialise(AppContext& owner);

    // The filter of the last accepted Search.
    const LedgerFilter& getSQL() const { return m_filter; }

    // The window lent to another search as its criteria window: type "All"
    // and the dates given, no key filters. Search checks only the dates (the
    // window stays open after the message) and gives the boxes as typed;
    // Exit gives nothing.
    static std::optional<TypedLedgerCriteria> askTyped(const QDate& start, const QDate& end);

private:
    // Puts the defaults into a window (type "All", the dates, empty boxes).
    static void fillTranTypes(dlgClientTranSearch& window, const QDate& start, const QDate& end);
    // The criteria the window shows; nullopt, after a message, when the dates
    // are the wrong way round or a number or amount does not read as one.
    static std::optional<LedgerCriteria> readCriteria(const dlgClientTranSearch& window);
    // False, after a message, when the dates are the wrong way round.
    static bool datesInOrder(const dlgClientTranSearch& window);
    void search();

    AppContext* m_owner = nullptr;
    dlgClientTranSearch* m_window = nullptr;
    LedgerFilter m_filter;
};

// The ledger rows found; a double click opens the row's client.
class ClientTranList {
public:
    void initialise(AppContext& owner, const ClientTranSearch& search);

private:
    void fillTransactions();
    void rowDoubleClicked();

    AppContext* m_owner = nullptr;
    const ClientTranSearch* m_search = nullptr;
    class dlgClientTranList* m_window = nullptr;
};
