#pragma once

#include "app/CalendarCache.h"
#include "app/UnreadRows.h"
#include "app/UserStruct.h"
#include "platform/Database.h"
#include "records/BBSetup.h"
#include "records/Room.h"
#include "records/RoomType.h"
#include "records/VatCode.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <string>

// Thrown when a context without a main window is asked for what only the
// main window does (repaint the calendar, caption the window, show who is
// logged in): a fault of the caller or of a test's set-up, reported with the
// function's name rather than passed over.
class NoMainWindow : public std::logic_error {
public:
    explicit NoMainWindow(const char* function)
        : std::logic_error(std::string(function) + " needs the main window, and this context has none.")
    {
    }
};

// What every part of the program reads about the running program: the open
// database, its number, the logged-in user, the establishment setup, the rooms
// and room types, the preferences and the VAT codes. The main window is one;
// dialogs receive it in their initialise and call back through it to redraw
// the calendar. Free of widgets so that a test can stand one up on its own: a
// bare context does everything but what the main window shows, which throws
// NoMainWindow on it.
class AppContext {
public:
    virtual ~AppContext() = default;

    int DBNumber = 0;

    // The open connection; asserting access before start-up opened one is a bug.
    Database& DB() const { return *m_db; }
    bool hasDB() const { return m_db != nullptr; }
    // Keeps the connection, starts from an empty setup record and reads it,
    // captions the window for databases above 0, and backs the database up.
    void setDB(std::unique_ptr<Database> db);
    // Holds another connection without any of setDB's work and gives back the
    // one held before; switching databases tries the new one this way first,
    // and keeps the one given back open until the trial ends.
    std::unique_ptr<Database> exchangeDB(std::unique_ptr<Database> db);
    // The database the person works in: the one setDB was given, also while
    // another is tried through exchangeDB (Choose Database's download), when
    // DB() is that other one (without a setDB, DB()); null once closed.
    Database* databaseInUse() const { return m_inUse ? m_inUse : m_db.get(); }
    // Closes the connection (end of the program, another database chosen).
    void closeDB();

    const UserStruct& getUser() const { return m_user; }

    const BBSetup& getBBSetup() const { return m_setup; }
    BBSetup& bbSetup() { return m_setup; }
    // Re-reads the setup row; an empty table leaves the record as it was.
    void refreshBBSetup();

    // The setup values, from the held record (never the database).
    qint32 BBID() const { return m_setup.BBID; }
    QString BBPwd() const { return m_setup.Password; }
    // Whole percent, halves to the even neighbour; one no 16-bit count holds
    // is refused as a value that cannot be read.
    qint16 DepositPct() const;
    QString FullDeposit() const { return m_setup.FullDeposit; }
    QString ChargeSSRate() const { return m_setup.ChargeSSRate; }
    // Registered for VAT: any VAT number, a single blank included.
    bool isVat() const { return !m_setup.VatNo.isEmpty(); }

    // Rooms in calendar order, and lookups by local key. An unknown room
    // answers "<Unknown>" and 0; an unknown room type "<Unknown>" for its name
    // and empty text otherwise.
    void loadRoomList();
    void loadRoomTypes();
    const RecordList<Room>& Rooms() const { return m_rooms; }
    QString RoomName(qint32 lBBRoomID) const;
    qint32 RoomBBRTID(qint32 lBBRoomID) const;
    QString RTName(qint32 lBBRTID) const;
    QString RateScheme(qint32 lBBRTID) const;
    // Always empty: the room type record does not carry the weekday pattern.
    QString AppliesTo(qint32 lBBRTID) const;
    QString MaxAdults(qint32 lBBRTID) const;

    // The whole preference table, read again.
    void loadPreferences();
    // The value held for the code (exact letter case); empty when absent.
    QString getPreference(const QString& strPrefCode) const;

    void loadVATCodes();
    qint16 getDefaultVATCode() const { return 1; }
    const VatCodeList& getVATCodes() const { return m_vatCodes; }
    // Throws DbError for a code the database does not hold.
    const VatCode& getVatCode(qint16 iVATCode) const;

    // The user log-in; false when it was cancelled (the previous user stays).
    // Without users in the database everybody is "admin" and nobody is asked.
    bool enterPassword();

