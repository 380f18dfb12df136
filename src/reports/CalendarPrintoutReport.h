#pragma once

#include <QDate>
#include <QString>
#include <vector>

class Database;
class ReportText;
class Sheet;
class XLReport;

// The booking calendar of a window of nights as a room-by-date grid, with the
// phone numbers of the guests below it. Portrait puts the rooms across and
// the dates down; landscape the other way round.
namespace CalendarPrintoutReport {

struct RoomEntry {
    qint32 bbroomid = 0;
    QString roomname;
};

struct PhoneEntry {
    QString displayname;
    QString phoneno;
};

// The continuation mark of the nights after a stay's first in the window.
inline const QString continuation = QStringLiteral("<----->");

struct Data {
    std::vector<RoomEntry> rooms;  // in calendar order
    QDate first;                   // the window's first night
    qint64 nights = 0;             // the nights in the window
    std::vector<QString> cells;    // room by room, each room's nights in date order
    std::vector<PhoneEntry> phones;  // sorted by displayname

    // The text of rooms[room] on night; empty when none or outside the window.
    const QString& cell(size_t room, const QDate& night) const
    {
        static const QString none;
        const qint64 n = first.daysTo(night);
        return room < rooms.size() && n >= 0 && n < nights ? cells[room * static_cast<size_t>(nights) + static_cast<size_t>(n)]
                                                          : none;
    }
};

Data gather(Database& db, const QDate& from, const QDate& to);
// portrait: "P"; any other orientation is landscape.
void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, bool portrait, const Data& data);
void writeText(ReportText& text, const QDate& from, const QDate& to, bool portrait, const Data& data);
// Writes the report for the period the runner took and its orientation.
void run(XLReport& report);

} // namespace CalendarPrintoutReport
