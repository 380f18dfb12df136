#pragma once

#include <QDate>
#include <QHash>
#include <QPair>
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
    std::vector<RoomEntry> rooms;                 // in calendar order
    QHash<QPair<qint64, qint32>, QString> cells;  // (night's julian day, room key) -> text
    std::vector<PhoneEntry> phones;               // sorted by displayname

    QString cell(const QDate& night, qint32 room) const { return cells.value({night.toJulianDay(), room}); }
};

Data gather(Database& db, const QDate& from, const QDate& to);
// portrait: "P"; any other orientation is landscape.
void writeSheet(Sheet& sheet, const QDate& from, const QDate& to, bool portrait, const Data& data);
void writeText(ReportText& text, const QDate& from, const QDate& to, bool portrait, const Data& data);
// Writes the report for the period the runner took and its orientation.
void run(XLReport& report);

} // namespace CalendarPrintoutReport
