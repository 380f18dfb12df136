// The weeks around today of the demo diary, made the way the front desk makes
// them: bookings priced by the rate engine, accounts, extras, payments with
// their ledger rows, pro formas, invoices and a credit note under their
// document numbers, cancellations in the cancel log, day notes and audit lines.
#include "DemoDesk.h"

#include "accounts/AccountIssue.h"
#include "accounts/DocumentNumbering.h"
#include "accounts/PaymentLedger.h"
#include "app/AppContext.h"
#include "app/AuditNotes.h"
#include "app/DiaryLib.h"
#include "app/SecurityAudit.h"
#include "bookings/BookingCreation.h"
#include "bookings/CancelLog.h"
#include "calendar/EventData.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"
#include "records/Account.h"
#include "records/Booking.h"
#include "records/Extra.h"
#include "records/Guest.h"
#include "records/Invoice.h"
#include "records/Payment.h"
#include "records/Stock.h"

namespace
{

// The name written as the user on the desk's own lines (bookings, payments and invoices), and the
// name used for the credit note and the cancellations.
const QString kDeskUser = QStringLiteral("Reception");
const QString kManager = QStringLiteral("Manager");
// Five booking sources, chosen from by pick(0, 4).
const char* const kSources[] = {"Telephone", "Walk-in", "E-mail", "Website", "Agent"};

// The keys and dates of one booked stay as book() returns them; each later step (extras, payments,
// documents, status, cancellation) works from these. The account is the booker's open account and
// the deposit is the one the new booking carries.
struct DeskStay {
    qint32 booking = 0;
    qint32 guest = 0;
    qint32 client = 0;
    qint32 account = 0;
    QDate from;
    QDate to;
    double deposit = 0;
};

// Turns one run of dates into stays for each room, drawing every random choice from the shared
// generator, so the same seed gives the same diary. m_creditNoteDone makes the credit note happen
// once, on the first stay found already gone.
class DeskDiary
{
public:
    DeskDiary(AppContext& main, std::mt19937& rng, DemoCounts& counts) : m_main(main), m_rng(rng), m_counts(counts) {}

    void run(const QDate& first, const QDate& last, int rooms, int clients);

private:
    Database& db() { return m_main.DB(); }
    // Both ends are included, so pick(1, 2) gives 1 or 2.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    DeskStay book(const QDate& from, const QDate& to, qint32 room, qint32 client);
    void setStatus(const DeskStay& stay, const QString& status, const QDateTime& reservedUntil = DbDate::zero());
    void checkInOut(const DeskStay& stay, const QString& mark);
    void addExtras(const DeskStay& stay, const QDate& lastDay);
    double pay(const DeskStay& stay, double amount, const QDate& day, const QString& type, const QString& reference);
    void invoice(DeskStay& stay, const QDate& day);
    void proforma(const DeskStay& stay);
    void reinvoiceWithCreditNote(DeskStay& stay, const QDate& day);
    void cancel(const DeskStay& stay, const QString& reason);
    void audit(const QString& user, const AuditEntry& entry);
    void dayNotes();

