#pragma once

#include "app/RowAsRead.h"
#include "app/UnreadRows.h"

#include <QList>
#include <QString>
#include <optional>

class AppContext;
class CompanyLk;
class Database;
class dlgClient;

// The client editor: details, address, extra fields, rate sheet, and the
// client's accounts and ledger. Key 0 adds a client. After initialise the
// caller reads the results; ChangesMade says whether anything was saved.
class ViewClient {
public:
    void initialise(AppContext& main, qint32 clientID);
    // The company lookup hands over the company picked.
    void updateClientView(const CompanyLk& lookup);

    bool ChangesMade = false;
    QString FullName;
    QString ShortName;
    QString Notes;
    qint32 NewClientID = 0;
    qint32 BBRateSheetID = 0;

    // The client type code of a position of the type list ("I" for any other).
    static QString clientTypeCode(int position);

private:
    bool loadClient();
    void setCaption();
    // Nothing chosen when the client's own sheet cannot be read.
    void fillRateSheets(std::optional<qint32> rateSheetID);
    void fillExtras();
    void addField();
    void deleteField();
    void lookupCompany();
    void copyEmail();
    void tabChanged(int index);
    void ok();
    void saveClient();

    // The accounts and transactions tabs. The fillings gather the rows they
    // could not read in full; their callers tell them once.
    void setupAccountGrids();
    void fillAccounts();
    // Clears readInFull when what describes the account could not be read in full.
    QString describeAccount(qint32 accountID, bool& readInFull);
    void fillClientTrans();
    void accountDoubleClicked(int row);
    void tranDoubleClicked(int row);
    void addClientTran();
    void statement();

    AppContext* m_main = nullptr;
    Database* m_db = nullptr;
    dlgClient* m_window = nullptr;
    qint32 m_key = 0;
    qint32 m_openedKey = 0;
    QString m_loadedSurname;
    QString m_loadedCompany;
    QString m_retired;
    QList<qint32> m_loadedExtraKeys;
    // The client row's written columns and its liveness, and each field
    // listed, as the window read them.
    RowAsRead m_clientAsRead;
    QList<RowAsRead> m_fieldsAsRead;
    // The ledger's balance; nothing when it cannot be worked out.
    std::optional<double> m_balance = 0.0;
    UnreadRows m_unread;
    UnreadRows m_accountsLeftOpen;
};
