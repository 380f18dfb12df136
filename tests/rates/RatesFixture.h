#pragma once

#include "platform/Database.h"
#include "support/StandInMainWindow.h"
#include "support/TestFolder.h"

#include <QDate>
#include <array>
#include <gtest/gtest.h>

// An empty establishment with child bands 0-12 and 13-17 and currency ZAR,
// and small writers for the rate tables a test fills.
class RatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database file lives in folder and is handed to main, and db() reads it back from
        // there.
        main.setDB(folder.createDatabase());
        db().execute(QStringLiteral("insert into bbsetup (bbid, currencycode, chargessrate, childlowerlimit, "
                                    "childage1, childage2) values (1, 'ZAR', 'N', 0, 12, 17)"));
        // Has main read the new setup row, as setChargeSSRate does after each change.
        main.refreshBBSetup();
    }
    Database& db() { return main.DB(); }

    void setChargeSSRate(const QString& value)
    {
        db().execute(QStringLiteral("update bbsetup set chargessrate = ?"), {value});
        main.refreshBBSetup();
    }
    // The name defaults to Type N and orderby to the id; scheme, adult limit, appliesTo and
    // default meal plan are written as given.
    void roomType(int id, const QString& scheme = QStringLiteral("1"), int maxAdults = 4,
                  const QString& appliesTo = QStringLiteral("NNNNNNN"), int defaultMealPlan = 1,
                  const QString& name = QString())
    {
        db().execute(QStringLiteral("insert into roomtype (bbrtid, rtname, rtdesc, ratescheme, maxadults, appliesto, "
                                    "defaultmealplanid, orderby) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {id, name.isEmpty() ? QStringLiteral("Type %1").arg(id) : name,
                      QStringLiteral("Description of type %1").arg(id), scheme, maxAdults, appliesTo, defaultMealPlan,
                      id});
    }
    // Reloads main's room list and room types after the insert, so room types written before this
    // call are loaded too; ones written later are loaded only at the next room call.
    void room(int id, int type, const QString& name = QString())
    {
        db().execute(QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values (?, ?, ?, ?)"),
                     {id, type, name.isEmpty() ? QStringLiteral("Room %1").arg(id) : name, id});
        main.loadRoomList();
        main.loadRoomTypes();
    }
    // A meal plan of a room type and its rate code (rate id = meal plan key).
    void mealPlanRate(int rateID, int type, int mealPlan)
    {
        db().execute(QStringLiteral("insert into rtmealplan (bbmealplanrc, bbrtid, bbmealplanid) values (?, ?, ?)"),
                     {rateID, type, mealPlan});
        rateCode(rateID, QStringLiteral("R"), rateID);
    }
    // In these tests source R points at an rtmealplan key, P at a packagert id and B at a package
    // id.
    void rateCode(int id, const QString& source, int sourceID)
    {
        db().execute(QStringLiteral("insert into ratecode (bbrateid, source, sourceid) values (?, ?, ?)"),
                     {id, source, sourceID});
    }
    // The defaults price room type 1, meal plan 1, sheet 0 over all of 2024, with weekend columns
    // at twice the weekday ones and no child charges; tests copy the row and adjust it.
    struct RateRow {
        int type = 1, mealPlan = 1, sheet = 0;
        QString rateType = QStringLiteral("1");
        QDate start{2024, 1, 1}, end{2024, 12, 31};
        std::array<double, 5> pax{100, 80, 60, 50, 40};
        std::array<double, 5> wpax{200, 160, 120, 100, 80};
        QString flag1 = QStringLiteral("R"), flag2 = QStringLiteral("R");
        double child1 = 0, child2 = 0, wchild1 = 0, wchild2 = 0;
    };
    void rates(const RateRow& r)
    {
        db().execute(QStringLiteral("insert into rates (bbrtid, bbmealplanid, bbratesheetid, ratetype, startdate, "
                                    "enddate, pax1, pax2, pax3, pax4, pax5, wpax1, wpax2, wpax3, wpax4, wpax5, "
                                    "childflag1, childflag2, childrate1, childrate2, wchildrate1, wchildrate2) "
                                    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {r.type, r.mealPlan, r.sheet, r.rateType, r.start, r.end, r.pax[0], r.pax[1], r.pax[2],
                      r.pax[3], r.pax[4], r.wpax[0], r.wpax[1], r.wpax[2], r.wpax[3], r.wpax[4], r.flag1, r.flag2,
                      r.child1, r.child2, r.wchild1, r.wchild2});
    }
    // Up to three stay-length tiers with their discount percentages, for one sheet and room type
    // over the given dates.
    void longStay(int id, int sheet, int type, std::array<int, 3> nights, std::array<double, 3> percent,
                  const QDate& start = {2024, 1, 1}, const QDate& end = {2024, 12, 31})
    {
        db().execute(QStringLiteral("insert into rateslongstay (bblsid, bbratesheetid, startdate, enddate, bbrtid, "
                                    "duration1, discount1, duration2, discount2, duration3, discount3) "
                                    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {id, sheet, start, end, type, nights[0], percent[0], nights[1], percent[1], nights[2],
                      percent[2]});
    }
    // A one-night package over 2024 by default, with blockall Y and scheme 1.
    struct PackageRow {
        int id = 1;
        QString code = QStringLiteral("PKG");
        QDate start{2024, 1, 1}, end{2024, 12, 31};
        int duration = 1, minStay = 0;
        QString blockAll = QStringLiteral("Y"), scheme = QStringLiteral("1");
    };
    void package(const PackageRow& p)
    {
        db().execute(QStringLiteral("insert into package (bbpackageid, packagecode, startdate, enddate, duration, "
                                    "blockall, minstay, ratescheme) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {p.id, p.code, p.start, p.end, p.duration, p.blockAll, p.minStay, p.scheme});
    }
    void packageRT(int prid, int packageID, int type)
    {
        db().execute(QStringLiteral("insert into packagert (bbprid, bbpackageid, bbrtid) values (?, ?, ?)"),
                     {prid, packageID, type});
    }
    // sourceID matches the rate code's sourceID: a packagert id, or the package id itself for
    // source B.
    void packageRate(int packageID, int sourceID, int sheet, std::array<double, 5> pax, const QString& flag1 = {},
                     double child1 = 0)
    {
        db().execute(QStringLiteral("insert into packagerate (bbpackageid, sourceid, bbratesheetid, pax1, pax2, pax3, "
                                    "pax4, pax5, childflag1, childrate1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {packageID, sourceID, sheet, pax[0], pax[1], pax[2], pax[3], pax[4], flag1, child1});
    }
    void rateSheet(int id, const QString& code, const QString& currency)
    {
        db().execute(QStringLiteral("insert into ratesheet (bbratesheetid, ratecode, currencycode) values (?, ?, ?)"),
                     {id, code, currency});
    }

    // Declared before main, so it is built first and destroyed last, after main is gone.
    TestFolder folder;
    StandInMainWindow main;
};
