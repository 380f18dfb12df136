#pragma once

#include "clients/ClientHooks.h"
#include "platform/Database.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/StandInMainWindow.h"
#include "support/TestFolder.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

// A context standing in for the main window on a fresh delivered database (VAT code 1 at 15 %), logged in
// as "admin", with builders for the rows the account windows show.
class DeskTest : public ::testing::Test {
protected:
    void SetUp() override;
    Database& db() { return main.DB(); }

    qint32 addClient(const QString& surname, const QString& first = {}, const QString& company = {});
    qint32 addAccount(qint32 invoiceTo, const QString& status = QStringLiteral("O"), const QString& reference = {});
    qint32 addBooking(qint32 madeBy, qint32 accountID, const QDate& from = QDate(2024, 1, 10));
    qint32 addGuest(qint32 bookingID, qint32 clientID, qint32 roomAccount = 0, qint32 roomID = 1);
    qint32 addStock(const QString& name, double price, bool active = true);
    qint32 addExtra(qint32 guestID, qint32 accountID, qint32 stockID, double qty, double price,
                    const QDate& day = QDate(2024, 1, 11));
    qint32 addPayment(qint32 accountID, double amount, const QString& reference = {});
    qint32 addTran(qint32 clientID, const QDate& date, const QString& type, qint32 no, double amount,
                   const QString& reference = {});
    // Logs in a user of a group without any right.
    void logInWithoutRights();

    QString accountStatus(qint32 accountID);
    qint32 extraAccount(qint32 extraID);
    qint32 roomAccount(qint32 guestID);
    // The notes of the audit trail, in order.
    QStringList auditNotes();
    int count(const QString& sql, const QVariantList& params = {});

    template <typename W> static W* child(const QDialog& d, const char* name) { return namedChild<W>(d, name); }
    static void click(QDialog& d, const char* name) { child<QPushButton>(d, name)->click(); }
    static void type(QDialog& d, const char* name, const QString& text) { child<QLineEdit>(d, name)->setText(text); }
    // Sends focus-in then focus-out to a box, as tabbing through it does.
    static void tabThrough(QWidget* box);
    static void focusIn(QWidget* box);

    TestFolder folder;
    StandInMainWindow main;
};
