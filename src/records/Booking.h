#pragma once

#include "records/KeyHandBack.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Database;
class Recordset;

// One booking header; its rooms are Guest rows and its nights DailyRate rows.
// Journaled as "booking".
class Booking {
public:
    qint32 BBBookingID = 0;
    qint32 BookingID = 0;
    QString BookingType;
    QDateTime BookingDate;
    QDateTime FromDate;
    QDateTime ToDate;
    QString Status;
    qint32 MadeBy = 0;
    double Deposit = 0;
    qint32 BBRateSheetID = 0;
    qint32 BBAccountID = 0;
    double AgentComm = 0;
    QString ExtBookingID;
    QString Source;
    QString Notes;
    QDateTime ReservedUntil;
    QString CurrencyCode;
    double ExchangeRate = 0;

    // The columns whose stored value fetchShown could not read (damaged, or
    // written by another program); their members hold their defaults, and
    // update refuses to write the booking while one is named here.
    QStringList Unread;

    Booking();

    // Saves the row and journals it; a new booking gets its key in BBBookingID.
    void update(Database& db);
    // For a booking read with fetchShown and written back by a window that mends
    // what it can: writes every column but those still named in Unread, which
    // keep their stored value (nothing is made up for a value nobody could
    // read). The window takes a column off Unread once it has set the member
    // from what the person gave. Journaled as update.
    void updateReadValues(Database& db);
    // False, members unchanged, when there is no such booking.
    bool fetch(Database& db, qint32 key);
    // As fetch, for the booking editor, which opens over a damaged value: a
    // number or date that cannot be read is named in Unread, not refused.
    bool fetchShown(Database& db, qint32 key);
    void fillFields(const Recordset& rs);
    // Deletes the row and journals "D". Its rooms and nights are the caller's.
    static void remove(Database& db, qint32 key);
    // Writes only the status and reserve-until time that go with it, and
    // journals the booking as a save does, so a value of the row another
    // program damaged is neither read nor written over. RecordGone when the
    // booking is not there.
    static void setStatus(Database& db, qint32 key, const QString& status, const QDateTime& reservedUntil);
    // The same for the currency and exchange rate its nights are priced in,
    // and the rate sheet when one is given.
    static void setPricing(Database& db, qint32 key, std::optional<qint32> rateSheet, const QString& currencyCode,
                           double exchangeRate);
    // The agent commission stored on the newest booking (highest key) with
    // that source, Null when it has none; nothing when no booking has the source.
    static std::optional<QVariant> newestAgentComm(Database& db, const QString& source);

private:
    // Every column but the key, in the table's order.
    QVariantList values() const;
    // unread: see fetchShown; without it, a value that cannot be read is refused.
    void fill(const Recordset& rs, QStringList* unread);

    KeyHandBack m_keyHandBack;
};
