/*
 * Downloads the service's setup tables and stores them in the local database. initialise repeats a
 * round of sendRequest and handleReply, asking for a new id and password through the login dialog
 * whenever the service rejects them. handleReply either stores only the synch counter, or uses
 * storeTables to replace every listed service table inside one immediate transaction and then
 * checks for rooms that future bookings still use. Every message goes through report, which shows
 * a box when a form is wanted and writes to the synchronisation log otherwise.
 */
#include "synch/SetupDownload.h"

#include "app/AppContext.h"
#include "app/Config.h"
#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "app/ProgramVersion.h"
#include "app/Refusal.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/HttpClient.h"
#include "platform/PasswordHash.h"
#include "platform/Process.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/ReferenceTable.h"
#include "synch/AccountLink.h"
#include "synch/JSON.h"
#include "synch/ServiceAddress.h"
#include "synch/ServiceExchange.h"
#include "synch/SynchLog.h"
#include "synch/SynchTables.h"
#include "synch/WebForm.h"

#include <QLocale>
#include <QRegularExpression>
#include <stdexcept>

namespace {

using SynchTables::Column;
using SynchTables::columnsOf;

[[noreturn]] void cannotStore(const QString& table, const Column& c)
{
    // The message names the table and the column's lower-case name; storeTables catches it and
    // shows it as a communication error.
    throw std::invalid_argument(
        QStringLiteral("Setup value for %1.%2 is not valid").arg(table, c.lower).toStdString());
}

// SQLite keeps what it is given: the text the service sends becomes the
// column's own type ("." as the decimal point, yes/no as 0/1).
QVariant convert(const QString& table, const Column& c, const JsonValue& v)
{
    QVariant out;
    if (!SynchTables::convert(c, v, out))
        cannotStore(table, c);
    // Non-text columns, and text values that came empty or null, are stored as converted, with no
    // hashing.
    if (c.kind != Column::Text || v.isEmpty() || v.isNull())
        return out;
    QString text = out.toString();
    // Log-in passwords are kept hashed, as everywhere else in the program.
    if (!text.isEmpty() && ((table == QLatin1String("qvuser") && c.lower == QLatin1String("password")) ||
                            (table == QLatin1String("bbsetup") && c.lower == QLatin1String("zrpassword"))))
        text = PasswordHash::hashForStorage(text);
    return text;
}

} // namespace

SetupDownload::SetupDownload() = default;
SetupDownload::~SetupDownload() = default;

const QStringList& SetupDownload::serviceTables()
{
    // These are the 17 tables a reply may fill; storeTables ignores any other name, compared in
    // lower case.
    static const QStringList tables = {
        QStringLiteral("room"),          QStringLiteral("roomtype"),         QStringLiteral("ratesheet"),
        QStringLiteral("rates"),         QStringLiteral("rateslongstay"),    QStringLiteral("package"),
        QStringLiteral("packagerate"),   QStringLiteral("packagert"),        QStringLiteral("packageratesheet"),
        QStringLiteral("ratesheetrtmp"), QStringLiteral("rtmealplan"),       QStringLiteral("ratecode"),
        QStringLiteral("stock"),         QStringLiteral("vatcode"),          QStringLiteral("qvuser"),
        QStringLiteral("qvgroup"),       QStringLiteral("bbsetup"),
    };
    return tables;
}

QStringList getVersionInfo(Database& db)
{
    const QString program = QStringLiteral("deskvel ") + programVersion().toString();
    Recordset rs = db.query(QStringLiteral("select * from qvversion"));
    // An empty qvversion gives database version "0"; the program entry reads "deskvel " followed
    // by the program version.
    const QString database = rs.eof() ? QStringLiteral("0") : fieldText(rs, QStringLiteral("VersionNo"));
    return {program, database};
}

