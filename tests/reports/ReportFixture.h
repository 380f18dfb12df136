#pragma once

#include "support/StandInMainWindow.h"
#include "support/TestFolder.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

class Sheet;

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A context standing in for the main window over a small diary built by each test, with the report
// folder, the desktop opener and the clipboard caught. Dates in the texts are
// British short dates, so the expected texts are fixed.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Database& db() { return main.DB(); }

    void addRoom(qint32 id, const QString& name, int order);
    qint32 addClient(const QString& first, const QString& surname, const QString& company = {},
                     const QString& phone = {}, const QString& email = {}, const QString& title = {});
    struct BookingSpec {
        QDate from;
        QDate to;
        qint32 madeBy = 0;
        QString status = QStringLiteral("C");
        qint32 account = 0;
        double agentComm = 0;
        QString type = QStringLiteral("P");
        qint32 bookingID = 0;
        QString source;
        QString notes;
        QString currency;
        double exchangeRate = 0;
        QDateTime bookingDate = QDateTime(QDate(2024, 1, 2), QTime(9, 30));
    };
    // A stay made by madeBy, confirmed unless status says otherwise.
    static BookingSpec stay(const QDate& from, const QDate& to, qint32 madeBy,
                            const QString& status = QStringLiteral("C"))
    {
        BookingSpec b;
        b.from = from;
        b.to = to;
        b.madeBy = madeBy;
        b.status = status;
        return b;
    }
    qint32 addBooking(const BookingSpec& b);
    qint32 addGuest(qint32 booking, qint32 room, qint32 client, int adults = 2, int child1 = 0, int child2 = 0,
                    qint32 account = 0, qint32 rateID = 0);
    // One nightly rate per night from first, the rates in order.
    void addRates(qint32 booking, qint32 room, const QDate& first, const QList<double>& rates);
    void addExtra(qint32 guest, const QDate& date, double qty, double price, qint32 account);
    qint32 addAccount(qint32 invoiceTo, qint32 invoiceNo = 0, qint32 proformaNo = 0);
    void addPayment(qint32 account, double amount);
    void addAudit(const QDateTime& when, const QString& user, const QString& notes);

    // The one workbook written into the report folder, read back.
    Sheet readWorkbook();
    QStringList workbooks() const;

    TestFolder folder;
    StandInMainWindow main;
    QString reportFolder;
    QStringList opened;
    bool openSucceeds = true;
    QString clipboard;
    int clipboardWrites = 0;

private:
    QLocale m_locale;
};

// "a\tb\r\n" from {"a\tb"}: the expected clipboard text of some lines.
QString crlf(const QStringList& lines);
// The text a cell shows, the way a test reads the sheet.
QString cellText(const Sheet& sheet, qint32 row, int col);
