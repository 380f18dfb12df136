#pragma once

#include "app/RowAsRead.h"
#include "app/UnreadRows.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <set>
#include <vector>

class AppContext;
class dlgRates;

// The nightly-rates dialog of one booking: every night of every room, which
// the user may overwrite, copy forward or recalculate from a rate sheet, and
// save. The booking editor opens it and reads OK and BBRateSheetID after.
class viewRates {
public:
    // True when the prices were saved with OK.
    bool OK = false;
    // True when a save was refused: the booking, as the caller handed it
    // over, was changed on another PC.
    bool Refused = false;
    // The booking's rate sheet after the dialog: the one passed in, or the one saved.
    qint32 BBRateSheetID = 0;

    // Runs the dialog modally for the nights firstNight to lastNight.
    void initialise(AppContext& main, qint32 bbBookingID, const QDate& firstNight, const QDate& lastNight,
                    qint32 bbRateSheetID);

    // The currency of a rate sheet; the establishment's for 0, a missing
    // sheet or one without a currency.
    QString rateSheetCurrency(qint32 bbRateSheetID) const;

private:
    void dropDuplicatePrices();
    void keepAsRead();
    void readLegs();
    void tellLegsLeftOut();
    void fillRatesGrid();
    void fitNightColumns();
    void showTotal();
    void copyRateRight();
    void recalculateRates();
    void rateSheetChanged();
    void cellEdited(int row, int column);
    void saveRates();
    // Writes everything of the save; throws, leaving the database as it was, on failure.
    void writeRates(qint32 selectedSheet, double exchangeRate);
    qint32 selectedRateSheet() const;
    int nights() const;
    // Nothing for a night shown empty: its stored price could not be read,
    // and none has been typed or worked out since.
    std::optional<double> cellValue(int row, int column) const;
    // The price OK stores for a night cell: its number rounded to cents.
    double storedRate(int row, int column) const;
    void setCellValue(int row, int column, std::optional<double> value);
    // OK's refusal while a night is still shown empty; false when there is none.
    bool refusedAsEmpty();

    AppContext* m_main = nullptr;
    dlgRates* m_dlg = nullptr;
    qint32 m_bookingID = 0;
    QDate m_firstNight;
    QDate m_lastNight;
    // The price each night cell showed after loading, by "row/column";
    // nothing for one whose stored price could not be read.
    QHash<QString, std::optional<double>> m_loaded;
    // The stored nights that could not be read, named once when the window opens.
    UnreadRows m_unread;
    // The rooms the grid shows, and the legs (by key) whose room cannot be read
    // or is no longer there: OK rewrites every night of the booking but those
    // that may be such a leg's.
    std::set<qint32> m_shownRooms;
    std::vector<qint32> m_legsLeftOut;
    // The rooms of the legs left out that name a room no longer there, and
    // whether a leg left out has a room that cannot be read at all: any night
    // of a room not shown may then be its.
    std::set<qint32> m_roomsLeftOut;
    bool m_unplacedLegLeftOut = false;
    // Whether OK leaves a stored night of the room as it is (nothing: the
    // room cannot be read).
    bool keptByOK(std::optional<qint32> room) const;
    // What the save works from and writes over, as the window read it: the
    // booking's stay, rate sheet and currency, its legs' rooms and every
    // price row of the booking.
    RowAsRead m_bookingAsRead;
    RowAsRead m_legsAsRead;
    RowAsRead m_pricesAsRead;
};
