#pragma once

#include <QString>
#include <memory>

class AppContext;
class Database;
class dlgLogin;

// The account link: asks for the establishment id (BBID) and the online
// account password, checks their form and stores them in the setup row.
// Whether the service accepts them shows at the next setup download. The
// class keeps the name the start-up, Choose Database and the setup download
// know it by; the file is named for what it does.
class login {
public:
    login();
    ~login();

    void setDB(Database& db) { m_db = &db; }
    void setDBNumber(int n) { m_dbNumber = n; }
    // Shows the dialog modally; returns when it has closed.
    void initialise();
    // True when the person confirmed valid values (they are stored).
    bool loginOK() const { return m_loginOK; }
    qint32 getBBID() const { return m_bbid; }
    QString getPWD() const { return m_password; }

    // Lowest and highest establishment id; below the lowest nothing is linked.
    static constexpr qint32 minBBID = 10000;
    static constexpr qint32 maxBBID = 32767;

private:
    void onOK();
    void onCancel();
    void save();

    Database* m_db = nullptr;
    int m_dbNumber = 0;
    bool m_loginOK = false;
    qint32 m_bbid = 0;
    QString m_password;
    std::unique_ptr<dlgLogin> m_dialog;
};

// Links the open database of the context: the dialog above. False when the
// person cancelled.
bool linkAccount(AppContext& main);
