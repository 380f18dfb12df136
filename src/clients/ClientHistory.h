#pragma once

#include "app/UnreadRows.h"
#include "clients/IClientSearch.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class AppContext;
class Database;
class dlgClientHistory;

// One booking of a client's history; a date that could not be read is
// nothing (records/ListCells).
struct HistoryBooking {
    qint32 BBBookingID = 0;
    std::optional<QDate> fromDate;
    std::optional<QDate> toDate;
    std::optional<double> total;  // the nightly rates of all its rooms
    bool readInFull = true;
};

// The bookings a client made, is invoiced for through the booking's account,
// or stays in (as guest or second guest), each once, by arrival. A booking
// without any room is not listed.
QList<HistoryBooking> clientHistory(Database& db, qint32 clientID);

// The history as pasted into a spreadsheet: the title line, an empty line,
// the headings and one line per row (tab-separated, each line ended CR LF).
QString historyClipboardText(const QString& title, const QList<QStringList>& rows);

// The client history dialog: find a client, click it to list its bookings,
// double-click a booking to open it, or the client to edit it.
class ClientHistory : public IClientSearch {
public:
    void initialise(AppContext& main);

    void doubleClick() override;
    void singleClick() override;

private:
    void setupGrid();
    void fillHistory();
    void bookingDoubleClicked();
    void copyToClipboard();

    AppContext* m_main = nullptr;
    Database* m_db = nullptr;
    dlgClientHistory* m_window = nullptr;
    // The bookings listed not read in full, each told once while the window is open.
    UnreadRows m_unread;
};
