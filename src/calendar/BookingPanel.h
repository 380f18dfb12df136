#pragma once

#include <QDate>
#include <QGroupBox>
#include <QList>
#include <QString>

class AppContext;
class CalendarView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
struct QuoteRequest;

// The booking panel beside the calendar (frmBook): the stay being prepared
// (arrival dpInDate, departure dpLeaving, nights txtNights), the rooms free
// for it (lstRooms), the leaving day (lblOut) and the buttons that list the
// rooms, book and quote. It follows the calendar's selection and first night
// by itself and reads the diary through the application context; what the
// person asks of the window around it (a booking, a quote, more or less
// room when it opens or closes) it signals. Open or closed is whether its
// close box shows.
class BookingPanel : public QGroupBox {
    Q_OBJECT
public:
    BookingPanel(AppContext& context, const CalendarView& calendar, QWidget* parent = nullptr);

    // The stay as the panel holds it: the arrival, the nights as typed, and
    // the chosen free rooms in the list's order.
    QDate arrival() const;
    QString nightsText() const;
    QList<qint32> chosenRooms() const;
    // The same stay as the quick quote takes it, with the rooms' names.
    QuoteRequest quoteRequest() const;

    // Both dates on that day, with no handler run (a reload of the setup).
    void setDatesQuietly(const QDate& day);
    // After a booking: the nights, the rooms and the leaving day emptied, the panel closed.
    void clear();
    bool isOpen() const;
    // Open: the height given when it is positive, the room list down to the
    // bottom, the leaving day shown. Closed: the closed height, the leaving day hidden.
    void fitHeight(int openHeight);

    // Captions, tool tips and date names in the current language.
    void setCaptions();
    // The leaving day told again with the current language's day and month names.
    void retell();

    // Closes the panel as its close box does; the frame starts with it closed.
    void CloseBox();

signals:
    // Book pressed with the nights typed and a listed room chosen.
    void bookAsked();
    // Quote pressed with rooms listed.
    void quoteAsked();
    // The panel opened or closed: the calendar beside it is to be laid out again.
    void openChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdCheck_Click();
    void listFreeRooms();
    void cmdBook_Click();
    void cmdQuote_Click();
    void dpInDate_Change();
    void dpLeaving_CloseUp();
    void dpLeaving_DropDown();
    void followSelection();
    void setInDate(const QDate& date);
    int nightsTyped() const;
    // The leaving day of the stay, with the language's day and month names.
    QString leavingText() const;
    int px(int twips) const;

    AppContext& m_context;
    const CalendarView& m_calendar;
    // Set by a selection on the calendar, cleared by any change of the
    // arrival or the nights: while set, listing preselects the selected rows' rooms.
    bool preselectGridRooms = false;

    QToolButton* cmdCloseBox = nullptr;
    QLabel* lblInDate = nullptr;
    QDateEdit* dpInDate = nullptr;
    QLabel* lblNights = nullptr;
    QLineEdit* txtNights = nullptr;
    QPushButton* cmdCheck = nullptr;
    QLabel* lblLeaving = nullptr;
    QDateEdit* dpLeaving = nullptr;
    QLabel* lblOut = nullptr;
    QListWidget* lstRooms = nullptr;
    QPushButton* cmdBook = nullptr;
    QPushButton* cmdQuote = nullptr;
};