void SetupDownload::initialise()
{
    m_server = ServiceAddress::configuredServer();
    Status = false;
    Stopped = false;
    // An injected transfer object is used as it is. Otherwise one HttpClient is created once and
    // kept for later passes, so proxy credentials given once stay for the whole download.
    if (!m_transfer && !m_inet)
        m_inet = std::make_unique<HttpClient>();
    for (;;) {
        Ui::setHourglass(true);
        // The hook may end the download before any request is sent, leaving Status false.
        if (m_beforeRequest && !m_beforeRequest())
            break;
        if (!sendRequest())
            break;
        if (handleReply()) {
            Status = true;
            break;
        }
        // handleReply sets m_stop on every path except a login refusal shown to a person, so only
        // that case reaches the login dialog below.
        if (m_stop)
            break;
        // The service refused the id or password: ask for them again.
        login link;
        link.setDB(*m_db);
        link.setDBNumber(m_dbNumber);
        link.initialise();
        if (!link.loginOK()) {
            // When the caller asked for it, cancelling the dialog ends the whole program with code
            // 0; otherwise the loop ends with Status false.
            if (m_onLinkCancel == OnLinkCancel::EndProgram)
                Process::end(0);
            break;
        }
        m_bbid = link.getBBID();
        m_password = link.getPWD();
    }
    Ui::setHourglass(false);
}

bool SetupDownload::sendRequest()
{
    const QStringList versions = getVersionInfo(*m_db);
    QDateTime last = DbDate::fromText(m_lastUpdated);
    // A missing or unreadable last-update date is sent as DbDate::zero().
    if (!last.isValid())
        last = DbDate::zero();
    const QString extra = QStringLiteral("&pclastupdated=") + urlEncode(last.toString(DbDate::format())) +
                          QStringLiteral("&pcsynchcounter=") + QString::number(m_synchCounter.toLongLong());
    const QString url = ServiceAddress::synchronisationUrl(m_server, QStringLiteral("s"), m_bbid, m_password,
                                                           QString::number(versions.at(1).toLongLong()),
                                                           versions.at(0), extra);
    const QString boundary = makeBoundary(QString());
    const ServiceExchange::Reply reply =
        ServiceExchange::post(m_transfer ? *m_transfer : *m_inet, url, buildMultipartBody(boundary, QString()),
                              "multipart/form-data; boundary=" + boundary.toLatin1(), requestTimeoutSeconds * 1000);
    m_reply = reply.body;
    if (reply.cancelled) {
        Stopped = true;
        return false;
    }
    // A status that is not 2xx leaves the body empty, so it takes this path too, with the
    // exchange's reason appended.
    if (!m_reply.isEmpty())
        return true;
    report(ServiceExchange::withReason(getString(65747, QStringLiteral("Could not access the Quorvel server. Please "
                                                                      "test you have an Internet connection and then "
                                                                      "try again.")),
                                      reply.error),
           getString(2015, QStringLiteral("Connection not established")));
    return false;
}

bool SetupDownload::handleReply()
{
    const JsonValue parsed = parseJSON(m_reply);
    // Set first so that every failure below stops initialise's loop; only a login refusal with a
    // form shown clears it.
    m_stop = true;
    // A reply the reader had to cut short is not used at all.
    if (!parsed.isObject() || !jsonErrorText().isEmpty()) {
        communicationError(QStringLiteral("Nothing From Server"));
        return false;
    }
    const JsonObject& reply = *parsed.object();
    const JsonValue success = reply.value(QStringLiteral("success"));
    // Anything but a boolean true for success is a refusal. The message shown is error.message
    // when error is an object, and empty otherwise.
    if (!(success.isBool() && success.toBool())) {
        const JsonObject* error = reply.value(QStringLiteral("error")).object();
        communicationError(error ? error->value(QStringLiteral("message")).toString() : QString());
        return false;
    }
    if (const JsonValue* counter = reply.find(QStringLiteral("synconly"))) {
        const qint64 value = counter->toInt();
        // A counter such as 3000000000, past the largest qint32 (2147483647), is treated like no
        // reply at all.
        if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) {
            communicationError(QStringLiteral("Nothing From Server"));
            return false;
        }
        // The counter alone, under the lock: the rest of the row may have been
        // written on another PC since this download began.
        ImmediateTransaction t(*m_db);
        m_db->execute(QStringLiteral("update bbsetup set synchcounter = ? "
                                     "where rowid = (select rowid from bbsetup order by rowid limit 1)"),
                      {qint32(value)});
        t.commit();
        return true;
    }
    if (reply.contains(QStringLiteral("loginfail"))) {
        m_stop = false;
        if (!m_showForm) {
            // Unattended: nobody is there to type a new password.
            m_stop = true;
        }
        report(QStringLiteral("Incorrect BBID / Password"), QStringLiteral("Incorrect login details"));
        return false;
    }
    const JsonObject* data = reply.value(QStringLiteral("data")).object();
    // No data, or an empty data object, ends the round with no message and Status false.
    if (!data || data->isEmpty())
        return false;
    int stored = 0;
    if (!storeTables(*data, stored))
        return false;
    checkDeletedRooms();
    if (m_doPostBBSetup && m_main)
        m_main->refreshBBSetup();
    // stored counts tables taken, not rows, so a table sent with no rows, or with no array, still
    // counts, having been emptied.
    return stored > 0;
}

