#pragma once

#include "app/UnreadRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class AppContext;
class Database;
class dlgSearch;

// What the booking search's boxes hold; an empty text sets no condition.
struct BookingSearchCriteria {
    QString invoiceNo;
    QString proformaNo;
    QString bookingID;
    QString qvid;
    QString reference;
    QString firstName;
    QString surname;
    QString phone;
    QString email;
    QString company;
    QString status;  // a status code; empty: any status
};

// The booking search: finds bookings by one key or by the clients involved,
// lists them, opens one in the booking editor or moves the calendar to it.
class Search {
public:
    // The main window's calendar move (three days before the arrival).
    using MoveCalendar = std::function<void(const QDate& firstDay)>;

    void initialise(AppContext& main, MoveCalendar moveCalendar = {});

    // The keys of the bookings found, ascending. Exactly one kind of search
    // runs: the first box typed in, in the order invoice number, pro-forma
    // number, booking key, service number, guest reference; else the client
    // and status conditions together. A number box whose text is not a whole
    // number finds nothing. nullopt when no box and no status is given.
    static std::optional<QList<qint32>> findBookings(Database& db, const BookingSearchCriteria& c);

private:
    // Window handlers.
    void cmdSearch_Click();
    void cmdMove_Click();
    void gdBookings_DblClick(int row);
    void setResultHeadings();
    void fillResults(const QList<qint32>& keys);
    BookingSearchCriteria typed() const;

    AppContext* m_main = nullptr;
    MoveCalendar m_move;
    dlgSearch* m_window = nullptr;
    // The rows found not read in full, each told once while the window is open.
    UnreadRows m_unread;
};