    // The calendar cache: booked cells by night and room, read from the
    // database once per night until initCalendar empties it. Dialogs that
    // change bookings patch it (addCalEntry, deleteCalEntry, cacheGuest) or
    // empty it, then call drawCalendar. The free-room lookups read it too.
    void initCalendar() { m_calendar.initCalendar(); }
    void fillCache(const QDate& fromDate, const QDate& toDate) { m_calendar.fillCache(*m_db, fromDate, toDate); }
    // Reads the nights from arrival to the day before leaving again, as they
    // are in the database now (another PC may have booked them).
    void refreshNights(const QDate& arrival, const QDate& leaving)
    {
        m_calendar.forgetNights(arrival, leaving.addDays(-1));
        fillCache(arrival, leaving.addDays(-1));
    }
    void addCalEntry(const QDate& night, qint32 roomID, const CalendarEntry& entry)
    {
        m_calendar.addCalEntry(night, roomID, entry);
    }
    void deleteCalEntry(qint32 roomID, const QDate& night) { m_calendar.deleteCalEntry(roomID, night); }
    // A night never filled counts as free: fill the nights first.
    bool roomIsBooked(const QDate& night, qint32 roomID) const { return m_calendar.roomIsBooked(night, roomID); }
    void cacheGuest(qint32 clientID, const QString& label) { m_calendar.cacheGuest(clientID, label); }
    void delGuestEntry(qint32 clientID) { m_calendar.delGuestEntry(clientID); }
    CalendarEntry getCalendarCache(const QDate& night, qint32 roomID)
    {
        return m_calendar.getCalendarCache(night, roomID);
    }
    const CalendarStore& calendar() const { return m_calendar; }
    // Repaints the calendar from the cache.
    virtual void drawCalendar() { throw NoMainWindow("AppContext::drawCalendar"); }

    // Who is logged in, and the Change User button (shown where there are users).
    virtual void showUserName(const QString&) { throw NoMainWindow("AppContext::showUserName"); }
    virtual void setChangeUserVisible(bool) { throw NoMainWindow("AppContext::setChangeUserVisible"); }

    // Notices: what the person should hear of but that must not hold up the
    // start with a box (a backup that could not be made). Each is written to
    // the log at once and kept until tellNotices, which the start-up and
    // Choose Database call once the person has logged in.
    void addNotice(const QString& text);
    // The main window's status line shows the notices kept since the last
    // telling, in place of what it showed (none: the line goes), and they
    // are forgotten, so each is told once.
    void tellNotices();
    // What the opening of a database kept for the person, told once the
    // person has logged in and the main window is up (the start, Choose
    // Database): the notices, then the rows of the setup read with a value
    // that could not be read (tellSetupNotReadInFull). No transaction may be
    // open, since a box waits.
    void tellAfterLogIn();
    // A row the start goes without, its key past what a key holds (a user
    // the log-in cannot list): named with those after the log-in.
    void noteLeftOut(const QString& name) { m_leftOut << name; }

protected:
    // What the main window's own reading kept for after the log-in (the day
    // notes its drawing left out), told last; from then on it tells as it reads.
    virtual void tellShownNotReadInFull() {}
    // The window's caption names the database above 0.
    virtual void setCaption(const QString&) { throw NoMainWindow("AppContext::setCaption"); }
    // The status line along the foot of the main window.
    virtual void showNotices(const QStringList&) { throw NoMainWindow("AppContext::showNotices"); }

private:
    // Names once the setup row, the rooms and the room types held whose
    // numbers could not be read and count 0, then the VAT codes whose rate
    // could not be read, at which no VAT is worked out (each once per
    // database opened).
    void tellSetupNotReadInFull();

    std::unique_ptr<Database> m_db;
    Database* m_inUse = nullptr;
    BBSetup m_setup;
    UnreadRows m_setupUnread{UnreadRows::Shown::AsZero, UnreadRows::Handing::Kept};
    UnreadRows m_ratesUnread{UnreadRows::Shown::NotUsed, UnreadRows::Handing::Kept};
    UserStruct m_user;
    RecordList<Room> m_rooms;
    QHash<qint32, Room> m_roomByID;
    QHash<qint32, RoomType> m_roomTypeByID;
    QHash<QString, QString> m_preferences;
    VatCodeList m_vatCodes;
    QStringList m_vatCodesUnread;  // the stored codes of the rows left out
    // The rooms and room types left out since their keys cannot be read, by name.
    QStringList m_roomsLeftOut, m_roomTypesLeftOut;
    QStringList m_leftOut;  // named once after the log-in, then forgotten
    CalendarStore m_calendar;
    QHash<qint16, VatCode> m_vatCodeByCode;
    QStringList m_notices;
};
