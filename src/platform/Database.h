#pragma once

#include "platform/FileWrite.h"
#include "platform/Recordset.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The one connection to an establishment database (SQLCipher over SQLite).
// Every value reaches a statement as a bound parameter: QDate and QDateTime
// are stored as "yyyy-MM-dd HH:mm:ss" text, bool as 0/1, a null QVariant as Null.
// Text comparisons under NOCASE, lower(), upper() and LIKE fold letter case
// for all of Unicode, not just ASCII, so "Ángel" finds "ángel". Amounts are
// added up with exact_sum() and exact_avg() (ExactAggregates), never sum().
class Database {
public:
    using Params = QVariantList;

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file; an empty key means a plain, unencrypted file.
    // Throws DbError when the file is missing, is not a database or the key is wrong.
    static std::unique_ptr<Database> open(const QString& path, const QByteArray& key);
    // Creates a new, empty file (the delivered database and test fixtures).
    static std::unique_ptr<Database> create(const QString& path, const QByteArray& key);

    const QString& path() const { return m_path; }

    void execute(const QString& sql, const Params& params = {});
    Recordset query(const QString& sql, const Params& params = {});
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    // Runs a script of statements separated by ";" (schema files); no parameters.
    void executeScript(const QString& script);

    // Runs fn if the transaction open now does not commit after all: the
    // savepoint that is innermost now rolls back, or one around it does. Once
    // the outermost transaction commits, fn is dropped; outside any
    // transaction it is dropped at once. fn must not throw.
    void onRollback(std::function<void()> fn);

    qint64 lastInsertId() const;
    int changes() const;
    // Differs from an earlier value whenever the file's rows may have changed
    // in between, by this connection or any other, or the connection is another.
    struct ContentVersion {
        quint64 connection = 0;
        qint64 others = 0;
        qint64 own = 0;
        friend bool operator==(const ContentVersion&, const ContentVersion&) = default;
    };
    ContentVersion contentVersion();
    // The database's folder, when accounts outside its owner and group may
    // write in it (and so put files beside the database); empty otherwise.
    QString folderOpenToOthers() const;
    bool inTransaction() const;
    // True inside a transaction that began write-locked (BEGIN IMMEDIATE).
    bool holdsWriteLock() const { return inTransaction() && m_writeLocked; }
    // True while the connection keeps a lock on the file: inside a
    // transaction, or in the middle of reading a statement's rows (a
    // Recordset still open before its end). Another PC cannot commit then.
    bool holdsLock() const;
    // True while any connection of this process holds a lock; the test backend
    // of Ui fails a test that shows a box or a dialog then.
    static bool anyHoldsLock();

    // Copies the open database to a file, consistent even while other
    // connections and PCs use it: under one read transaction of this
    // connection, as the bytes of the file read through this connection's own
    // handle (another handle on the live file would, when closed, drop every
    // lock the process holds there, other connections' write locks included),
    // or in WAL mode through SQLite's online backup, all pages in one step
    // (into a scratch file of the user's own first, FileWrite::ScratchFile;
    // one a killed backup left goes with the next backup).
    // The copy carries the same key and is an ordinary file with no journal
    // waiting. It is written beside the target, flushed once and renamed over
    // it (FileWrite): a copy that cannot be made throws WriteFailed and leaves
    // the target as it was. Refused (DbError) while this connection has a
    // transaction open.
    void backupTo(const QString& targetPath) const;
    // The same, as the file name in folder, made and renamed through the
    // folder's handle (a backup folder other logins may write in).
    void backupTo(const FileWrite::Folder& folder, const QString& name) const;

    // Called with the SQL text before every statement runs; tests use it to
    // make a chosen statement fail.
    void setStatementHook(std::function<void(const QString&)> hook) { m_hook = std::move(hook); }

    sqlite3* handle() const { return m_db; }

private:
    friend class Transaction;
    Database(sqlite3* db, QString path, QByteArray key);
    static std::unique_ptr<Database> openWith(const QString& path, const QByteArray& key, int flags);
    std::shared_ptr<sqlite3_stmt> prepare(const QString& sql, const Params& params);
    void bindAll(sqlite3_stmt* stmt, const QString& sql, const Params& params) const;
    // Steps through every row; throws when the statement fails.
    void runToEnd(sqlite3_stmt* stmt, const QString& sql) const;
    // A prepared statement for sql, from the cache when an idle one is there.
    std::shared_ptr<sqlite3_stmt> statementFor(const QString& sql);
    [[noreturn]] void fail(const QString& sql) const;

    sqlite3* m_db = nullptr;
    QString m_path;
    QByteArray m_key;
    std::function<void(const QString&)> m_hook;
    int m_savepointDepth = 0;
    bool m_writeLocked = false;  // the open transaction began with BEGIN IMMEDIATE
    int m_savepointSerial = 0;
    quint64 m_serial = 0;  // numbers the connections of the process
    std::vector<std::function<void()>> m_rollbackActions;
    // Statements kept prepared by their SQL text: preparing costs more than
    // running most of the small statements the program issues.
    struct StatementCache;
    std::shared_ptr<StatementCache> m_statements;
};
