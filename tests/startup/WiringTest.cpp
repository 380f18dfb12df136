#include "startup/Wiring.h"
#include "app/SharedLookups.h"
#include "calendar/CalendarGrid.h"
#include "calendar/CalendarView.h"
#include "calendar/MainWindowSeams.h"
#include "calendar/frmMain.h"
#include "clients/ClientHooks.h"
#include "reports/TransactionsReport.h"
#include "startup/StartUp.h"
#include "support/ClientPick.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"
#include "synch/ServiceExchange.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace
{

const StartUpOptions kOptions{QStringLiteral("deskvel-test-%1").arg(QCoreApplication::applicationPid())};

TEST(Wiring, TheProgramsRegistrationFillsEveryHookOfEveryTable)
{
    mainWindowSeams() = MainWindowSeams();
    clientHooks() = ClientHooks();
    clientSearchHook() = nullptr;
    TransactionsReport::criteriaAsker() = nullptr;
    ServiceExchange::proxyCredentialsAsker() = nullptr;
    const QStringList empty = unwiredHooks();
    for (const char* name :
         {"MainWindowSeams::quickQuote", "MainWindowSeams::upgrade", "ClientHooks::viewBooking",
          "ClientHooks::closeEmptyAccountsForClient", "clientSearchHook", "TransactionsReport::criteriaAsker",
          "ServiceExchange::proxyCredentialsAsker"})
        EXPECT_TRUE(empty.contains(QLatin1String(name))) << name;

    wireProgram();
    EXPECT_EQ(unwiredHooks(), QStringList());
}

// The main window started the way the program starts, on the demo diary with a
// room of our own booked for a client the whole of January.
class WiredProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto db = folder.createDemoDatabase();
        db->execute(
            QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values (900, 0, 'Annex', 0)"));
        zubiri = addClient(*db, QStringLiteral("Ana"), QStringLiteral("Zubiri"));
        xochitl = addClient(*db, QStringLiteral("Eva"), QStringLiteral("Xochitl"));
        db->execute(QStringLiteral("insert into booking (fromdate, todate, status, madeby) "
                                   "values ('2024-01-01 00:00:00', '2024-02-01 00:00:00', 'C', ?)"),
                    {zubiri});
        db->execute(
            QStringLiteral("insert into guest (bbbookingid, bbroomid, bbclientid, noadults) values (?, 900, ?, 2)"),
            {db->lastInsertId(), zubiri});
        db.reset();
        folder.writeConfig(
            {QStringLiteral("Language=1033"), QStringLiteral("Database=") + folder.file(QStringLiteral("QVbase.db"))});
        ui.expectMessage(QStringLiteral("Could not access the Quorvel server."));
        main = startUp(kOptions);
        ASSERT_NE(main, nullptr);
    }

    static qint32 addClient(Database& db, const QString& first, const QString& surname)
    {
        db.execute(QStringLiteral("insert into client (firstname, surname, active) values (?, ?, 'Y')"),
                   {first, surname});
        return static_cast<qint32>(db.lastInsertId());
    }

    // What the calendar shows in the Annex on its first night.
    QString annexText() const
    {
        const CalendarGrid& grid = main->calendarView().grid();
        for (int r = 3; r < grid.rows(); ++r)
            if (grid.textMatrix(r, 0) == QLatin1String("Annex"))
                return grid.textMatrix(r, 1);
        return QStringLiteral("(no Annex row)");
    }

    TestFolder folder;
    ScriptedUi ui;
    std::unique_ptr<frmMain> main;
    qint32 zubiri = 0;
    qint32 xochitl = 0;
};

TEST_F(WiredProgramTest, RenamingAndRetiringAClientRelabelTheCalendar)
{
    EXPECT_EQ(unwiredHooks(), QStringList());
    EXPECT_EQ(annexText(), QStringLiteral("\r\nZub"));

    // Clients, Client Search: the client renamed in its editor.
    ui.expectModal(QStringLiteral("dlgClientSearch"), [](QDialog& d) {
        namedChild<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Zubiri"));
        auto* grid = namedChild<QTableWidget>(d, "gdClient");
        EXPECT_EQ(grid->rowCount(), 1);
        grid->selectRow(0);
        emit grid->cellDoubleClicked(0, 1);
        return int(QDialog::Rejected);
    });
    ui.expectModal(QStringLiteral("dlgClient"), [](QDialog& d) {
        namedChild<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Yelmo"));
        namedChild<QPushButton>(d, "cmdOK")->click();
        return int(QDialog::Accepted);
    });
    ui.expectMessage(QStringLiteral("Did you mean to add a new client?"), MsgAnswer::No);
    namedChild<QAction>(*main, "m2Client")->trigger();
    EXPECT_EQ(annexText(), QStringLiteral("\r\nYel"));

    // Clients, Client Retire: the room's client replaced by another.
    ui.expectModal(QStringLiteral("dlgClientDelete"), [](QDialog& d) {
        for (const char* button : {"cmdClientRetire", "cmdClientReplace", "cmdRetire"})
            namedChild<QPushButton>(d, button)->click();
        return int(QDialog::Rejected);
    });
    ui.expectModal(QStringLiteral("dlgClientSearch"), pickClientKey(zubiri));
    ui.expectModal(QStringLiteral("dlgClientSearch"), pickClientKey(xochitl));
    ui.expectMessage(QStringLiteral("Are you ready to retire this client?"), MsgAnswer::Yes);
    ui.expectMessage(QStringLiteral("This client has been retired"));
    namedChild<QAction>(*main, "m2ClientRetire")->trigger();
    EXPECT_EQ(annexText(), QStringLiteral("\r\nXoc"));
}

} // namespace
