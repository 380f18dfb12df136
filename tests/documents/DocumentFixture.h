/*
 * Gives document tests a fixture over a new database in a test folder, with locale, language and
 * status lists fixed, and the URL opener and clipboard replaced by recorders that TearDown removes
 * again. The add helpers each write one row through insert and return its key; addRoom and
 * setPreference also reload the context's cached lists so the next document built sees the new
 * row. Helpers fill every column the documents read with fixed values, so tests only pass what
 * they compare.
 */
#pragma once

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/StatusLists.h"
#include "platform/Clipboard.h"
#include "platform/Database.h"
#include "platform/Shell.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

// A fresh delivered database with rows written straight into the tables, a
// context over it, and the desktop's openers and clipboard replaced by
// recorders. Money in dollars, dates in US English.
class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Expected strings such as "$450.00" and "05 Mar 24" depend on this default locale being
        // set before anything is formatted.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        changeLanguage(1033, QString());
        main.setDB(folder.createDatabase());
        loadStatuses(db());
        // The recorder keeps each opened URL's local path and returns openerWorks, so a test can
        // make opening fail by setting it false.
        Shell::setUrlOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return openerWorks;
        });
        // Setter and getter share the clipboard member, so a test reads copied text from it.
        Clipboard::setBackend([this](const QString& t) { clipboard = t; }, [this] { return clipboard; });
    }
    void TearDown() override
    {
        // The installed lambdas capture this, so they are cleared before the fixture goes away.
        Shell::setUrlOpener(nullptr);
        Clipboard::setBackend(nullptr, nullptr);
        changeLanguage(1033, QString());
        // Restores the system locale so the default set in SetUp does not carry into other tests.
        QLocale::setDefault(QLocale::system());
    }

    Database& db() { return main.DB(); }

    // Builds one "?" per column, so columns and values must match in count and order; three
    // columns give "values (?,?,?)". Table and column names go into the SQL text, while values are
    // bound. Returns the new row's key from lastInsertId.
    qint64 insert(const QString& table, const QStringList& columns, const QVariantList& values)
    {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        db().execute(QStringLiteral("insert into %1 (%2) values (%3)")
                         .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     values);
        return db().lastInsertId();
    }

    qint32 addClient(const QString& title, const QString& first, const QString& surname,
                     const QString& company = QString(), const QString& phone = QString(),
                     const QString& email = QString())
    {
        return static_cast<qint32>(
            insert(QStringLiteral("client"),
                   {"Title", "FirstName", "Surname", "Company", "PhoneNo", "Email", "Add1", "Active"},
                   {title, first, surname, company, phone, email, QString(), "Y"}));
    }
    void addRoom(qint32 id, const QString& name, int order)
    {
        insert(QStringLiteral("room"), {"BBRoomID", "BBRTID", "RoomName", "OrderBy"}, {id, 1, name, order});
        // Reloads the context's room list so documents see the new name and OrderBy.
        main.loadRoomList();
    }
    qint32 addBooking(qint32 madeBy, const QDate& from, const QDate& to, qint32 account, qint32 key = 0,
                      const QString& notes = QString())
    {
        QStringList cols{"MadeBy", "FromDate", "ToDate", "BBAccountID", "Status", "Notes", "Deposit"};
        // Every booking is written with status "C" and a deposit of 100.
        QVariantList vals{madeBy, from.startOfDay(), to.startOfDay(), account, "C", notes, 100.0};
        // A key of 0 lets the database choose BBBookingID; a nonzero key sets it, so tests control
        // the "Bk ID" shown.
        if (key) {
            cols << "BBBookingID";
            vals << key;
        }
        return static_cast<qint32>(insert(QStringLiteral("booking"), cols, vals));
    }
    // One booked room with its nightly rates, one per night from the arrival.
    qint32 addGuest(qint32 booking, qint32 room, qint32 client, int adults, int children, const QDate& from,
                    const QList<double>& rates, const QString& reference = QString(), qint32 account = 0,
                    qint32 client2 = 0)
    {
        // The children count goes into Child1; Child2 and BBRateID are always 0.
        const qint32 id =
            static_cast<qint32>(insert(QStringLiteral("guest"),
                                       {"BBBookingID", "BBRoomID", "BBClientID", "NoAdults", "Child1", "Child2",
                                        "BBRateID", "Reference", "BBAccountID", "BBClient2ID"},
                                       {booking, room, client, adults, children, 0, 0, reference, account, client2}));
        // Rate i is dated from + i days: {400, 450, 500} from 5 Mar gives 5, 6 and 7 Mar. An empty
        // list writes no rates.
        for (qsizetype i = 0; i < rates.size(); ++i)
            insert(QStringLiteral("dailyrate"), {"CalDate", "BBBookingID", "BBRoomID", "RoomRate"},
                   {from.addDays(i).startOfDay(), booking, room, rates.at(i)});
        return id;
    }
    void addStock(qint32 id, const QString& name)
    {
        // The stock price is 0, so extras charge only the price given to addExtra.
        insert(QStringLiteral("stock"), {"BBStockID", "StockName", "Active", "Price"}, {id, name, "Y", 0.0});
    }
    qint32 addExtra(qint32 guest, const QDate& date, double qty, double price, qint32 stock, qint32 account)
    {
        return static_cast<qint32>(insert(QStringLiteral("extra"),
                                          {"BBGuestID", "ExtraDate", "Qty", "Price", "BBStockID", "BBAccountID"},
                                          {guest, date.startOfDay(), qty, price, stock, account}));
    }
    qint32 addAccount(qint32 invoiceTo, qint32 invoiceNo = 0, qint32 proformaNo = 0,
                      const QString& reference = QString())
    {
        // Accounts are written with status "O".
        return static_cast<qint32>(insert(QStringLiteral("account"),
                                          {"InvoiceTo", "InvoiceNo", "ProformaNo", "Status", "Reference"},
                                          {invoiceTo, invoiceNo, proformaNo, "O", reference}));
    }
    void addPayment(qint32 account, const QDate& date, double amount, const QString& reference)
    {
        // Payment type is "0" and the amount is stored as given, positive.
        insert(QStringLiteral("payment"), {"BBAccountID", "PaymentDate", "PaymentType", "Reference", "Amount"},
               {account, date.startOfDay(), "0", reference, amount});
    }
    void setPreference(const QString& code, const QString& value)
    {
        insert(QStringLiteral("preference"), {"prefcode", "prefvalue"}, {code, value});
        // Reloads preferences so the new value takes effect for the next document.
        main.loadPreferences();
    }

    // Members are built in declaration order, so folder exists before SetUp asks it for the
    // database.
    TestFolder folder;
    AppContext main;
    ScriptedUi ui;
    QStringList opened;
    bool openerWorks = true;
    QString clipboard;
};
