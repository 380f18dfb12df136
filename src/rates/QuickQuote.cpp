/*
 * Runs the quick-quote dialog. The selected rooms of a request are grouped by room type, each
 * group's applicable rates are priced night by night over the dialog's dates and guest counts, and
 * the quote can be copied together with the stay details and room type descriptions. QuickQuote
 * holds pointers to the context and the dialog only while initialise runs the modal loop. Every
 * handler reads the dialog through m_dlg, which is why they are connected only after the fields
 * are filled.
 */
#include "rates/QuickQuote.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/Preferences.h"
#include "app/SharedLookups.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Clipboard.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "rates/NoGuests.h"
#include "rates/RateCode.h"
#include "rates/RateLists.h"
#include "rates/RatesCalculator.h"
#include "rates/dlgQuickQuote.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <stdexcept>

namespace {

// The number at the start of a count box; one no 16-bit count can hold is
// refused rather than cast.
qint16 count(const QLineEdit* box)
{
    // leadingNumber reads the number at the start of the text. Values outside 0 to 32767 are
    // refused with a translated message instead of being wrapped by the cast, and a fraction such
    // as 2.7 is cut to 2.
    const double n = leadingNumber(box->text());
    if (n < 0 || n >= 32768)
        throw std::invalid_argument(
            getString(65586, QStringLiteral("The number of guests must be a whole number from 0 to 32767."))
                .toStdString());
    return static_cast<qint16>(n);
}

} // namespace

void showQuickQuote(AppContext& main, const QuoteRequest& request)
{
    // The temporary object lives through the whole modal run, because initialise returns only when
    // the dialog closes.
    QuickQuote().initialise(main, request);
}

QuoteRequest quoteRequest(const QDate& arrival, const QString& nightsText, const QAbstractItemView& roomList,
                          int idRole)
{
    QuoteRequest r;
    r.arrival = arrival;
    r.nightsText = nightsText;
    const QAbstractItemModel* model = roomList.model();
    const QItemSelectionModel* selection = roomList.selectionModel();
    if (!model || !selection)
        return r;
    // A list view shows its model column; other views are read from the first.
    const auto* list = qobject_cast<const QListView*>(&roomList);
    const int column = list ? list->modelColumn() : 0;
    // Rows are walked in model order, so the rooms keep the list's order whatever order the user
    // selected them in.
    for (int row = 0; row < model->rowCount(roomList.rootIndex()); ++row) {
        const QModelIndex index = model->index(row, column, roomList.rootIndex());
        if (selection->isSelected(index))
            r.rooms << QuoteRoom{index.data(idRole).toInt(), index.data(Qt::DisplayRole).toString()};
    }
    return r;
}

QString QuickQuote::localCurrencyText()
{
    // The symbol is the part that formatting 0 as currency adds in front of the plain amount;
    // "£0.00" against "0.00" leaves "£". When the currency text does not end with the plain
    // amount, the whole currency text is kept, and only its first character is returned.
    const QString withSymbol = formatCurrencyAmount(0);
    const QString plain = formatAmount(0);
    const QString symbol =
        withSymbol.endsWith(plain) ? withSymbol.left(withSymbol.size() - plain.size()).trimmed() : withSymbol;
    return symbol.left(1);
}

