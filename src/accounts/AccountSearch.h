#pragma once

#include <QDate>
#include <QList>
#include <QString>

class AppContext;
class Database;
class dlgAccountSearch;

// What the account search asks for. Texts match at the start, any letter
// case, typed wildcards literal; status and upTo apply when set.
struct AccountCriteria {
    qint32 accountID = 0;  // above 0: that account only
    QString surname = {};
    QString company = {};
    QString reference = {};
    QString status = {};   // "O", "C" or empty
    QDate upTo = {};       // valid: a booking arriving on or before it
};

struct AccountRow {
    qint32 BBAccountID = 0;
    QString client;     // "(12) Jane Doe"
    QString reference;
    QString status;     // "Uninvoiced" or "Closed"
};

// Accounts matching the criteria, newest first.
QList<AccountRow> findAccounts(Database& db, const AccountCriteria& criteria);

// The account search window; each Search opens a list of the accounts found.
class AccountSearch {
public:
    void initialise(AppContext& owner);

    // Read from the window's controls at the moment of the call.
    qint32 getAccountID() const;
    QString getSurname() const;
    QString getCompany() const;
    QString getReference() const;
    QString getUpToDate() const;
    QString getStatus() const;
    AccountCriteria criteria() const;

private:
    void setDefaults();
    void search();

    AppContext* m_owner = nullptr;
    dlgAccountSearch* m_window = nullptr;
};

// The accounts found; a double click opens the account editor and the list is
// filled again afterwards from what the search window then shows.
class AccountsList {
public:
    void initialise(AppContext& owner, const AccountSearch& search);

private:
    void setupGrid();
    void fillAccounts();
    void accountDoubleClicked();

    AppContext* m_owner = nullptr;
    const AccountSearch* m_search = nullptr;
    class dlgAccountsList* m_window = nullptr;
};
