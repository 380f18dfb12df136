#include "calendar/frmMain.h"

#include "app/DeskApplication.h"
#include "app/MlStringModule.h"
#include "app/OfficeProcs.h"
#include "app/Password.h"
#include "app/Preferences.h"
#include "app/StatusLists.h"
#include "app/WindowMetrics.h"
#include "app/frmAbout.h"
#include "app/frmLanguageSelect.h"
#include "calendar/BookingPanel.h"
#include "calendar/CalendarGrid.h"
#include "calendar/CalendarView.h"
#include "calendar/ChooseDatabase.h"
#include "calendar/MainWindowSeams.h"
#include "platform/Clock.h"
#include "platform/Guarded.h"
#include "platform/HttpClient.h"
#include "platform/Process.h"
#include "platform/SessionEnding.h"
#include "platform/Ui.h"
#include "records/DbLog.h"
#include "synch/NewBookingsNotice.h"
#include "synch/SynchTimer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSessionManager>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <map>

namespace {

constexpr int kBottomRowHeight = 780;
constexpr int kGridTop = 1320;

QPushButton* pictureButton(QWidget* parent, const char* name, const QIcon& icon)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(icon);
    return b;
}

QPushButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    return pictureButton(parent, name, parent->style()->standardIcon(icon));
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QAction* entry(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

// A line of text that ends in "..." where the window is too narrow for it,
// rather than widening the window; the whole text is its tool tip.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

} // namespace

// While the exit question waits, Qt counts the window as closing already, and
// once the close began in code (Exit, the close that follows a dropped
// exchange) the question's modality no longer holds back the window
// manager's close box. A close arriving then would be taken as done without
// reaching closeEvent: the window would vanish unasked, and the program end
// whatever the answer. Such closes are refused until the question is answered.
//
// Nor does a key held down since before the question came answer it: the
// question often comes by itself (after a dropped exchange, from the timer's
// run), and a key still down then (Enter from the box before, a key-up lost
// on the way from a remote keyboard) repeats into it at once and leaves
// without asking. Qt marks a repeat only where the window system says so; under X
// a repeat is a release and a press at the very same moment, which Qt
// misses when the press comes in a later read of the connection.
class frmMain::ExitQuestionOpen : public QObject {
public:
    explicit ExitQuestionOpen(frmMain& main) : m_main(main), m_window(main.windowHandle())
    {
        m_main.m_exitQuestionOpen = true;
        if (m_window)
            m_window->installEventFilter(this);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ExitQuestionOpen() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        if (m_window)
            m_window->removeEventFilter(this);
        m_main.m_exitQuestionOpen = false;
    }
    ExitQuestionOpen(const ExitQuestionOpen&) = delete;
    ExitQuestionOpen& operator=(const ExitQuestionOpen&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == m_window) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            m_releasedAt[key->key()] = key->timestamp();
        } else if (event->type() == QEvent::KeyPress && repeated(*static_cast<const QKeyEvent*>(event))) {
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Qt's own bound for a release and a press that make one repeat (ms).
    static constexpr quint64 kRepeatGap = 10;

    bool repeated(const QKeyEvent& press) const
    {
        // A key sent by a program (an assistive or remote-control tool) carries
        // no time: a release and a press both at 0 are two keys, not a repeat.
        if (press.timestamp() == 0)
            return false;
        if (press.isAutoRepeat())
            return true;
        const auto released = m_releasedAt.find(press.key());
        return released != m_releasedAt.end() && press.timestamp() >= released->second &&
               press.timestamp() - released->second <= kRepeatGap;
    }

    frmMain& m_main;
    QPointer<QWindow> m_window;
    std::map<int, quint64> m_releasedAt;  // key, when last released
};

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("quorvel"));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmMainClient"));
    setCentralWidget(central);

    m_calendarView = new CalendarView(*this, central);
    buildToolbar(central);
    // Tab runs from the grid over the picture buttons to the date strip, as it always has.
    m_calendarView->stripFollows(cmdSwapRoom);
    m_bookingPanel = new BookingPanel(*this, *m_calendarView, central);
    buildBottomRow(central);
    buildMenus();
    connectCalendar();
    connectBookingPanel();

    // The desktop logging out or shutting down asks first, where it lets the
    // program ask. No cancels the log-out: the interaction is then ended with
    // the cancel, not released before it. A save that ends nothing (a
    // checkpoint) asks nothing: no interaction is even asked for.
    connectGuarded(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& session) {
        if (!SessionEnding::underWay())
            return;
        const bool mayAsk = session.allowsInteraction();
        if (!sessionMayEnd(mayAsk))
            session.cancel();
        else if (mayAsk)
            session.release();
    });
    // The session's end request, which Qt hands the application as a Quit.
    qApp->installEventFilter(this);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(10000);
    connectGuarded(Timer, &QTimer::timeout, this, &frmMain::Timer_Timer);
    Timer->start();

    // What a window does when it loads.
    ml_RuntimeSupport = std::make_unique<LanguageSubscription>([this](int id, const QString& name) {
        changeLanguage(id, name);
        setCaptions();
        // Month and weekday names follow the language.
        if (hasDB() && !Rooms().isEmpty())
            drawCalendar();
        retellBookingPanel();
    });
    noExitQuestion = false;
    setCaptions();
    updateSeamEntries();
    m_bookingPanel->CloseBox();
    resize(1280, 760);
}

