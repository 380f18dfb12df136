#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class Database;

// Two or more front-desk PCs on one database file, for the tests of what one
// PC does while another works on the same rows.

// Every row of every table of the file, as text, in key order: the same list
// before and after an action means the action wrote nothing (and a failure
// shows the rows that differ).
std::vector<std::string> fileContents(Database& db);

// The other PC: a connection of its own on the file of here. After each
// act() it keeps the file's rows, as fileContents(here) reads them: what a
// refused action on this PC must leave.
class OtherPc
{
public:
    explicit OtherPc(Database& here);
    ~OtherPc();
    OtherPc(const OtherPc&) = delete;
    OtherPc& operator=(const OtherPc&) = delete;

    void act(const QStringList& statements);
    Database& db() { return *m_db; }
    // Empty until the other PC has acted.
    const std::vector<std::string>& before() const { return m_before; }

private:
    Database& m_here;
    std::unique_ptr<Database> m_db;
    std::vector<std::string> m_before;
};

// The other PC's write at a moment this PC chose (a statement hook): one
// write-locked transaction of statements on other, made only when the file is
// free then, so that it never waits on a lock this PC holds in the middle of
// its own work. False, with nothing written, when it is not free. From the
// first call on, other never waits for the file.
bool writeIfFree(Database& other, const QStringList& statements);

// Runs this test program again as count other processes ("PCs"), all at once,
// each running only the test named (Suite.Name) on the database file path;
// true when every one of them passed. Their output is printed when one fails.
bool runOtherPcs(const QString& test, int count, const QString& path);
// In such a process: its number from 1 and the file; 0 and empty text in the
// test run itself, where the test named is skipped.
int otherPcNumber();
QString otherPcFile();

// The other PC inside a write of its own from construction: it takes the
// file's write lock (BEGIN IMMEDIATE), runs sql, and commits after holdFor
// from a thread of its own, while this PC's action waits for the file.
class WriteLockElsewhere
{
public:
    WriteLockElsewhere(const QString& path, const QString& sql, std::chrono::milliseconds holdFor);
    ~WriteLockElsewhere();
    WriteLockElsewhere(const WriteLockElsewhere&) = delete;
    WriteLockElsewhere& operator=(const WriteLockElsewhere&) = delete;

    // Waits for the other PC's commit; true when it was stored.
    bool committed();

private:
    std::unique_ptr<Database> m_db;
    std::thread m_commit;
    bool m_committed = false;
};
