/*
 * Implements the context's database life cycle, the setup and lookup caches, the notices told
 * after log-in and the log-in itself. setDB installs a connection, resets the calendar, the setup
 * record and both unread-row trackers, then reads the setup, captions the window, tries a backup
 * and checks the folder. Any problem from those steps is gathered as a notice. The load functions
 * fill hashes that the lookups query, and note rows left out. tellAfterLogIn then reports the
 * notices, followed by everything tellSetupNotReadInFull gathers.
 */
#include "app/AppContext.h"

#include "app/Config.h"
#include "app/DatabaseOpen.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/Password.h"
#include "app/StatusLists.h"
#include "fields/qvLib.h"
#include "platform/DbError.h"

#include <QtDebug>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// RoomName and RTName answer this for a key they do not hold.
const QString kUnknown = QStringLiteral("<Unknown>");

} // namespace

void AppContext::setDB(std::unique_ptr<Database> db)
{
    m_db = std::move(db);
    // m_inUse is fixed here, so databaseInUse keeps answering this connection while exchangeDB
    // later swaps m_db for a trial one.
    m_inUse = m_db.get();
    m_calendar.initCalendar();
    // The setup record and both trackers start fresh, so nothing read from a previous database is
    // kept or reported again.
    m_setup = BBSetup();
    m_setupUnread = UnreadRows(UnreadRows::Shown::AsZero, UnreadRows::Handing::Kept);
    m_ratesUnread = UnreadRows(UnreadRows::Shown::NotUsed, UnreadRows::Handing::Kept);
    // Because of the reset above, an empty setup table leaves a default record rather than the
    // last database's values.
    refreshBBSetup();
    if (DBNumber > 0)
        setCaption(QStringLiteral("Quorvel - ") + getDatabaseName(DBNumber));
    // A backup that cannot be made stops nothing: told once the person has logged in.
    if (const std::optional<QString> failure = backupDatabase(DBNumber))
        addNotice(*failure);
    // Nor does a folder open to every account, but the desk should know.
    const QString open = m_db->folderOpenToOthers();
    // An empty answer means no such folder. Otherwise %1 receives the folder returned.
    if (!open.isEmpty())
        addNotice(getString(66051, QStringLiteral("Every account of this PC, not only the desk's, may write in the "
                                                  "database's folder %1: another account could put files there that "
                                                  "read or damage the diary. Ask whoever looks after this PC to close "
                                                  "the folder to other accounts."))
                      .arg(open));
}

void AppContext::addNotice(const QString& text)
{
    // noquote writes the text unquoted and unescaped to the log.
    qWarning().noquote() << "Notice:" << text;
    m_notices << text;
}

void AppContext::tellNotices()
{
    // Shows the current list and then clears it, so each notice is told once and a second call
    // passes an empty list.
    showNotices(m_notices);
    m_notices.clear();
}

void AppContext::tellAfterLogIn()
{
    // The order is notices, then unreadable setup rows, then what the main window kept.
    tellNotices();
    tellSetupNotReadInFull();
    tellShownNotReadInFull();
}

std::unique_ptr<Database> AppContext::exchangeDB(std::unique_ptr<Database> db)
{
    // m_inUse is left untouched, so it still points at the connection handed back, which the
    // caller now holds.
    std::swap(m_db, db);
    return db;
}

void AppContext::closeDB()
{
    // Cleared before the reset, so databaseInUse answers null rather than a pointer to a deleted
    // connection.
    m_inUse = nullptr;
    m_db.reset();
}

void AppContext::refreshBBSetup()
{
    m_setup.fetch(*m_db);
}

void AppContext::tellSetupNotReadInFull()
{
    // Each note is given a callable for its wording rather than the text itself.
    m_setupUnread.note(m_setup.readInFull,
                       [] { return getString(65954, QStringLiteral("The establishment's setup")); });
    for (const Room& room : m_rooms)
        m_setupUnread.note(room.readInFull, [&] { return roomWording(room.RoomName); });
    // QHash order is arbitrary, so the keys are sorted to list the room types in the same order on
    // every run.
    QList<qint32> types = m_roomTypeByID.keys();
    std::sort(types.begin(), types.end());
    for (const qint32 key : std::as_const(types)) {
        const RoomType& type = m_roomTypeByID[key];
        m_setupUnread.note(type.readInFull,
                           [&] { return getString(65957, QStringLiteral("Room type %1")).arg(type.RTName); });
    }
    for (const QString& status : statusesNotReadInFull())
        m_setupUnread.note(false, [&] { return getString(65958, QStringLiteral("Booking status %1")).arg(status); });
    // The setup tracker is told before the rates tracker, so the two groups are reported apart and
    // in that order.
    m_setupUnread.tell();
    // A VAT code with no rate is noted as not read in full.
    for (const VatCode& code : std::as_const(m_vatCodes))
        m_ratesUnread.note(code.VATRate.has_value(),
                           [&] { return getString(65956, QStringLiteral("VAT code %1")).arg(code.VatCode); });
    // What the start goes without, its key past what a key holds, is not used either.
    for (const QString& room : std::as_const(m_roomsLeftOut))
        m_ratesUnread.note(false, [&] { return roomWording(room); });
    for (const QString& type : std::as_const(m_roomTypesLeftOut))
        m_ratesUnread.note(false, [&] { return getString(65957, QStringLiteral("Room type %1")).arg(type); });
    for (const QString& code : std::as_const(m_vatCodesUnread))
        m_ratesUnread.note(false, [&] { return getString(65956, QStringLiteral("VAT code %1")).arg(code); });
    // std::exchange empties m_leftOut as the loop starts, so each name is noted only once.
    for (const QString& name : std::exchange(m_leftOut, {}))
        m_ratesUnread.note(false, [&] { return name; });
    m_ratesUnread.tell();
}

