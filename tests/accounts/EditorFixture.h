#pragma once

#include "accounts/AccountForm.h"
#include "app/MlStringModule.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Shell.h"
#include "records/Account.h"
#include "records/Booking.h"
#include "records/ClientTran.h"
#include "records/Extra.h"
#include "records/Guest.h"
#include "records/Payment.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/StandInMainWindow.h"
#include "support/TestFolder.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Lets gtest print QString values in failure messages as quoted text instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A context over a fresh delivered database, the account editor's windows run
// from a script, and the desktop's opener and clipboard replaced by recorders.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed US English locale makes amounts read like "310.00" on any machine, which the
        // text expectations rely on; TearDown restores the system locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        changeLanguage(1033, QString());
        main.setDB(folder.createDatabase());
        // The VAT code row must exist before loadVATCodes reads the table, since every account
        // from addAccount uses VAT code 1.
        db().execute(QStringLiteral("insert into vatcode (vatcode, vatrate) values(1, 15)"));
        main.loadVATCodes();
        // Records the local file path of each opened URL and reports success, so no outside
        // program starts and tests can inspect opened.
        Shell::setUrlOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        // The setter stores the text in the clipboard member and the getter returns it.
        Clipboard::setBackend([this](const QString& t) { clipboard = t; }, [this] { return clipboard; });
    }
    void TearDown() override
    {
        // The installed lambdas capture this, so they are reset here before the fixture goes away.
        Shell::setUrlOpener(nullptr);
        Clipboard::setBackend(nullptr, nullptr);
        QLocale::setDefault(QLocale::system());
    }

    Database& db() { return main.DB(); }
    // Every date helper takes a day of March 2024 at midnight, e.g. day(10) is 2024-03-10 00:00.
    static QDateTime day(int d) { return QDateTime(QDate(2024, 3, d), QTime(0, 0)); }

    // Inserts by plain SQL with empty title and first name and active 'Y'; the key is the
    // database's last insert id.
    qint32 addClient(const QString& surname, const QString& company = QString(), const QString& phone = QString(),
                     const QString& email = QString())
    {
        db().execute(QStringLiteral("insert into client (title, firstname, surname, company, phoneno, email, active)"
                                    " values('', '', ?, ?, ?, ?, 'Y')"),
                     {surname, company, phone, email});
        return static_cast<qint32>(db().lastInsertId());
    }
    // Goes through Account::update, which fills BBAccountID; the VAT code is always 1 and zero
    // invoice and pro forma numbers are the default.
    qint32 addAccount(qint32 client, const QString& status = QStringLiteral("O"), qint32 invoiceNo = 0,
                      qint32 proformaNo = 0)
    {
        Account a;
        a.InvoiceTo = client;
        a.Status = status;
        a.InvoiceNo = invoiceNo;
        a.ProformaNo = proformaNo;
        a.VatCode = 1;
        a.update(db());
        return a.BBAccountID;
    }
    // Every booking is stored with status "C"; serverID fills BookingID, 0 unless given.
    qint32 addBooking(qint32 account, qint32 madeBy, int from, int to, qint32 serverID = 0)
    {
        Booking b;
        b.MadeBy = madeBy;
        b.BBAccountID = account;
        b.FromDate = day(from);
        b.ToDate = day(to);
        b.Status = QStringLiteral("C");
        b.BookingID = serverID;
        b.update(db());
        return b.BBBookingID;
    }
    // Each guest has two adults; room 1 and no client unless given.
    qint32 addGuest(qint32 booking, qint32 room = 1, qint32 client = 0)
    {
        Guest g;
        g.BBBookingID = booking;
        g.BBRoomID = room;
        g.BBClientID = client;
        g.NoAdults = 2;
        g.update(db());
        return g.BBGuestID;
    }
    // One dailyrate row per night; the editor's booking amount sums them, so two nights at 80 show
    // as 160.00.
    void addNight(qint32 booking, qint32 room, int d, double rate)
    {
        db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) values(?,?,?,?)"),
                     {day(d), booking, room, rate});
    }
    // The stock price is stored as 0; the extra carries its own price.
    qint32 addStock(const QString& name, qint16 vatCode = 1)
    {
        db().execute(QStringLiteral("insert into stock (stockname, active, price, vatcode) values(?, 'Y', 0, ?)"),
                     {name, vatCode});
        return static_cast<qint32>(db().lastInsertId());
    }
    qint32 addExtra(qint32 guest, qint32 account, qint32 stock, int d, double qty, double price)
    {
        Extra e;
        e.BBGuestID = guest;
        e.BBAccountID = account;
        e.BBStockID = stock;
        e.ExtraDate = day(d);
        e.Qty = qty;
        e.Price = price;
        e.update(db());
        return e.BBExtraID;
    }
    // The creation stamp comes from Clock::now with the user "desk"; payment type "1" unless
    // given.
    qint32 addPayment(qint32 account, int d, double amount, const QString& type = QStringLiteral("1"),
                      const QString& reference = QString())
    {
        Payment p;
        p.BBAccountID = account;
        p.CreateDate = Clock::now();
        p.CreateUser = QStringLiteral("desk");
        p.PaymentDate = day(d);
        p.PaymentType = type;
        p.Reference = reference;
        p.Amount = amount;
        p.update(db());
        return p.BBPaymentID;
    }
    qint32 addTran(qint32 client, int d, const QString& type, qint32 number, double amount,
                   const QString& reference = QString())
    {
        ClientTran t;
        t.BBClientID = client;
        t.TranDate = day(d);
        t.TranType = type;
        t.TranNo = number;
        t.Reference = reference;
        t.Amount = amount;
        t.update(db());
        return t.BBClientTranID;
    }

    // Prefixes "select count(*) from ", so callers pass a table and its condition, e.g. "dblog
    // where tablename = 'account' and bbtableid = ?".
    int count(const QString& sql, const QVariantList& params = {})
    {
        return db().scalar(QStringLiteral("select count(*) from ") + sql, params).toInt();
    }
    Account fetched(qint32 key)
    {
        Account a;
        // A failed fetch is recorded as a test failure, yet the default Account is still returned.
        EXPECT_TRUE(a.fetch(db(), key));
        return a;
    }

    // Opens the editor on the account and runs body while it is shown.
    void withEditor(qint32 accountID, const std::function<void(AccountForm&, QDialog&)>& body)
    {
        // The expectation is registered before initialise because initialise shows dlgAccount
        // modally; the script runs body while it is shown, then closes it as Accepted.
        AccountForm form;
        ui.expectModal(QStringLiteral("dlgAccount"), [&](QDialog& d) {
            body(form, d);
            return int(QDialog::Accepted);
        });
        form.initialise(main, accountID, 0);
    }

    // Presses a button of the window, as a person does.
    static void click(const QDialog& w, const char* name) { namedChild<QAbstractButton>(w, name)->click(); }
    // Double-clicks a line of the account editor's items.
    static void doubleClickItem(const QDialog& w, int row)
    {
        // Emits the grid's signal directly for column 1, so a row of -1 can be sent too.
        emit namedChild<QTableWidget>(w, "gdItems")->cellDoubleClicked(row, 1);
    }

    // Joins each row's cells with '|', an absent item giving an empty cell, so a row reads like
    // "key|date|text|amount|booking|room".
    static QStringList rows(const QTableWidget* grid)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c)
                cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    TestFolder folder;
    StandInMainWindow main;
    ScriptedUi ui;
    QStringList opened;
    QString clipboard;
};
