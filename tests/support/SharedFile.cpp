/*
 * Lets tests act as other PCs sharing one database file: a second connection in the same process,
 * a connection holding the write lock from its own thread, or copies of the test program run as
 * child processes. fileContents takes a text snapshot of every table for before-and-after
 * comparison.
 */
#include "support/SharedFile.h"

#include "platform/Database.h"
#include "platform/DbError.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <sqlcipher/sqlite3.h>
#include <vector>

std::vector<std::string> fileContents(Database& db)
{
    std::vector<std::string> rows;
    QStringList tables;
    for (Recordset rs = db.query(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
         !rs.eof(); rs.moveNext())
        tables << rs.value(0).toString();
    for (const QString& table : tables) {
        // Table names come from the file's own catalogue, never from data.
        Recordset rs = db.query(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList values;
            // Each row becomes "table:v1|v2|...", so a two-column row of t reads "t:1|x"; rows
            // come in rowid order, so unchanged data gives an equal snapshot.
            for (int i = 0; i < rs.fieldCount(); ++i)
                values << rs.value(i).toString();
            rows.push_back((table + QLatin1Char(':') + values.join(QLatin1Char('|'))).toStdString());
        }
    }
    return rows;
}

OtherPc::OtherPc(Database& here) : m_here(here), m_db(Database::open(here.path(), {})) {}

OtherPc::~OtherPc() = default;

void OtherPc::act(const QStringList& statements)
{
    for (const QString& sql : statements)
        m_db->execute(sql);
    // The snapshot is read through this PC's connection after the other's statements have run, so
    // it holds the rows as this PC sees them.
    m_before = fileContents(m_here);
}

bool writeIfFree(Database& other, const QStringList& statements)
{
    // A zero busy timeout makes BEGIN IMMEDIATE fail at once with a busy error when another
    // connection holds the lock, rather than wait.
    sqlite3_busy_timeout(other.handle(), 0);
    try {
        other.execute(QStringLiteral("BEGIN IMMEDIATE"));
        for (const QString& sql : statements)
            other.execute(sql);
        other.execute(QStringLiteral("COMMIT"));
        return true;
    } catch (const DbError&) {
        // Rolls back only when a transaction is still open, that is, when BEGIN succeeded and a
        // later statement failed.
        if (sqlite3_get_autocommit(other.handle()) == 0)
            other.execute(QStringLiteral("ROLLBACK"));
        return false;
    }
}

bool runOtherPcs(const QString& test, int count, const QString& path)
{
    std::vector<std::unique_ptr<QProcess>> pcs;
    for (int n = 1; n <= count; ++n) {
        auto pc = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESKVEL_OTHER_PC"), QString::number(n));
        env.insert(QStringLiteral("DESKVEL_OTHER_PC_FILE"), path);
        pc->setProcessEnvironment(env);
        pc->setProcessChannelMode(QProcess::MergedChannels);
        pc->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
        pcs.push_back(std::move(pc));
    }
    bool allPassed = true;
    for (auto& pc : pcs) {
        // Each child gets up to 150 seconds; a timeout, a crash or a nonzero exit counts as
        // failure, and its merged output is printed.
        const bool finished = pc->waitForFinished(150000);
        const bool passed = finished && pc->exitStatus() == QProcess::NormalExit && pc->exitCode() == 0;
        if (!passed) {
            allPassed = false;
            ADD_FAILURE() << "another PC failed:\n" << pc->readAll().toStdString();
        }
    }
    return allPassed;
}

int otherPcNumber()
{
    // Zero when the variable is unset or not a number, which marks the main test run.
    return qEnvironmentVariableIntValue("DESKVEL_OTHER_PC");
}

QString otherPcFile()
{
    return qEnvironmentVariable("DESKVEL_OTHER_PC_FILE");
}

WriteLockElsewhere::WriteLockElsewhere(const QString& path, const QString& sql, std::chrono::milliseconds holdFor)
    : m_db(Database::open(path, {}))
{
    m_db->execute(QStringLiteral("BEGIN IMMEDIATE"));
    m_db->execute(sql);
    // From here on only the thread uses this connection.
    m_commit = std::thread([this, holdFor] {
        std::this_thread::sleep_for(holdFor);
        try {
            m_db->execute(QStringLiteral("COMMIT"));
            m_committed = true;
        } catch (const std::exception&) {
            // Closing the connection rolls the write back; committed() says so.
        }
        // Gone before this PC can show anything that asks whether a
        // connection still holds the file.
        m_db.reset();
    });
}

WriteLockElsewhere::~WriteLockElsewhere()
{
    if (m_commit.joinable())
        m_commit.join();
}

bool WriteLockElsewhere::committed()
{
    if (m_commit.joinable())
        m_commit.join();
    return m_committed;
}