bool SetupDownload::storeTables(const JsonObject& data, int& stored)
{
    stored = 0;
    try {
        ImmediateTransaction t(*m_db);
        for (const auto& [name, rows] : data) {
            const QString table = name.toLower();
            // Only the service's own tables: a name from the wire never picks any other.
            if (!serviceTables().contains(table)) {
                SynchLog::failure(m_bbid, QStringLiteral("Setup table ignored: ") + name.left(40));
                continue;
            }
            const QList<Column> columns = columnsOf(*m_db, table);
            QStringList names;
            for (const Column& c : columns)
                names << c.name;
            // The table is emptied before the rows go in, so the download replaces its content
            // rather than merging with it.
            ReferenceTable::removeAll(*m_db, table);
            if (const JsonArray* list = rows.array()) {
                for (const JsonValue& row : *list) {
                    const JsonObject* fields = row.object();
                    QVariantList values;
                    for (const Column& c : columns)
                        values << convert(table, c, fields ? fields->value(c.lower) : JsonValue());
                    ReferenceTable::append(*m_db, table, names, values);
                }
            }
            ++stored;
        }
        t.commit();
        return true;
    } catch (const std::exception& e) {
        // Any throw, including a value that convert rejects, skips the commit and returns with
        // stored reset to 0.
        stored = 0;
        communicationError(errorText(e));
        return false;
    }
}

void SetupDownload::checkDeletedRooms()
{
    // Counts guest rows of bookings ending today or later whose room is no longer in the room
    // table, with the current time given as date text.
    const QVariant missing = m_db->scalar(
        QStringLiteral("select count(*) from booking inner join guest on booking.bbbookingid = guest.bbbookingid "
                       "where booking.todate >= ? and guest.bbroomid not in (select bbroomid from room)"),
        {DbDate::toText(Clock::now())});
    if (missing.toLongLong() > 0)
        report(QStringLiteral("Rooms have been deleted from the Server Setup with future bookings. Please call Quorvel."),
               QStringLiteral("Error in database"), false);
}

void SetupDownload::communicationError(const QString& text)
{
    // The text is cut to 100 with shortenedForBox before the call-support line and number are
    // added.
    report(shortenedForBox(text, 100) + QStringLiteral("\r\n\r\n") + getString(2019, QStringLiteral("Please call Quorvel support")) +
               QLatin1Char(' ') + ServiceAddress::supportPhone(),
           QStringLiteral("Communication error"));
}

void SetupDownload::report(const QString& text, const QString& title, bool resetHourglass)
{
    // Unattended runs log the text against the BBID and never show a box, whatever the title.
    if (!m_showForm) {
        SynchLog::failure(m_bbid, text);
        return;
    }
    if (resetHourglass)
        Ui::setHourglass(false);
    Ui::msgBox(text, MsgButtons::OK, MsgIcon::Critical, title);
}

bool downloadSetup(AppContext& main, SetupDownload::OnLinkCancel onLinkCancel)
{
    SetupDownload download;
    download.setOnLinkCancel(onLinkCancel);
    download.setDB(main.DB());
    download.setDBNumber(main.DBNumber);
    download.setBBID(main.BBID());
    download.setPassword(main.BBPwd());
    download.setDoPostBBSetup(QStringLiteral("True"));
    download.setLastUpdated(DbDate::toText(main.getBBSetup().LastUpdated));
    download.setSynchCounter(QString::number(main.getBBSetup().SynchCounter));
    download.setFrmMain(main);
    download.initialise();
    // Status is true only when a round ended with handleReply returning true.
    return download.Status;
}