frmMain::~frmMain() = default;

void frmMain::buildMenus()
{
    m1File = menuBar()->addMenu(QStringLiteral("&File"));
    m1File->setObjectName(QStringLiteral("m1File"));
    m2ChooseDB = entry(m1File, "m2ChooseDB", QStringLiteral("&Choose Database"));
    m2Config = entry(m1File, "m2Config", QStringLiteral("&View Config file"));
    m2Language = entry(m1File, "m2Language", QStringLiteral("Choose &Language"));
    m2InvoiceFolder = entry(m1File, "m2InvoiceFolder", QStringLiteral("Open &Invoice Folder"));
    m2quorvelfolder = entry(m1File, "m2quorvelfolder", QStringLiteral("Open &Quorvel Folder"));
    m2Exit = entry(m1File, "m2Exit", QStringLiteral("&Exit"));
    connectGuarded(m2ChooseDB, &QAction::triggered, this,
                   [this] { runServiceExchange([this] { chooseDatabase(*this); }); });
    connectGuarded(m2Config, &QAction::triggered, this, [] { viewConfigFile(); });
    connectGuarded(m2Language, &QAction::triggered, this, &frmMain::chooseLanguage);
    connectGuarded(m2InvoiceFolder, &QAction::triggered, this, [this] { mainWindowSeams().invoiceFolder(*this); });
    connectGuarded(m2quorvelfolder, &QAction::triggered, this, [this] { mainWindowSeams().quorvelFolder(*this); });
    connect(m2Exit, &QAction::triggered, this, &QWidget::close);

    m1Templates = menuBar()->addMenu(QStringLiteral("Templates"));
    m1Templates->setObjectName(QStringLiteral("m1Templates"));
    const struct {
        const char* name;
        const char* caption;
        const char* kind;
        bool excel;
    } templates[] = {{"m2Invoice", "Invoice", "I", true},
                     {"m2Proforma", "Proforma", "P", true},
                     {"m2CreditNote", "Credit Note", "C", true},
                     {"m2Registration", "Registration", "R", false},
                     {"m2Confirmation", "Confirmation", "C", false}};
    for (const auto& t : templates) {
        QAction* a = entry(m1Templates, t.name, QLatin1String(t.caption));
        const QString kind = QLatin1String(t.kind);
        const bool excel = t.excel;
        connectGuarded(a, &QAction::triggered, this, [this, kind, excel] {
            if (excel)
                mainWindowSeams().excelTemplate(*this, kind);
            else
                mainWindowSeams().wordTemplate(*this, kind);
        });
    }

    m1Synch = menuBar()->addMenu(QStringLiteral("&Synchronisation"));
    m1Synch->setObjectName(QStringLiteral("m1Synch"));
    m2SynchLD = entry(m1Synch, "m2SynchLD", QStringLiteral("Latest Data"));
    m2SynchLD->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m2SynchFull = entry(m1Synch, "m2SynchFull", QStringLiteral("Emergency Synch"));
    connectGuarded(m2SynchLD, &QAction::triggered, this,
                   [this] { runServiceExchange([this] { mainWindowSeams().synch(*this, true); }); });
    connectGuarded(m2SynchFull, &QAction::triggered, this,
                   [this] { runServiceExchange([this] { mainWindowSeams().fullResend(*this); }); });

    m1Reports = menuBar()->addMenu(QStringLiteral("Reports"));
    m1Reports->setObjectName(QStringLiteral("m1Reports"));
    const char* const reports[] = {"Calendar Printout",  "Booking Summary",      "Extras Report",
                                   "Client Report",      "Arrivals/Departures",  "In-House Report",
                                   "Outstanding Accounts", "Debtors",            "Transaction Report",
                                   "Marketing Report",   "Payments Report",      "Security Audit"};
    for (int n = 1; n <= 12; ++n) {
        m2xl[n] = entry(m1Reports, qPrintable(QStringLiteral("m2xl%1").arg(n)), QLatin1String(reports[n - 1]));
        // Reports 1 and 4 are open to everybody; the others need the reports right.
        connectGuarded(m2xl[n], &QAction::triggered, this, [this, n] {
            if (n == 1 || n == 4)
                runReport(n);
            else
                runRestrictedReport(n);
        });
    }

    m1Tools = menuBar()->addMenu(QStringLiteral("Tools"));
    m1Tools->setObjectName(QStringLiteral("m1Tools"));
    m2Occupancy = entry(m1Tools, "m2Occupancy", QStringLiteral("Occupancy"));
    m2Cancellations = entry(m1Tools, "m2Cancellations", QStringLiteral("Cancellations"));
    m2DoubleBooking = entry(m1Tools, "m2DoubleBooking", QStringLiteral("Double Bookings"));
    m2Source = entry(m1Tools, "m2Source", QStringLiteral("Replace Marketing Source"));
    m2Options = entry(m1Tools, "m2Options", QStringLiteral("Options"));
    connectGuarded(m2Occupancy, &QAction::triggered, this, [this] { mainWindowSeams().occupancy(*this); });
    connectGuarded(m2Cancellations, &QAction::triggered, this, [this] { mainWindowSeams().cancellations(*this); });
    connectGuarded(m2DoubleBooking, &QAction::triggered, this, &frmMain::m2DoubleBooking_Click);
    connectGuarded(m2Source, &QAction::triggered, this, [this] { mainWindowSeams().replaceSource(*this); });
    connectGuarded(m2Options, &QAction::triggered, this, [this] {
        if (!permissionDenied(*this, 0))
            Preferences().initialise(*this);
    });

    m1Client = menuBar()->addMenu(QStringLiteral("Clients"));
    m1Client->setObjectName(QStringLiteral("m1Client"));
    m2Client = entry(m1Client, "m2Client", QStringLiteral("Client Search"));
    m2ClientReport = entry(m1Client, "m2ClientReport", QStringLiteral("Client Report"));
    m2ClientHistory = entry(m1Client, "m2ClientHistory", QStringLiteral("Client History"));
    m2ClientRetire = entry(m1Client, "m2ClientRetire", QStringLiteral("Client Retire"));
    connectGuarded(m2Client, &QAction::triggered, this, [this] { mainWindowSeams().clientMaintenance(*this); });
    connectGuarded(m2ClientReport, &QAction::triggered, this, [this] { runReport(4); });
    connectGuarded(m2ClientHistory, &QAction::triggered, this, [this] { mainWindowSeams().clientHistory(*this); });
    connectGuarded(m2ClientRetire, &QAction::triggered, this, [this] { mainWindowSeams().clientRetire(*this); });

    m1Accounts = menuBar()->addMenu(QStringLiteral("Accounts"));
    m1Accounts->setObjectName(QStringLiteral("m1Accounts"));
    m2AccountsSearch = entry(m1Accounts, "m2AccountsSearch", QStringLiteral("Search"));
    m2AccountsCloseEmpty = entry(m1Accounts, "m2AccountsCloseEmpty", QStringLiteral("Close empty"));
    connectGuarded(m2AccountsSearch, &QAction::triggered, this, [this] { mainWindowSeams().accountSearch(*this); });
    connectGuarded(m2AccountsCloseEmpty, &QAction::triggered, this, &frmMain::m2AccountsCloseEmpty_Click);

    // A menu-bar entry that opens its dialog itself, without entries of its own.
    m1Transactions = menuBar()->addAction(QStringLiteral("Transactions"));
    m1Transactions->setObjectName(QStringLiteral("m1Transactions"));
    connectGuarded(m1Transactions, &QAction::triggered, this, [this] { mainWindowSeams().transactionSearch(*this); });

    m1Help = menuBar()->addMenu(QStringLiteral("&Help"));
    m1Help->setObjectName(QStringLiteral("m1Help"));
    m2TeamViewer = entry(m1Help, "m2TeamViewer", QStringLiteral("TeamViewer"));
    m2TeamViewer->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    m2Upgrade = entry(m1Help, "m2Upgrade", QStringLiteral("&Upgrade"));
    m2Upgrade->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    m2About = entry(m1Help, "m2About", QStringLiteral("&About"));
    m2About->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    connectGuarded(m2TeamViewer, &QAction::triggered, this,
                   [this] { runServiceExchange([this] { mainWindowSeams().remoteSupport(*this); }); });
    connectGuarded(m2Upgrade, &QAction::triggered, this,
                   [this] { runServiceExchange([this] { mainWindowSeams().upgrade(*this); }); });
    connectGuarded(m2About, &QAction::triggered, this, [this] {
        frmAbout about(this);
        Ui::runModal(about);
    });
}

