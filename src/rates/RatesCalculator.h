#pragma once

#include "rates/NightPrice.h"
#include "rates/NoGuests.h"
#include "rates/RatesRT.h"

#include <QDate>
#include <memory>
#include <vector>

class Database;

// Prices every night of one booked room for one stay and one rate code.
// initialise once per room and stay, then ask DailyRate for nights 1 to N.
// Prices come back unrounded: whoever stores a night rounds it.
class RatesCalculator {
public:
    RatesCalculator();
    ~RatesCalculator();
    RatesCalculator(const RatesCalculator&) = delete;
    RatesCalculator& operator=(const RatesCalculator&) = delete;

    // Loads the price records of every night. Rate code 0 (manual rates), a
    // missing rate code, room type, package or rate row leave nights at 0.
    // The guests are read by reference whenever DailyRate runs, so the
    // caller keeps them unchanged until its last DailyRate. Database errors
    // and malformed rate rows throw. Everything a previous initialise set
    // up, chained calculator included, is dropped first.
    void initialise(Database& db, qint32 bbRateID, const QDate& arrival, const QDate& departure,
                    const NoGuests& guests, qint32 bbRateSheetID);

    // The price of night n (1 = the arrival night); throws std::out_of_range
    // outside 0..N.
    double DailyRate(int n) const;

    // Whether a rate prices night n (1 = the arrival night): false where
    // DailyRate gives 0 for want of one (rate code 0, no rate for the room
    // type or the date). A night a package's price covers is priced.
    bool priced(int n) const;

    int nights() const { return m_nights; }

private:
    using Record = std::shared_ptr<const RatesRT>;

    void fillNights(Record record, int first, int last);
    // The room type of a rate-sheet rate: what loadRateSheetRates reads of it.
    struct RoomTypeRates {
        qint32 BBRTID = 0;
        qint32 BBMealPlanID = 0;
        qint16 RateScheme = 0;
        qint16 MaxAdults = 0;
        QString AppliesTo;
    };
    void loadRateSheetRates(const RoomTypeRates& roomType);
    void loadPackageRates(qint32 bbPackageID, qint32 sourceID);
    void chainFrom(qint32 bbRTID, const QDate& start);

    Database* m_db = nullptr;
    QDate m_arrival;
    QDate m_departure;
    QDate m_lastNight;
    int m_nights = 0;
    const NoGuests* m_guests = nullptr;
    std::unique_ptr<NoGuests> m_ownGuests;  // a child counted as the adult
    NightPriceTerms m_terms;
    qint32 m_rateSheetID = 0;
    std::vector<Record> m_nightRates;  // slots 0..N; slot 0 never filled
    std::unique_ptr<RatesCalculator> m_chained;
    int m_chainedNights = 0;
    int m_packageNights = 0;  // nights 1..this are paid by a package's price on the first
};
