#pragma once

#include "FakeService.h"
#include "platform/Database.h"
#include "platform/HttpClient.h"
#include "support/NamedChild.h"
#include "support/TestFolder.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// A program folder whose qvconfig.ini points at a test double of the online
// service on 127.0.0.1; the service holds a small demo establishment.
class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        HttpClient::setTimeoutCap(5000);
        ASSERT_TRUE(service.listen());
        auto source = folder.createDemoDatabase(QStringLiteral("service.db"), 6);
        service.loadSetupFrom(*source);
        service.setupUpdated = QStringLiteral("2024-01-10 00:00:00");
        folder.writeConfig({QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server()});
    }
    void TearDown() override { HttpClient::setTimeoutCap(0); }

    // A delivered database whose setup row links it to the service's account.
    std::unique_ptr<Database> linkedDatabase(const QString& password = QStringLiteral("demo"))
    {
        auto db = folder.createDatabase();
        db->execute(QStringLiteral("insert into bbsetup (bbid, password, lastupdated) values (10001, ?, null)"),
                    {password});
        return db;
    }

    QString logFile(const QString& folderPath) const
    {
        QFile f(folderPath + QStringLiteral("/synch.err"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static int count(Database& db, const QString& table)
    {
        return db.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }

    // Types into the account link window and presses OK.
    static std::function<int(QDialog&)> typeLink(const QString& bbid, const QString& password)
    {
        return [=](QDialog& d) {
            namedChild<QLineEdit>(d, "txtBBID")->setText(bbid);
            namedChild<QLineEdit>(d, "txtPassword")->setText(password);
            namedChild<QPushButton>(d, "cmdOK")->click();
            return d.result();
        };
    }

    TestFolder folder;
    FakeService service;
};