void QuickQuote::initialise(AppContext& main, const QuoteRequest& request)
{
    m_main = &main;
    m_request = request;
    dlgQuickQuote dlg;
    // m_dlg points at this stack dialog and is cleared after the modal loop. The connections take
    // dlg as their context, so they end with it.
    m_dlg = &dlg;

    dlg.dpFrom->setDate(request.arrival);
    // The leaving date is arrival plus the leading number of the nights text, so "3" from a Monday
    // gives Thursday.
    dlg.dpTo->setDate(request.arrival.addDays(static_cast<qint64>(leadingNumber(request.nightsText))));
    dlg.lblNights->setText(request.nightsText);
    applyChildPolicy(main, dlg);
    // Grouping reads rates for the dates just set, so it must come after them and before the first
    // calculation.
    groupRooms();
    fillRateSheetList(main.DB(), *dlg.cboRateSheet, 0);
    dlg.txtnoadults->setText(main.getPreference(PrefCode::DefaultGuests));
    dlg.txtchild1->setText(QStringLiteral("0"));
    dlg.txtChild2->setText(QStringLiteral("0"));
    // The symbol must be set before the first calculation, which writes it into every amount.
    m_currency = localCurrencyText();
    // A quote that cannot be worked out is told, and the window opens all the same.
    if (nights() >= 1)
        runGuarded([this] { calculateQuote(); });

    // Connected once filled: only the user's changes reach the handlers.
    auto showNights = [this] {
        // A date change only updates the nights label; a new quote waits for Refresh or a rate
        // sheet change.
        m_dlg->lblNights->setText(QString::number(m_dlg->dpFrom->date().daysTo(m_dlg->dpTo->date())));
    };
    connectGuarded(dlg.dpFrom, &QDateEdit::dateChanged, &dlg, showNights);
    connectGuarded(dlg.dpTo, &QDateEdit::dateChanged, &dlg, showNights);
    connectGuarded(dlg.cboRateSheet, &QComboBox::currentIndexChanged, &dlg,
                   [this] { rateSheetChanged(); });
    connectGuarded(dlg.cmdRefresh, &QPushButton::clicked, &dlg,
                   [this] { requote(); });
    connectGuarded(dlg.cmdCopy, &QPushButton::clicked, &dlg, [this] { copyQuote(); });
    QObject::connect(dlg.cmdExit, &QPushButton::clicked, &dlg, &QDialog::accept);

    Ui::runModal(dlg);
    m_dlg = nullptr;
}

int QuickQuote::nights() const
{
    // This is the day difference of the two dates, so it is 0 or negative when leaving is not
    // after arrival.
    return static_cast<int>(m_dlg->dpFrom->date().daysTo(m_dlg->dpTo->date()));
}

void QuickQuote::groupRooms()
{
    m_groups.clear();
    for (const QuoteRoom& room : m_request.rooms) {
        const qint32 type = m_main->RoomBBRTID(room.BBRoomID);
        // Rooms whose type key is 0 or less are left out of the quote.
        if (type <= 0)
            continue;
        auto it = std::find_if(m_groups.begin(), m_groups.end(), [type](const Group& g) { return g.BBRTID == type; });
        if (it == m_groups.end()) {
            Group g;
            g.BBRTID = type;
            // Rates are read once per room type, from its first selected room, and notes on
            // unreadable rows gather in m_unread.
            g.rates = getApplicableRates(m_main->DB(), m_dlg->dpFrom->date(), m_dlg->dpTo->date(), room.BBRoomID,
                                         m_unread);
            m_groups.append(g);
            it = m_groups.end() - 1;
        }
        it->rooms << room.BBRoomID;
        it->units << room.text;
    }
}

void QuickQuote::calculateQuote()
{
    NoGuests guests;
    // The counts are read before the hourglass is shown, so a refused count stops the quote before
    // anything changes.
    guests.NoAdults = count(m_dlg->txtnoadults);
    guests.Child1 = count(m_dlg->txtchild1);
    guests.Child2 = count(m_dlg->txtChild2);
    Ui::setHourglass(true);
    // Regrouping re-reads the rates for the dates now in the dialog, which the user may have
    // changed since the last quote.
    groupRooms();

    Database& db = m_main->DB();
    const QDate from = m_dlg->dpFrom->date();
    const QDate to = m_dlg->dpTo->date();
    const qint32 sheet = m_dlg->cboRateSheet->currentData().toInt();
    const int n = nights();
    QString text;
    for (const Group& g : m_groups) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += QString::number(g.rooms.size()) + QStringLiteral(" x ") + m_main->RTName(g.BBRTID)
            + getString(1998, QStringLiteral(" Available")) + QLatin1Char('\n');
        text += getString(1999, QStringLiteral("  Units: ")) + g.units.join(QStringLiteral(" / ")) + QLatin1Char('\n');
        for (const qint32 rate : g.rates) {
            RatesCalculator calc;
            calc.initialise(db, rate, from, to, guests, sheet);
            ExactMoney::Sum nights;
            // DailyRate takes 1-based night numbers, and the sum collects them in ExactMoney::Sum
            // instead of adding doubles.
            for (int night = 1; night <= n; ++night)
                nights += calc.DailyRate(night);
            const double total = nights.value();
            // The nightly average divides by n, which is at least 1 on every path that calculates:
            // initialise checks it and requote refuses fewer nights.
            text += QStringLiteral("\n    ") + rateDescription(db, rate) + QStringLiteral(" = ") + m_currency
                + formatAmount(total) + getString(2000, QStringLiteral("   (Daily ")) + m_currency
                + formatAmount(ExactMoney::ratio(total, 1, n)) + QLatin1Char(')');
        }
    }
    m_dlg->txtRates->setPlainText(text);
    Ui::setHourglass(false);
    // The notes on unreadable rows are told only after the text is shown and the hourglass is off.
    m_unread.tell();
}