qint16 AppContext::DepositPct() const
{
    // A stored percentage no whole percentage holds (1e20) is a damaged
    // value: what is worked out from it is refused as such.
    try {
        // A value that does not fit is rethrown as DbError::unreadable, naming the bbsetup table
        // and the DepositPct column.
        return toInteger16(m_setup.DepositPct);
    } catch (const std::range_error&) {
        throw DbError::unreadable(
            QStringLiteral("The deposit percentage of the setup is out of range: %1").arg(m_setup.DepositPct),
            {QStringLiteral("bbsetup"), QStringLiteral("DepositPct"), {}, {}});
    }
}

void AppContext::loadRoomList()
{
    // Cleared first, because getRooms appends the names left out and the previous load's names
    // must not remain.
    m_roomsLeftOut.clear();
    m_rooms = Room::getRooms(*m_db, &m_roomsLeftOut);
    m_roomByID.clear();
    for (const Room& room : m_rooms)
        m_roomByID.insert(room.BBRoomID, room);
}

void AppContext::loadRoomTypes()
{
    m_roomTypeByID.clear();
    // Cleared for the same reason as the rooms; a duplicate BBRTID keeps the last type read.
    m_roomTypesLeftOut.clear();
    for (const RoomType& type : RoomType::getRoomTypes(*m_db, &m_roomTypesLeftOut))
        m_roomTypeByID.insert(type.BBRTID, type);
}

QString AppContext::RoomName(qint32 lBBRoomID) const
{
    const auto it = m_roomByID.constFind(lBBRoomID);
    return it == m_roomByID.constEnd() ? kUnknown : it->RoomName;
}

qint32 AppContext::RoomBBRTID(qint32 lBBRoomID) const
{
    const auto it = m_roomByID.constFind(lBBRoomID);
    // An unknown room answers 0 as its type key.
    return it == m_roomByID.constEnd() ? 0 : it->BBRTID;
}

QString AppContext::RTName(qint32 lBBRTID) const
{
    const auto it = m_roomTypeByID.constFind(lBBRTID);
    return it == m_roomTypeByID.constEnd() ? kUnknown : it->RTName;
}

QString AppContext::RateScheme(qint32 lBBRTID) const
{
    // value() on a missing key returns a default RoomType, so the answer is empty text.
    return m_roomTypeByID.value(lBBRTID).RateScheme;
}

QString AppContext::AppliesTo(qint32 lBBRTID) const
{
    return m_roomTypeByID.value(lBBRTID).AppliesTo;
}

QString AppContext::MaxAdults(qint32 lBBRTID) const
{
    const auto it = m_roomTypeByID.constFind(lBBRTID);
    // An unknown type answers empty text rather than "0".
    return it == m_roomTypeByID.constEnd() ? QString() : QString::number(it->MaxAdults);
}

void AppContext::loadPreferences()
{
    // Built in a separate hash and moved in only at the end, so a query or read that throws leaves
    // the previous preferences in place. A repeated prefcode keeps its last row.
    QHash<QString, QString> fresh;
    for (Recordset rs = m_db->query(QStringLiteral("select prefcode, prefvalue from preference")); !rs.eof();
         rs.moveNext())
        fresh.insert(fieldText(rs, QStringLiteral("prefcode")), fieldText(rs, QStringLiteral("prefvalue")));
    m_preferences = std::move(fresh);
}

QString AppContext::getPreference(const QString& strPrefCode) const
{
    return m_preferences.value(strPrefCode);
}

void AppContext::loadVATCodes()
{
    // Same pattern as the rooms: the unread list is cleared, the codes are read, and the map is
    // rebuilt, with the last row winning for a repeated code.
    m_vatCodesUnread.clear();
    m_vatCodes = VatCode::fetchAll(*m_db, &m_vatCodesUnread);
    m_vatCodeByCode.clear();
    for (const VatCode& code : m_vatCodes)
        m_vatCodeByCode.insert(code.VatCode, code);
}

const VatCode& AppContext::getVatCode(qint16 iVATCode) const
{
    const auto it = m_vatCodeByCode.constFind(iVATCode);
    // A missing code throws rather than returning a default.
    if (it == m_vatCodeByCode.constEnd())
        throw DbError(QStringLiteral("VAT code %1 is not set up").arg(iVATCode));
    return *it;
}

bool AppContext::enterPassword()
{
    Password password;
    password.initialise(*this);
    // With users present, a cancelled log-in returns false and leaves m_user as it was.
    if (password.isRequired()) {
        // Back after a database without users had hidden it.
        setChangeUserVisible(true);
        password.login();
        if (!password.hasUser())
            return false;
        m_user = password.getUser();
        return true;
    }
    // Without users, the Change User button is hidden and an "admin" user is set with these five
    // rights. Every other field of UserStruct keeps its default.
    setChangeUserVisible(false);
    UserStruct admin;
    admin.UserName = QStringLiteral("admin");
    admin.CancelBooking = admin.CancelRoom = admin.RunReports = admin.ExtrasDelete = admin.PaymentsDelete = true;
    m_user = admin;
    return true;
}
