/*
 * Prepares and clears each report test and gives it helpers that insert diary rows and read
 * results back. SetUp makes a fresh database under the test folder and fixes the locale to British
 * English. It also replaces the desktop opener and the clipboard with lambdas that record into the
 * fixture's fields. TearDown removes those hooks and restores the saved locale. crlf and cellText
 * turn expected lines and sheet cells into text that tests compare.
 */
#include "ReportFixture.h"

#include "app/StatusLists.h"
#include "platform/Clipboard.h"
#include "platform/DbDate.h"
#include "platform/Shell.h"
#include "platform/Sheet.h"
#include "platform/XlsxReader.h"

#include <QDir>
#include <QUrl>

void ReportTest::SetUp()
{
    // The locale in force before the test is saved so TearDown can restore it; otherwise the
    // British default would carry into later tests.
    m_locale = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    main.setDB(folder.createDatabase());
    loadStatuses(db());
    main.enterPassword();  // no users: "admin"
    // Only the path is set here; nothing in SetUp creates the folder.
    reportFolder = folder.file(QStringLiteral("reports"));
    // Each opened URL is recorded as a local path. The call returns openSucceeds, so a test can
    // make opening fail.
    Shell::setUrlOpener([this](const QUrl& url) {
        opened << url.toLocalFile();
        return openSucceeds;
    });
    // Each write stores the text and bumps the count; each read returns the last text stored.
    Clipboard::setBackend(
        [this](const QString& text) {
            clipboard = text;
            ++clipboardWrites;
        },
        [this] { return clipboard; });
}

void ReportTest::TearDown()
{
    Shell::setUrlOpener(nullptr);
    Clipboard::setBackend(nullptr, nullptr);
    QLocale::setDefault(m_locale);
}

void ReportTest::addRoom(qint32 id, const QString& name, int order)
{
    db().execute(QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values (?, 1, ?, ?)"),
                 {id, name, order});
    // The main window's room list is reloaded so anything reading it sees the new room.
    main.loadRoomList();
}

qint32 ReportTest::addClient(const QString& first, const QString& surname, const QString& company,
                             const QString& phone, const QString& email, const QString& title)
{
    db().execute(QStringLiteral("insert into client (title, firstname, surname, company, phoneno, email, active)"
                                " values (?, ?, ?, ?, ?, ?, 'Y')"),
                 {title, first, surname, company, phone, email});
    // The new row id is returned so tests can pass it on as madeBy, invoiceTo or a guest's client.
    return static_cast<qint32>(db().lastInsertId());
}

qint32 ReportTest::addBooking(const BookingSpec& b)
{
    db().execute(QStringLiteral("insert into booking (bookingid, bookingtype, bookingdate, fromdate, todate, status,"
                                " madeby, bbaccountid, agentcomm, source, notes, currencycode, exchangerate)"
                                " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {b.bookingID, b.type, b.bookingDate, b.from, b.to, b.status, b.madeBy, b.account, b.agentComm,
                  b.source, b.notes, b.currency, b.exchangeRate});
    return static_cast<qint32>(db().lastInsertId());
}

qint32 ReportTest::addGuest(qint32 booking, qint32 room, qint32 client, int adults, int child1, int child2,
                            qint32 account, qint32 rateID)
{
    db().execute(QStringLiteral("insert into guest (bbbookingid, bbroomid, bbclientid, noadults, child1, child2,"
                                " bbaccountid, bbrateid) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {booking, room, client, adults, child1, child2, account, rateID});
    return static_cast<qint32>(db().lastInsertId());
}

void ReportTest::addRates(qint32 booking, qint32 room, const QDate& first, const QList<double>& rates)
{
    // For rates {50, 60} from 1 March, this inserts 1 March at 50 and 2 March at 60.
    for (int i = 0; i < rates.size(); ++i)
        db().execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate)"
                                    " values (?, ?, ?, ?)"),
                     {first.addDays(i), booking, room, rates.at(i)});
}

void ReportTest::addExtra(qint32 guest, const QDate& date, double qty, double price, qint32 account)
{
    db().execute(QStringLiteral("insert into extra (bbguestid, extradate, qty, price, bbstockid, bbaccountid)"
                                " values (?, ?, ?, ?, 1, ?)"),
                 {guest, date, qty, price, account});
}

qint32 ReportTest::addAccount(qint32 invoiceTo, qint32 invoiceNo, qint32 proformaNo)
{
    // Each account starts with status 'O'; invoice and proforma numbers of 0 stand for none
    // issued, as the blank invoice cells show.
    db().execute(QStringLiteral("insert into account (invoiceto, invoiceno, proformano, status)"
                                " values (?, ?, ?, 'O')"),
                 {invoiceTo, invoiceNo, proformaNo});
    return static_cast<qint32>(db().lastInsertId());
}

void ReportTest::addPayment(qint32 account, double amount)
{
    // Every payment added this way has the date 5 January 2024 and type '1'.
    db().execute(QStringLiteral("insert into payment (bbaccountid, paymentdate, paymenttype, amount)"
                                " values (?, '2024-01-05 00:00:00', '1', ?)"),
                 {account, amount});
}

void ReportTest::addAudit(const QDateTime& when, const QString& user, const QString& notes)
{
    db().execute(QStringLiteral("insert into audit (auditdate, username, notes) values (?, ?, ?)"),
                 {when, user, notes});
}

QStringList ReportTest::workbooks() const
{
    // Only files matching *.xlsx are listed, sorted by name, so a numbered copy like "(2)" sorts
    // before the plain name.
    return QDir(reportFolder).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
}

// Records a failure unless exactly one workbook is present, then reads the first by name. It
// returns an empty Sheet when none exists or the read fails, with the read error in the failure
// message.
Sheet ReportTest::readWorkbook()
{
    const QStringList files = workbooks();
    EXPECT_EQ(files.size(), 1);
    if (files.isEmpty())
        return {};
    QString error;
    auto sheet = XlsxReader::read(QDir(reportFolder).filePath(files.first()), &error);
    EXPECT_TRUE(sheet.has_value()) << error.toStdString();
    return sheet ? *sheet : Sheet{};
}

// An empty list gives an empty string.
QString crlf(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString cellText(const Sheet& sheet, qint32 row, int col)
{
    const SheetCell* c = sheet.cell(row, col);
    if (!c)
        return {};
    switch (c->kind) {
    case CellKind::Blank:
        return {};
    case CellKind::Text:
        return c->text;
    case CellKind::Number:
        // With 15 significant digits, 116.5 reads "116.5" and 2 reads "2".
        return QString::number(c->number, 'g', 15);
    case CellKind::Date:
        return c->date().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case CellKind::Formula:
        // A formula shows its text and its stored value, as in "=subtotal(9,d4:d9) -> 116.5".
        return c->text + QStringLiteral(" -> ") + QString::number(c->number, 'g', 15);
    }
    // A cell kind outside the cases above reads as empty.
    return {};
}
