#pragma once

#include <QtGlobal>

// The guests of one booked room as the price engine needs them.
struct NoGuests {
    qint32 BBRoomID = 0;  // carried along, not used for pricing
    qint16 NoAdults = 0;
    qint16 Child1 = 0;    // children of the first age band
    qint16 Child2 = 0;    // children of the second age band
};
