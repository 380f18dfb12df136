#pragma once

#include "platform/Database.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// The program ended normally (exit status 0) with its database closed: not
// left as a half-written file for the next start to mend, and the changes
// not yet sent (journalRows of them) still in its journal.
inline void expectEndedWithItsDatabaseClosed(const QProcess& program, const QString& database, int journalRows)
{
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(database + QStringLiteral("-journal")));
    EXPECT_FALSE(QFile::exists(database + QStringLiteral("-wal")));
    auto db = Database::open(database, QByteArray());
    EXPECT_EQ(db->scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from dblog")).toInt(), journalRows);
}