void frmMain::buildToolbar(QWidget* central)
{
    frmDate = new QFrame(central);
    frmDate->setObjectName(QStringLiteral("frmDate"));
    cmdRefresh = pictureButton(frmDate, "cmdRefresh", QStyle::SP_BrowserReload);
    cmdChangeUser = pictureButton(frmDate, "cmdChangeUser", QStyle::SP_DirHomeIcon);
    cmdChangeUser->setToolTip(QStringLiteral("Change User"));
    // The program's own pictures: the style's arrows told the three apart only by their tips.
    cmdCheckIn = pictureButton(frmDate, "cmdCheckIn", QIcon(QStringLiteral(":/icons/checkin.svg")));
    cmdCheckIn->setToolTip(QStringLiteral("Check-In"));
    cmdCheckOut = pictureButton(frmDate, "cmdCheckOut", QIcon(QStringLiteral(":/icons/checkout.svg")));
    cmdCheckOut->setToolTip(QStringLiteral("Check-Out"));
    cmdSwapRoom = pictureButton(frmDate, "cmdSwapRoom", QIcon(QStringLiteral(":/icons/swaproom.svg")));
    cmdSwapRoom->setToolTip(QStringLiteral("Swap Room"));
    lblUserName = new QLabel(frmDate);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    QFont bold = lblUserName->font();
    bold.setBold(true);
    lblUserName->setFont(bold);

    // The picture buttons and the user; the calendar's date strip runs below them.
    int x = 0;
    for (QPushButton* b : {cmdRefresh, cmdChangeUser, cmdCheckIn, cmdCheckOut, cmdSwapRoom}) {
        b->setGeometry(x, 2, 34, 30);
        b->setIconSize(QSize(20, 20));
        x += 38;
    }
    lblUserName->setGeometry(x + 10, 2, 200, 30);

    connectGuarded(cmdRefresh, &QPushButton::clicked, this, [this] { m_calendarView->refreshCalendar(); });
    connectGuarded(cmdChangeUser, &QPushButton::clicked, this, [this] { enterPassword(); });
    connectGuarded(cmdCheckIn, &QPushButton::clicked, this, [this] { mainWindowSeams().checkInOut(*this, 1); });
    connectGuarded(cmdCheckOut, &QPushButton::clicked, this, [this] { mainWindowSeams().checkInOut(*this, 2); });
    connectGuarded(cmdSwapRoom, &QPushButton::clicked, this, [this] {
        if (mainWindowSeams().roomSwap(*this))
            m_calendarView->refreshCalendar();
    });
}