    AppContext& m_main;
    std::mt19937& m_rng;
    DemoCounts& m_counts;
    bool m_creditNoteDone = false;
};

DeskStay DeskDiary::book(const QDate& from, const QDate& to, qint32 room, qint32 client)
{
    NewBooker booker;
    booker.MadeBy = client;
    NewBookingRoom leg;
    leg.BBRoomID = room;
    // The room type's one rate code: the demo gives each type one meal plan.
    leg.BBRateID = m_main.RoomBBRTID(room);
    leg.NoAdults = qint16(pick(1, 2));
    // One room leg, so the booking has one guest row, which is read back below.
    const CreatedBooking created = createDeskBooking(m_main, from, to, booker, {leg});

    DeskStay stay;
    stay.booking = created.BBBookingID;
    stay.client = client;
    stay.from = from;
    stay.to = to;
    // Taken some days before arrival, never after today.
    Booking b;
    b.fetch(db(), stay.booking);
    // Example: arrival at today+10 with a draw of 5 gives today+5; an arrival at today+3 with a
    // draw of 30 gives today-27; min() caps any later date at today.
    const QDate taken = std::min(from.addDays(-pick(1, 40)), Clock::today());
    b.BookingDate = DbDate::at(taken, QTime(pick(8, 17), pick(0, 59)));
    b.Source = QString::fromLatin1(kSources[pick(0, 4)]);
    // The booking editor gives a booking the booker's open account when it first opens it.
    b.BBAccountID = getOpenAccount(m_main, client);
    b.update(db());
    stay.account = b.BBAccountID;
    stay.deposit = b.Deposit;
    const Recordset g = db().query(QStringLiteral("select bbguestid from guest where bbbookingid = ?"), {stay.booking});
    stay.guest = qint32(g.getInt(QStringLiteral("bbguestid")));
    ++m_counts.bookings;
    // A stay from the 1st to the 4th adds 3 nights.
    m_counts.nights += int(from.daysTo(to));
    return stay;
}

// With no hold given, ReservedUntil is set to DbDate::zero(), so any change of status also clears
// a provisional hold.
void DeskDiary::setStatus(const DeskStay& stay, const QString& status, const QDateTime& reservedUntil)
{
    Booking b;
    b.fetch(db(), stay.booking);
    b.Status = status;
    b.ReservedUntil = reservedUntil;
    b.update(db());
}

void DeskDiary::checkInOut(const DeskStay& stay, const QString& mark)
{
    Guest g;
    g.fetch(db(), stay.guest);
    g.CheckInOut = mark;
    g.update(db());
}

// Adds one to three extras, each an item from stock keys 1 to 3, at the stock price, dated from
// arrival to lastDay inclusive. Example: arrival Monday and lastDay Wednesday give daysTo 2, so
// pick(0, 2) chooses Monday, Tuesday or Wednesday.
void DeskDiary::addExtras(const DeskStay& stay, const QDate& lastDay)
{
    const int count = pick(1, 3);
    for (int i = 0; i < count; ++i) {
        Stock item;
        item.fetch(db(), pick(1, 3));
        Extra e;
        e.BBGuestID = stay.guest;
        e.ExtraDate = DbDate::at(stay.from.addDays(pick(0, int(stay.from.daysTo(lastDay)))));
        e.Qty = pick(1, 2);
        e.Price = item.Price;
        e.BBStockID = item.BBStockID;
        e.BBAccountID = stay.account;
        e.update(db());
        ++m_counts.extras;
    }
}

// Records a payment through the ledger against whom the account invoices, adds an audit line, and
// returns the amount after rounding, which may differ slightly from the amount asked for. The
// entry time is a random minute between 08:00 and 17:59 and the payment date is the day alone.
double DeskDiary::pay(const DeskStay& stay, double amount, const QDate& day, const QString& type,
                      const QString& reference)
{
    Account account;
    account.fetch(db(), stay.account);
    Payment p;
    p.BBAccountID = stay.account;
    p.CreateDate = DbDate::at(day, QTime(pick(8, 17), pick(0, 59)));
    p.CreateUser = kDeskUser;
    p.PaymentDate = DbDate::at(day);
    p.PaymentType = type;
    p.Reference = reference;
    p.Amount = roundAmount(amount);
    PaymentLedger::addPayment(db(), p, account.invoiceTo());
    audit(kDeskUser, AuditNotes::paymentAdded(stay.account));
    ++m_counts.payments;
    return p.Amount;
}

void DeskDiary::invoice(DeskStay& stay, const QDate& day)
{
    Account account;
    account.fetch(db(), stay.account);
    // The invoice is written inside the callback that takes the next "INV" number, so the number
    // and the invoice go in together.
    getDocumentNumber(db(), QStringLiteral("INV"), [&](qint32 n) {
        writeAccountInvoice(db(), account, n, DbDate::at(day, QTime(11, pick(0, 59))), kDeskUser, m_main.isVat(),
                            m_main.getVATCodes(), m_main.getDefaultVATCode());
    });
    ++m_counts.invoices;
}

// Gives the account the next "PRO" number; nothing else changes on it.
void DeskDiary::proforma(const DeskStay& stay)
{
    Account account;
    account.fetch(db(), stay.account);
    getDocumentNumber(db(), QStringLiteral("PRO"), [&](qint32 n) {
        account.ProformaNo = n;
        account.update(db());
    });
}

// An invoice found wrong after it went out: the account is opened again,
// which reverses the invoice with a credit note, and invoiced anew.
void DeskDiary::reinvoiceWithCreditNote(DeskStay& stay, const QDate& day)
{
    // Must follow invoice(): it reads the invoice the account already holds.
    Account account;
    account.fetch(db(), stay.account);
    Invoice issued;
    issued.fetch(db(), account.invoiceNo());
    // The credit note and the reopened account are committed together; the new invoice then takes
    // its own fresh number outside this transaction.
    Transaction t(db());
    writeCreditNote(db(), issued, DbDate::at(day, QTime(15, 0)), kManager);
    account.Status = QStringLiteral("O");
    account.InvoiceNo = 0;
    account.update(db());
    t.commit();
    invoice(stay, day);
    m_creditNoteDone = true;
}

// Writes the manager's audit line with the reason, then copies the booking and then the guest row
// into the cancel log (kinds "B" and "G") before removing each. Each recordset is emptied before
// the row it read is removed.
void DeskDiary::cancel(const DeskStay& stay, const QString& reason)
{
    SecurityAudit a;
    a.UserName = kManager;
    a.Reason = reason;
    a.AuditNote = AuditNotes::bookingCancelled(stay.booking);
    a.addAudit(db());
    Recordset booking = db().query(QStringLiteral("select * from booking where bbbookingid = ?"), {stay.booking});
    CancelLog::deleteRecord(db(), booking, QStringLiteral("B"), kManager);
    booking = Recordset();
    Booking::remove(db(), stay.booking);
    Recordset guest = db().query(QStringLiteral("select * from guest where bbguestid = ?"), {stay.guest});
    CancelLog::deleteRecord(db(), guest, QStringLiteral("G"), kManager);
    guest = Recordset();
    Guest::remove(db(), stay.guest);
    ++m_counts.cancelled;
}

void DeskDiary::audit(const QString& user, const AuditEntry& entry)
{
    SecurityAudit a;
    a.UserName = user;
    a.AuditNote = entry.note;
    a.Reason = entry.detail;
    a.addAudit(db());
}

// Each note covers today+from through today+from+days-1. Example: the wine festival runs from
// today+3 to today+5, and the boiler service falls on today-2 alone.
void DeskDiary::dayNotes()
{
    const QDate today = Clock::today();
    const struct {
        int index, from, days;
        const char* note;
    } notes[] = {{2, 3, 3, "Wine festival"}, {3, -2, 1, "Boiler service"}, {1, 12, 5, "School holidays"},
                 {3, 20, 2, "Conference in town"}};
    for (const auto& n : notes) {
        EventData e;
        e.EventIndex = qint16(n.index);
        e.FromDate = DbDate::at(today.addDays(n.from));
        e.ToDate = DbDate::at(today.addDays(n.from + n.days - 1));
        e.EventNote = QString::fromLatin1(n.note);
        e.update(db());
    }
}

// Fills rooms 1 to rooms one after another, each with back-to-back stays from first up to last
// with gaps of 0 to 2 days. Each stay takes one of three paths, decided by comparing its dates
// with today: gone, in the house or ahead.
void DeskDiary::run(const QDate& first, const QDate& last, int rooms, int clients)
{
    const QDate today = Clock::today();
    // Bookers in turn, so that no two stays share an open account by chance.
    qint32 client = pick(1, clients);
    // Cycles 1..clients: with 5 clients, 5 is followed by 1.
    auto nextClient = [&] { return client = client % clients + 1; };
    int future = 0;
    for (int room = 1; room <= rooms; ++room) {
        QDate day = first.addDays(pick(0, 2));
        while (day < last) {
            // One to five nights, cut short at last.
            const QDate to = std::min(day.addDays(pick(1, 5)), last);
            DeskStay stay = book(day, to, room, nextClient());
            // Departure on or before today: the stay is over.
            if (to <= today) {
                // Gone: charged, invoiced, and paid in full or left owing.
                checkInOut(stay, QStringLiteral("K"));
                if (pick(0, 1) == 1)
                    addExtras(stay, to.addDays(-1));
                invoice(stay, to);
                if (!m_creditNoteDone)
                    reinvoiceWithCreditNote(stay, to);
                // The balance is read after the invoice and any credit note, so the payment
                // settles exactly what the account shows.
                const double owed = Account::getBalanceOnAccount(db(), stay.account);
                if (pick(0, 4) == 0) {
                    // An outstanding account, part paid on arrival or not at all.
                    if (pick(0, 1) == 1)
                        pay(stay, owed / 2, day, QStringLiteral("1"), QStringLiteral("On arrival"));
                    setStatus(stay, QStringLiteral("O"));
                } else {
                    // The payment type is a random one of "0", "1" and "2".
                    pay(stay, owed, to, QString::number(pick(0, 2)), QStringLiteral("Settled on departure"));
                    setStatus(stay, QStringLiteral("S"));
                }
            } else if (day <= today) {
                // In the house: checked in, deposit received, extras running.
                checkInOut(stay, QStringLiteral("I"));
                if (day < today)
                    addExtras(stay, today.addDays(-1));
                if (stay.deposit > 0)
                    pay(stay, stay.deposit, std::min(day.addDays(-1), today), QStringLiteral("0"),
                        QStringLiteral("Deposit EFT"));
                setStatus(stay, QStringLiteral("C"));
                if (pick(0, 2) == 0)
                    proforma(stay);
            } else {
                // Ahead: waiting for the deposit, confirmed with it, paid up
                // front, held provisionally, or cancelled again.
                switch (future++ % 7) {
                case 0:
                case 4:
                    break; // the new booking's own status: waiting for deposit
                case 1:
                case 5:
                    pay(stay, stay.deposit, std::min(day.addDays(-3), today), QStringLiteral("0"),
                        QStringLiteral("Deposit EFT"));
                    setStatus(stay, QStringLiteral("C"));
                    // Tested after the increment: a stay taken at future 5 (now 6) gets a pro
                    // forma, while one taken at future 1 (now 2) does not.
                    if (future % 3 == 0)
                        proforma(stay);
                    break;
                case 2:
                    proforma(stay);
                    pay(stay, Account::getBalanceOnAccount(db(), stay.account), today, QStringLiteral("2"),
                        QStringLiteral("Card in advance"));
                    setStatus(stay, QStringLiteral("S"));
                    break;
                case 3: {
                    // Held until noon the day before arrival: a reminder when that passes.
                    const QDateTime hold = DbDate::at(day.addDays(-1), QTime(12, 0));
                    // A hold already past when the demo is made is moved to four hours from now,
                    // so the reminder falls due later.
                    setStatus(stay, QStringLiteral("P"), hold > Clock::now() ? hold : Clock::now().addSecs(4 * 3600));
                    break;
                }
                case 6:
                    cancel(stay, QStringLiteral("Guest changed plans"));
                    break;
                }
            }
            day = to.addDays(pick(0, 2));
        }
    }
    dayNotes();
    // The context has nobody logged in (a log-in is a dialog); the desk's own lines are Reception's.
    db().execute(QStringLiteral("update audit set username = ? where username = ''"), {kDeskUser});
    // Accounts left without items (the cancelled stays') are closed, as account validation would.
    for (Recordset rs = db().query(QStringLiteral("select bbaccountid from account where status = 'O' order by 1"));
         !rs.eof(); rs.moveNext()) {
        const qint32 key = qint32(rs.getInt(QStringLiteral("bbaccountid")));
        if (Account::getItemCount(db(), key) == 0 && !Account::hasPayments(db(), key)) {
            Account a;
            a.fetch(db(), key);
            a.Status = QStringLiteral("C");
            a.update(db());
        }
    }
    // Counts every account in the database, not only those made here.
    m_counts.accounts = int(db().scalar(QStringLiteral("select count(*) from account")).toInt());
}

} // namespace

void fillDeskWeeks(AppContext& main, std::mt19937& rng, const QDate& first, const QDate& last, int rooms,
                   int clients, DemoCounts& counts)
{
    DeskDiary(main, rng, counts).run(first, last, rooms, clients);
}