void QuickQuote::requote()
{
    if (nights() < 1) {
        Ui::msgBox(getString(1997, QStringLiteral("The leaving date cannot be before the arrival date.")),
                   MsgButtons::OK, MsgIcon::Critical, getString(1705, QStringLiteral("Incorrect dates")));
        return;
    }
    calculateQuote();
}

void QuickQuote::rateSheetChanged()
{
    m_currency = localCurrencyText();
    // Index 0 is RACK, which has no sheet row, so it keeps the local symbol.
    if (m_dlg->cboRateSheet->currentIndex() > 0) {
        // A sheet in the establishment's own currency, or in none, keeps the symbol.
        const QVariant code = m_main->DB().scalar(
            QStringLiteral("select ratesheet.currencycode from ratesheet, bbsetup "
                           "where bbsetup.currencycode <> ratesheet.currencycode and ratesheet.currencycode <> '' "
                           "and bbratesheetid = ?"),
            {m_dlg->cboRateSheet->currentData().toInt()});
        // The query yields a value only for a sheet whose currency is set and differs from the
        // establishment's; that code then stands as the symbol.
        if (!code.isNull())
            m_currency = code.toString();
    }
    // requote is used rather than calculateQuote, so a sheet change with bad dates shows the date
    // message instead of a quote.
    requote();
}

QString QuickQuote::copyText() const
{
    const QLocale names = programLocale();
    const QString dateFormat = QStringLiteral("ddd dd MMMM yyyy");
    const QString crlf = QStringLiteral("\r\n");
    QStringList lines;
    lines << getString(1992, QStringLiteral("Arrival: ")) + names.toString(m_dlg->dpFrom->date(), dateFormat)
          << getString(1918, QStringLiteral("Leaving: ")) + names.toString(m_dlg->dpTo->date(), dateFormat)
          << getString(1993, QStringLiteral("No. Nights: ")) + m_dlg->lblNights->text() << QString()
          << getString(1990, QStringLiteral("Adults: ")) + m_dlg->txtnoadults->text();
    // Child lines are copied only for the boxes that are not hidden.
    if (!m_dlg->txtchild1->isHidden())
        lines << getString(1991, QStringLiteral("Children (")) + m_dlg->lblChild1->text() + QStringLiteral("): ")
                + m_dlg->txtchild1->text();
    if (!m_dlg->txtChild2->isHidden())
        lines << getString(1991, QStringLiteral("Children (")) + m_dlg->lblChild2->text() + QStringLiteral("): ")
                + m_dlg->txtChild2->text();
    // The quote text is built with "\n", and its line breaks become CRLF to match the other copied
    // lines.
    lines << QString() << m_dlg->txtRates->toPlainText().replace(QLatin1Char('\n'), crlf) << QString() << QString()
          << getString(1994, QStringLiteral("Room Type Description(s):-")) << QString();
    QString t = lines.join(crlf) + crlf;
    for (const Group& g : m_groups) {
        t += QStringLiteral("* ") + m_main->RTName(g.BBRTID) + crlf;
        // One description is added per room type, in group order, read from roomtype at the time
        // of copying.
        t += fieldText(m_main->DB().scalar(QStringLiteral("select rtdesc from roomtype where bbrtid = ?"), {g.BBRTID}))
            + crlf;
    }
    return t;
}

void QuickQuote::copyQuote()
{
    Clipboard::setText(copyText());
    Ui::msgBox(getString(1995, QStringLiteral("Now paste your quote to another application.")), MsgButtons::OK,
               MsgIcon::Information, getString(1996, QStringLiteral("Copy/Paste Quote")));
}
