#pragma once

#include "app/UnreadRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class AppContext;
class QAbstractItemView;
class dlgQuickQuote;

// One selected entry of the booking panel's free-room list: its room key and
// the text the list shows for it.
struct QuoteRoom {
    qint32 BBRoomID = 0;
    QString text;
};

// What the booking panel hands the quick quote: its arrival date, the text
// of its nights box and the selected free rooms in list order.
struct QuoteRequest {
    QDate arrival;
    QString nightsText;
    QList<QuoteRoom> rooms;
};

// The quick quote for a telephone enquiry: per room type of the selected
// rooms, how many are free, which, and the total and nightly average of
// every rate that applies to the stay. Stores nothing.
class QuickQuote {
public:
    // Runs the dialog modally; returns when the user closes it.
    void initialise(AppContext& main, const QuoteRequest& request);

    // The first character of the locale's currency symbol; empty without one.
    static QString localCurrencyText();

private:
    struct Group {
        qint32 BBRTID = 0;
        QList<qint32> rooms;
        QList<qint32> rates;
        QStringList units;
    };

    void groupRooms();
    void calculateQuote();
    // Calculates when the stay has a night, else says the dates are wrong.
    void requote();
    void rateSheetChanged();
    void copyQuote();
    QString copyText() const;
    int nights() const;

    AppContext* m_main = nullptr;
    dlgQuickQuote* m_dlg = nullptr;
    UnreadRows m_unread;  // the rates of the room types quoted
    QuoteRequest m_request;
    QList<Group> m_groups;
    QString m_currency;
};

// The Quote button of the booking panel.
void showQuickQuote(AppContext& main, const QuoteRequest& request);

// A request from the booking panel's controls: the selected rows of a room
// list in row order, each with its shown text and the room key held under
// idRole.
QuoteRequest quoteRequest(const QDate& arrival, const QString& nightsText, const QAbstractItemView& roomList,
                          int idRole = Qt::UserRole);