void frmMain::buildBottomRow(QWidget* central)
{
    cmdSearch = button(central, "cmdSearch", QStringLiteral("&Search"));
    cmdView = button(central, "cmdView", QStringLiteral("&View/Cancel  Booking"));
    txtDetails = new QPlainTextEdit(central);
    txtDetails->setObjectName(QStringLiteral("txtDetails"));
    txtDetails->setReadOnly(true);
    cmdSynch = button(central, "cmdSynch", QStringLiteral("&Synchronise"));
    cmdExit = button(central, "cmdExit", QStringLiteral("&Exit"));
    const int h = px(kBottomRowHeight);
    cmdSearch->resize(px(1200), h);
    cmdView->resize(px(2100), h);
    txtDetails->resize(px(4000), h);
    cmdSynch->resize(px(1500), h);
    cmdExit->resize(px(1100), h);
    connectGuarded(cmdSearch, &QPushButton::clicked, this, [this] { mainWindowSeams().bookingSearch(*this); });
    connectGuarded(cmdView, &QPushButton::clicked, m_calendarView, &CalendarView::gdCal_DblClick);
    connectGuarded(cmdSynch, &QPushButton::clicked, this, [this] {
        runServiceExchange([this] {
            mainWindowSeams().synch(*this, true);
            m_calendarView->refreshCalendar();
        });
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
}

int frmMain::px(int twips) const
{
    return WindowMetrics(this).px(twips);
}

void frmMain::updateSeamEntries()
{
    const MainWindowSeams& s = mainWindowSeams();
    const auto open = [](QObject* o, bool available) {
        if (auto* a = qobject_cast<QAction*>(o))
            a->setEnabled(available);
        else if (auto* w = qobject_cast<QWidget*>(o))
            w->setEnabled(available);
    };
    open(m2InvoiceFolder, bool(s.invoiceFolder));
    open(m2quorvelfolder, bool(s.quorvelFolder));
    for (QAction* a : m1Templates->actions()) {
        const bool excel = a->objectName() != QLatin1String("m2Registration") &&
                           a->objectName() != QLatin1String("m2Confirmation");
        open(a, excel ? bool(s.excelTemplate) : bool(s.wordTemplate));
    }
    open(m2SynchLD, bool(s.synch));
    open(m2SynchFull, bool(s.fullResend));
    open(cmdSynch, bool(s.synch));
    for (int n = 1; n <= 12; ++n)
        open(m2xl[n], bool(s.xlReport));
    open(m2ClientReport, bool(s.xlReport));
    open(m2Occupancy, bool(s.occupancy));
    open(m2Cancellations, bool(s.cancellations));
    open(m2DoubleBooking, bool(s.doubleBook));
    open(m2Source, bool(s.replaceSource));
    open(m2Client, bool(s.clientMaintenance));
    open(m2ClientHistory, bool(s.clientHistory));
    open(m2ClientRetire, bool(s.clientRetire));
    open(m2AccountsSearch, bool(s.accountSearch));
    open(m2AccountsCloseEmpty, bool(s.closeAllEmptyAccounts));
    open(m1Transactions, bool(s.transactionSearch));
    open(m2TeamViewer, bool(s.remoteSupport));
    open(m2Upgrade, bool(s.upgrade));
    open(cmdSearch, bool(s.bookingSearch));
    open(cmdView, bool(s.viewBooking));
    open(cmdCheckIn, bool(s.checkInOut));
    open(cmdCheckOut, bool(s.checkInOut));
    open(cmdSwapRoom, bool(s.roomSwap));
    // cmdBook and cmdQuote follow the free-room list; their hooks are checked when pressed.
}

void frmMain::setCaptions()
{
    m_bookingPanel->setCaptions();
    m_calendarView->setCaptions();
    const auto text = [](int id, const QString& english, auto&& apply) { applyString(id, english, apply); };
    text(1307, QStringLiteral("quorvel"), [this](const QString& t) { setWindowTitle(t); });
    text(1330, QStringLiteral("&Exit"), [this](const QString& t) { cmdExit->setText(t); });
    text(1331, QStringLiteral("Exit program"), [this](const QString& t) { cmdExit->setToolTip(t); });
    text(1309, QStringLiteral("Refresh Calendar"), [this](const QString& t) { cmdRefresh->setToolTip(t); });
    text(1318, QStringLiteral("&Search"), [this](const QString& t) { cmdSearch->setText(t); });
    text(1319, QStringLiteral("Search for a booking"), [this](const QString& t) { cmdSearch->setToolTip(t); });
    text(1332, QStringLiteral("&Synchronise"), [this](const QString& t) { cmdSynch->setText(t); });
    text(1333, QStringLiteral("Synchronise with quorvel server"),
         [this](const QString& t) { cmdSynch->setToolTip(t); });
    text(1320, QStringLiteral("&View/Cancel  Booking"), [this](const QString& t) { cmdView->setText(t); });
    text(1321, QStringLiteral("View a booking"), [this](const QString& t) { cmdView->setToolTip(t); });
    text(1335, QStringLiteral("&File"), [this](const QString& t) { m1File->setTitle(t); });
    text(1336, QStringLiteral("&Choose Database"), [this](const QString& t) { m2ChooseDB->setText(t); });
    text(1337, QStringLiteral("&View Config file"), [this](const QString& t) { m2Config->setText(t); });
    text(2254, QStringLiteral("Choose &Language"), [this](const QString& t) { m2Language->setText(t); });
    text(1338, QStringLiteral("Open &Invoice Folder"), [this](const QString& t) { m2InvoiceFolder->setText(t); });
    text(1339, QStringLiteral("Open &Quorvel Folder"), [this](const QString& t) { m2quorvelfolder->setText(t); });
    text(1330, QStringLiteral("&Exit"), [this](const QString& t) { m2Exit->setText(t); });
    text(1340, QStringLiteral("&Synchronisation"), [this](const QString& t) { m1Synch->setTitle(t); });
    text(1341, QStringLiteral("Latest Data"), [this](const QString& t) { m2SynchLD->setText(t); });
    text(1342, QStringLiteral("Emergency Synch"), [this](const QString& t) { m2SynchFull->setText(t); });
    text(1343, QStringLiteral("Reports"), [this](const QString& t) { m1Reports->setTitle(t); });
    text(1354, QStringLiteral("Tools"), [this](const QString& t) { m1Tools->setTitle(t); });
    text(1355, QStringLiteral("Occupancy"), [this](const QString& t) { m2Occupancy->setText(t); });
    text(1356, QStringLiteral("Cancellations"), [this](const QString& t) { m2Cancellations->setText(t); });
    text(1357, QStringLiteral("Double Bookings"), [this](const QString& t) { m2DoubleBooking->setText(t); });
    text(1359, QStringLiteral("Replace Marketing Source"), [this](const QString& t) { m2Source->setText(t); });
    text(1360, QStringLiteral("Options"), [this](const QString& t) { m2Options->setText(t); });
    text(1361, QStringLiteral("Clients"), [this](const QString& t) { m1Client->setTitle(t); });
    text(1362, QStringLiteral("Client Search"), [this](const QString& t) { m2Client->setText(t); });
    text(1347, QStringLiteral("Client Report"), [this](const QString& t) { m2ClientReport->setText(t); });
    text(1363, QStringLiteral("Client History"), [this](const QString& t) { m2ClientHistory->setText(t); });
    text(1365, QStringLiteral("&Help"), [this](const QString& t) { m1Help->setTitle(t); });
    text(1366, QStringLiteral("&About"), [this](const QString& t) { m2About->setText(t); });
}

void frmMain::reloadSetup()
{
    loadStatuses(DB());
    loadRoomList();
    loadRoomTypes();
    initCalendar();
    loadPreferences();
    loadVATCodes();
    const QDate today = Clock::today();
    // Another database's notes: none named yet, and none before the log-in has been told.
    m_calendarView->forgetUnreadNotes();
    m_calendarView->startAt(today.addDays(-7));
    m_bookingPanel->setDatesQuietly(today);
    drawCalendar();
}

void frmMain::tellShownNotReadInFull()
{
    m_calendarView->tellUnreadNotes();
}

void frmMain::drawCalendar()
{
    if (!m_closing)
        m_calendarView->drawCalendar();
}

void frmMain::initialise()
{
    reloadSetup();
    updateSeamEntries();
    // Silent: it speaks only when it finds double bookings, and then may end the program.
    if (mainWindowSeams().doubleBook)
        mainWindowSeams().doubleBook(*this, true);
}

void frmMain::chooseLanguage()
{
    frmLanguageSelect languageSelect(this);
    languageSelect.ShowDialog(true);
    // Status names are read once per load, so they follow the new language only now.
    loadStatuses(DB());
}

void frmMain::showNewBookings()
{
    NewBookingsNotice::showNewBookings(DB());
}

void frmMain::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    repaint();
}

void frmMain::showNotices(const QStringList& notices)
{
    if (!lblNotice && notices.isEmpty())
        return;
    if (!lblNotice) {
        QStatusBar* line = statusBar();
        line->hide();
        line->setObjectName(QStringLiteral("stbNotices"));
        line->setSizeGripEnabled(false);
        imgNotice = new QLabel(line);
        imgNotice->setObjectName(QStringLiteral("imgNotice"));
        imgNotice->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
        lblNotice = new ElidedLabel(line);
        lblNotice->setObjectName(QStringLiteral("lblNotice"));
        line->addWidget(imgNotice);
        line->addWidget(lblNotice, 1);
    }
    // One line: the paragraphs of each notice, and the notices, side by side.
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    QStringList lines;
    for (const QString& notice : notices)
        lines << QString(notice).replace(breaks, QStringLiteral(" "));
    lblNotice->setText(lines.join(QStringLiteral("  ")));
    lblNotice->setToolTip(QStringList(notices)
                              .replaceInStrings(QStringLiteral("\r\n"), QStringLiteral("\n"))
                              .join(QStringLiteral("\n\n")));
    const bool shown = !notices.isEmpty();
    if (statusBar()->isHidden() != shown)
        return;
    statusBar()->setVisible(shown);
    // The calendar and the bottom row fit in what the line leaves.
    if (isVisible()) {
        layout()->activate();
        layoutMainWindow();
    }
}

void frmMain::setChooseDatabaseVisible(bool visible)
{
    m2ChooseDB->setVisible(visible);
}

SynchTimer& frmMain::synchTimer()
{
    if (m_synchTimer)
        return *m_synchTimer;
    SynchTimer::Hooks hooks;
    // The window's own timer asks only while the window is active and has
    // already run the provisional check.
    hooks.mainWindowActive = [] { return true; };
    hooks.checkExpired = [] {};
    hooks.setSynchButtonEnabled = [this](bool on) { cmdSynch->setEnabled(on); };
    hooks.focusExit = [this] { cmdExit->setFocus(); };
    m_synchTimer = new SynchTimer(*this, std::move(hooks), this);
    return *m_synchTimer;
}

void frmMain::showUserName(const QString& name)
{
    lblUserName->setText(name);
}

void frmMain::setChangeUserVisible(bool visible)
{
    cmdChangeUser->setVisible(visible);
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    runGuarded([this, event] {
        QMainWindow::resizeEvent(event);
        layoutMainWindow();
    });
}

void frmMain::layoutMainWindow()
{
    if (isMinimized() || !m_bookingPanel)
        return;
    const WindowMetrics m(this);
    const int width = m.outerWidth(this->width());
    const int height = m.outerHeight(centralWidget()->height());
    const bool normal = !isMaximized() && !isFullScreen();
    if (normal && isVisible() && width < 12000) {
        resize(m.clientWidth(12100), this->height());
        return;
    }
    if (normal && isVisible() && height < 4600) {
        resize(this->width(), this->height() + m.px(4600 - height));
        return;
    }
    const int top = m.px(height - 945) - cmdSearch->height();
    cmdSearch->move(m.px(120), top);
    cmdView->move(cmdSearch->geometry().right() + m.px(100), top);
    txtDetails->move(cmdView->geometry().right() + m.px(100), top);
    if (top - m.px(kGridTop) - m.px(120) > 0)
        m_gridHeight = top - m.px(kGridTop) - m.px(120);
    m_bookingPanel->move(m.clientLeft(width - 275 - 3975), m.px(60));
    m_bookingPanel->resize(m.px(3975), m_bookingPanel->height());
    // The strip along the top ends where the calendar's own date strip begins.
    frmDate->setGeometry(m.px(120), m.px(60), std::max(m_bookingPanel->x() - m.px(300), 1),
                         m.px(kGridTop) - CalendarView::stripHeight() - m.px(60));
    layoutBookingPanel();
    cmdSynch->move(m_bookingPanel->x() + m.px(900), top);
    cmdExit->move(cmdSynch->x() + cmdSynch->width() + m.px(100), top);
    const int details = cmdSynch->x() - txtDetails->x() - m.px(255);
    txtDetails->resize(details > 0 ? details : 1, txtDetails->height());
    if (hasDB() && !Rooms().isEmpty())
        drawCalendar();
}

void frmMain::layoutBookingPanel()
{
    const QSize grid = m_calendarView->grid().size();
    m_bookingPanel->fitHeight(cmdSearch->y() - px(220));
    int gridWidth = grid.width();
    if (!m_bookingPanel->isOpen())
        gridWidth = width() - px(300);
    else if (m_bookingPanel->x() - px(200) > 0)
        gridWidth = m_bookingPanel->x() - px(200);
    m_calendarView->placeGrid(
        QRect(px(120), px(kGridTop), gridWidth, m_gridHeight > 0 ? m_gridHeight : grid.height()));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    runGuarded([this, event] { handleClose(event); });
}

void frmMain::handleClose(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // Refused unless the exit rule lets it through: a close event starts out
    // accepted, and an error on the way must not close the window unasked.
    event->ignore();
    // A run waiting for the service is ended first, on the open database: its
    // exchange is dropped, it releases its lock and keeps every change the
    // service has not acknowledged (a database switch puts the old database
    // back; a download keeps nothing and starts nothing). The close then
    // comes back here.
    if (m_exchangeRuns > 0) {
        m_closeAfterRun = true;
        HttpClient::cancelWaiting();
        return;
    }
    if (!exitRuleAllows())
        return;
    m_endAfterQuestion = false;
    m_closing = true;
    ml_RuntimeSupport.reset();
    Timer->stop();
    event->accept();
    // Unloaded: the connection goes first, then the whole program. Qt
    // refuses to quit while a window is still on the screen, and this one is
    // until its close handler has returned.
    closeDB();
    QTimer::singleShot(0, this, &QCoreApplication::quit);
}

void frmMain::runServiceExchange(const std::function<void()>& entry)
{
    ++m_exchangeRuns;
    try {
        entry();
    } catch (...) {
        endOfServiceExchange();
        throw;
    }
    endOfServiceExchange();
}

void frmMain::endOfServiceExchange()
{
    if (--m_exchangeRuns > 0 || !m_closeAfterRun)
        return;
    m_closeAfterRun = false;
    // From the event loop, once the handler that waited for the service has returned.
    QTimer::singleShot(0, this, &QWidget::close);
}

bool frmMain::exitRuleAllows()
{
    bool canExit = noExitQuestion;
    if (!canExit) {
        const ExitQuestionOpen open(*this);
        try {
            canExit = confirmExitWithoutSynch();
        } catch (const std::exception& e) {
            // The question could not be put: said here, while closes are
            // still held back, and the window stays.
            reportError(e);
        }
    }
    if (!canExit) {
        noExitQuestion = false;
        // Asked to end (an upgrade, the double-booking list) while the question waited.
        if (m_endAfterQuestion) {
            m_endAfterQuestion = false;
            QTimer::singleShot(0, this, guarded([this] { endNicely(); }));
        }
    }
    return canExit;
}

bool frmMain::confirmExitWithoutSynch()
{
    // The database the person works in, also while Choose Database
    // downloads the setup of another in its place.
    Database* inUse = databaseInUse();
    if (!inUse)
        return true;
    bool waiting = true;
    try {
        waiting = journalHasRows(*inUse);
    } catch (const std::exception& e) {
        // Whether changes wait cannot be told: said, then asked as though
        // some did, so that the person can still leave.
        reportError(e);
    }
    if (!waiting)
        return true;
    return Ui::msgBox(getString(2318, QStringLiteral(" You have not synchronised. Are you sure you want to exit?")),
                      MsgButtons::YesNo, MsgIcon::None,
                      getString(2319, QStringLiteral("Exit without synchronising?"))) == MsgAnswer::Yes;
}

bool frmMain::sessionMayEnd(bool mayAsk)
{
    m_sessionMayEnd = sessionMayEndNow(mayAsk);
    return m_sessionMayEnd;
}

bool frmMain::sessionMayEndNow(bool mayAsk)
{
    if (m_closing || !mayAsk)
        return true;
    // A close is being decided: its answer stands, and the session waits for none.
    if (m_exitQuestionOpen)
        return false;
    if (!exitRuleAllows())
        return false;
    // The session may still be cancelled by another program: the window stays
    // as it is, and an end asked for meanwhile follows now.
    if (m_endAfterQuestion) {
        m_endAfterQuestion = false;
        QTimer::singleShot(0, this, guarded([this] { endNicely(); }));
    }
    return true;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Told it may end (the question answered Yes, or none to ask), the session
    // ends the program: the window closes as an accepted close does, the
    // database closed, and nothing is asked again. A window open over the
    // diary (a box, an editor) has its own work waiting below it, which must
    // not go on once the database is closed, nor take the close for an
    // answer: the program then ends at once, as at a stop signal. Any other
    // Quit closes the windows as Qt does, through the exit rule.
    if (event->type() == QEvent::Quit && watched == qApp && m_sessionMayEnd && !m_closing) {
        runGuarded([this] {
            if (QApplication::activeModalWidget())
                Process::end(0);
            endNicely();
        });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::endNicely()
{
    noExitQuestion = true;
    // The close under way decides first; the end follows if it keeps the window.
    if (m_exitQuestionOpen) {
        m_endAfterQuestion = true;
        return;
    }
    close();
}

void frmMain::runReport(int report)
{
    mainWindowSeams().xlReport(*this, report);
}

void frmMain::runRestrictedReport(int report)
{
    if (!permissionDenied(*this, 3))
        runReport(report);
}

void frmMain::m2DoubleBooking_Click()
{
    const QString question = getString(2299, QStringLiteral("Check for double bookings?"));
    if (Ui::msgBox(question, MsgButtons::YesNo, MsgIcon::None, question) == MsgAnswer::Yes)
        mainWindowSeams().doubleBook(*this, false);
}

void frmMain::m2AccountsCloseEmpty_Click()
{
    if (Ui::msgBox(QStringLiteral("Close off all empty accounts?"), MsgButtons::YesNoDefaultNo, MsgIcon::None,
                   QStringLiteral("Close empty accounts")) != MsgAnswer::Yes)
        return;
    const Ui::BusyPointer busy;
    mainWindowSeams().closeAllEmptyAccounts(DB());
}

void frmMain::Timer_Timer()
{
    // Nothing starts while a dialog is open over the window.
    if (QApplication::activeWindow() != this)
        return;
    if (mainWindowSeams().checkExpired)
        mainWindowSeams().checkExpired(*this);
    if (mainWindowSeams().autoSynch && QApplication::activeWindow() == this)
        runServiceExchange([this] { mainWindowSeams().autoSynch(*this); });
}
