#pragma once

#include "app/ChildPolicy.h"
#include "app/UnreadRows.h"
#include "bookings/BookingCreation.h"
#include "clients/IClientSearch.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class AppContext;
class dlgBookConfirm;
class QComboBox;

// The new-booking confirmation: the booker, and per room the rate and the
// guests; OK stores the booking and opens it in the booking editor.
class ConfirmBooking : public IClientSearch
{
public:
    // The stay from arrival for nights nights in the rooms given (in the
    // order of the main window's list). Returns when the dialog has closed.
    void initialise(AppContext& main, const QDate& arrival, int nights, const QList<qint32>& rooms);

    QDate FromDate;
    QDate ToDate;
    qint32 MadeBy = 0;
    QString ShortName;
    qint32 BBBookingID = 0;
    qint32 BBRoomID = 0;

    // Run after the booking is stored and before the editor opens: the main
    // window empties and closes its booking panel there.
    std::function<void()> afterCreate;
    // Opens the editor on the new booking; the booking editor unless replaced.
    std::function<void(AppContext&, qint32 roomID, qint32 bookingID)> openEditor;

    void singleClick() override {}
    void doubleClick() override {}

    // The grid's columns, from 0: room key (hidden), room, rate, adults, two child bands.
    enum Column { colRoomID, colRoom, colRate, colAdults, colChild1, colChild2, colCount };

private:
    void setGridHeadings();
    // The headings alone, again after a change of language; the rows stay.
    void setHeadingTexts();
    void addRow(qint32 roomID);
    void fillRateList(int row);
    void showDates();
    void cellChanged(int row, int col);
    void cmdOK_Click();
    void createBooking();
    QList<NewBookingRoom> gridRooms() const;

    AppContext* m_main = nullptr;
    dlgBookConfirm* m_window = nullptr;
    UnreadRows m_unread;  // the rates of the rooms listed
    ChildPolicy m_childPolicy;
    bool m_created = false;
};

// The Book button of the main window's booking panel: the stay from arrival
// for the nights typed, in the rooms chosen (in the list's order). clearPanel
// runs once the booking is stored, before the editor opens.
void confirmBookingFromPanel(AppContext& main, const QDate& arrival, const QString& nightsText,
                             const QList<qint32>& rooms, std::function<void()> clearPanel);
