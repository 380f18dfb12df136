#pragma once

#include "app/AppContext.h"
#include "app/LanguageSubscription.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class BookingPanel;
class CalendarView;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class SynchTimer;

// The main window: the frame around the booking calendar (CalendarView) and
// the booking panel (BookingPanel), with the menus and buttons that open
// everything else, and the timer; also the application context every dialog
// is handed. Its controls are its own: what other parts need of it goes
// through the members below. Closing it asks first while changes wait for upload.
class frmMain : public QMainWindow, public AppContext {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Reloads the setup lists and the calendar, then the silent double-booking check.
    void initialise();
    // Statuses, rooms, room types, an empty calendar cache, preferences and VAT
    // codes; the dates back to a week before today; the calendar drawn.
    void reloadSetup();
    // Captions and tool tips in the current language.
    void setCaptions();

    // The booking calendar in the middle of the window.
    CalendarView& calendarView() const { return *m_calendarView; }
    // The booking panel beside it.
    BookingPanel& bookingPanel() const { return *m_bookingPanel; }
    // The synchronisation entries and the unattended run of the timer, for
    // the life of the window; made when first asked for.
    SynchTimer& synchTimer();
    // The calendar drawn again (what dialogs call after changing bookings).
    void drawCalendar() override;
    // Closes without the exit question (upgrade, double-booking list); asked
    // during an entry that waits for the service, once that entry has ended.
    void endNicely();
    // The session manager's request before the desktop logs out or shuts
    // down: the exit rule, where the session lets the program ask (mayAsk);
    // false keeps the session from ending. The program itself ends when the
    // session ends it (its Quit): after true, as endNicely does, asking nothing
    // more (at once, as at a stop signal, while a window is open over the
    // diary); the answer is kept for that end alone, never for a later close.
    bool sessionMayEnd(bool mayAsk);
    // File, Choose Language: the language dialog, then the status names in the chosen language.
    void chooseLanguage();
    // The notice of the bookings a synchronisation brought in.
    void showNewBookings();
    // File, Choose Database is offered only where a second database is configured.
    void setChooseDatabaseVisible(bool visible);

    // Which entries are open depends on which other parts are in (MainWindowSeams).
    void updateSeamEntries();

    void showUserName(const QString& name) override;
    void setChangeUserVisible(bool visible) override;

protected:
    void setCaption(const QString& caption) override;
    // The day notes the calendar's drawing left out, named once after the log-in.
    void tellShownNotReadInFull() override;
    // The status line along the foot of the window, there only while it has something to say.
    void showNotices(const QStringList& notices) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The session's end request (a Quit to the application).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar(QWidget* central);
    void buildBottomRow(QWidget* central);
    void connectCalendar();
    void connectBookingPanel();
    void layoutMainWindow();
    void layoutBookingPanel();
    // The exit rule: true when the program may end, asked while changes
    // wait; a refusal clears noExitQuestion.
    bool exitRuleAllows();
    bool sessionMayEndNow(bool mayAsk);
    // closeEvent's work, which it runs guarded.
    void handleClose(QCloseEvent* event);
    bool confirmExitWithoutSynch();
    // The Tools and Accounts questions.
    void m2DoubleBooking_Click();
    void m2AccountsCloseEmpty_Click();
    // Runs an entry that waits for the online service (a synchronisation,
    // Choose Database's setup download, the remote-support download, the
    // upgrade); a close asked for meanwhile drops the exchange and follows
    // the entry's end.
    void runServiceExchange(const std::function<void()>& entry);
    void endOfServiceExchange();
    void runReport(int report);
    void runRestrictedReport(int report);
    void Timer_Timer();
    // The summary of the booking in the calendar's top-left selected cell.
    void showBookingSummary();
    // The texts built from the string table and the language's date names
    // (the panel's leaving day, the selected booking's summary), told again.
    void retellBookingPanel();
    int px(int twips) const;

    class ExitQuestionOpen;

    bool noExitQuestion = false;
    bool m_closing = false;
    // The exit question waits for its answer (a close is being decided).
    bool m_exitQuestionOpen = false;
    // endNicely came while it waited.
    bool m_endAfterQuestion = false;
    // The last save request of the session was told it may end.
    bool m_sessionMayEnd = false;
    int m_exchangeRuns = 0;
    bool m_closeAfterRun = false;
    int m_gridHeight = 0;
    CalendarView* m_calendarView = nullptr;
    BookingPanel* m_bookingPanel = nullptr;
    SynchTimer* m_synchTimer = nullptr;
    std::unique_ptr<LanguageSubscription> ml_RuntimeSupport;

    QFrame* frmDate = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdChangeUser = nullptr;
    QPushButton* cmdCheckIn = nullptr;
    QPushButton* cmdCheckOut = nullptr;
    QPushButton* cmdSwapRoom = nullptr;
    QLabel* lblUserName = nullptr;

    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdView = nullptr;
    QPlainTextEdit* txtDetails = nullptr;
    QPushButton* cmdSynch = nullptr;
    QPushButton* cmdExit = nullptr;
    QTimer* Timer = nullptr;
    QLabel* imgNotice = nullptr;
    QLabel* lblNotice = nullptr;

    QMenu* m1File = nullptr;
    QAction* m2ChooseDB = nullptr;
    QAction* m2Config = nullptr;
    QAction* m2Language = nullptr;
    QAction* m2InvoiceFolder = nullptr;
    QAction* m2quorvelfolder = nullptr;
    QAction* m2Exit = nullptr;
    QMenu* m1Templates = nullptr;
    QMenu* m1Synch = nullptr;
    QAction* m2SynchLD = nullptr;
    QAction* m2SynchFull = nullptr;
    QMenu* m1Reports = nullptr;
    QAction* m2xl[13] = {};  // 1 to 12
    QMenu* m1Tools = nullptr;
    QAction* m2Occupancy = nullptr;
    QAction* m2Cancellations = nullptr;
    QAction* m2DoubleBooking = nullptr;
    QAction* m2Source = nullptr;
    QAction* m2Options = nullptr;
    QMenu* m1Client = nullptr;
    QAction* m2Client = nullptr;
    QAction* m2ClientReport = nullptr;
    QAction* m2ClientHistory = nullptr;
    QAction* m2ClientRetire = nullptr;
    QMenu* m1Accounts = nullptr;
    QAction* m2AccountsSearch = nullptr;
    QAction* m2AccountsCloseEmpty = nullptr;
    QAction* m1Transactions = nullptr;
    QMenu* m1Help = nullptr;
    QAction* m2TeamViewer = nullptr;
    QAction* m2Upgrade = nullptr;
    QAction* m2About = nullptr;
};
