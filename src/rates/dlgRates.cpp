/*
 * Builds the rates window: a grid of rooms by nights, a group showing the rate sheet in use with a
 * currency label and an exchange-rate box, a total line and the buttons. The friend class
 * viewRates fills and reads these controls, and each control carries an object name. Captions are
 * set once the layout is built, and again whenever the language subscription fires. Every caption
 * therefore comes from setCaptions rather than from the texts given at construction.
 */
#include "rates/dlgRates.h"

#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "app/TypedCell.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Night cells are edited in a box that takes only what an amount is made of.
class AmountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only a line edit gets the key filter and select-on-focus; any other editor the base
        // delegate makes is returned as it is.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            NumericKeyFilter::install(box);
            SelectAllOnFocus::install(box);
        }
        return editor;
    }
};

} // namespace

dlgRates::dlgRates(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgRates"));
    gdRates = new QTableWidget(this);
    gdRates->setObjectName(QStringLiteral("gdRates"));
    // Rows must stay where they were filled: viewRates reads a row's position back as its room and
    // a column's as its night.
    gdRates->setSortingEnabled(false);
    gdRates->verticalHeader()->hide();
    // The header only names the columns; a click on it must not select or sort.
    gdRates->horizontalHeader()->setSectionsClickable(false);
    gdRates->setSelectionMode(QAbstractItemView::SingleSelection);
    gdRates->setMinimumSize(560, 180);
    // Parented to the grid, so the grid owns and deletes the delegate.
    gdRates->setItemDelegate(new AmountDelegate(gdRates));

    frmRatesApplied = new QGroupBox(QStringLiteral("Rates applied"), this);
    frmRatesApplied->setObjectName(QStringLiteral("frmRatesApplied"));
    lblRateSheetInUse = new QLabel(QStringLiteral("Rate Sheet in use:"), frmRatesApplied);
    lblRateSheetInUse->setObjectName(QStringLiteral("lblRateSheetInUse"));
    cboRateSheet = new QComboBox(frmRatesApplied);
    cboRateSheet->setObjectName(QStringLiteral("cboRateSheet"));
    cboRateSheet->setMinimumContentsLength(12);
    lblCurrency = new QLabel(frmRatesApplied);
    lblCurrency->setObjectName(QStringLiteral("lblCurrency"));
    // The currency label and exchange-rate box stay hidden unless viewRates finds the booking can
    // use a rate sheet in another currency.
    lblCurrency->hide();
    txtExchangeRate = new QLineEdit(frmRatesApplied);
    txtExchangeRate->setObjectName(QStringLiteral("txtExchangeRate"));
    txtExchangeRate->setMaximumWidth(90);
    txtExchangeRate->hide();
    // The exchange rate is typed like an amount, with the same key filter the night cells use.
    NumericKeyFilter::install(txtExchangeRate);
    SelectAllOnFocus::install(txtExchangeRate);

    outBookingTotal = new QLabel(QStringLiteral("Booking Total:"), this);
    outBookingTotal->setObjectName(QStringLiteral("outBookingTotal"));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setMinimumWidth(80);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Created without text; setCaptions gives it its caption.
    cmdCopyRight = new QPushButton(this);
    cmdCopyRight->setObjectName(QStringLiteral("cmdCopyRight"));
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh Rates"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter commits a cell edit; it must not close the window.
    for (QPushButton* b : {cmdCopyRight, cmdRefresh, cmdOK, cmdCancel})
        b->setAutoDefault(false);
    // Cancel, and closing the window, throw a night being typed away unread.
    TypedCell::leavesTypingBehind(cmdCancel);
    // Closing the window discards a typed night the same way Cancel does.
    TypedCell::leavesTypingBehind(this);

    auto* sheet = new QHBoxLayout(frmRatesApplied);
    sheet->addWidget(lblRateSheetInUse);
    sheet->addWidget(cboRateSheet);
    sheet->addSpacing(12);
    sheet->addWidget(lblCurrency);
    sheet->addWidget(txtExchangeRate);
    sheet->addStretch();

    auto* total = new QHBoxLayout;
    total->addWidget(cmdCopyRight);
    total->addStretch();
    total->addWidget(outBookingTotal);
    total->addWidget(lblTotal);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRefresh);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gdRates, 1);
    layout->addLayout(total);
    layout->addWidget(frmRatesApplied);
    layout->addLayout(buttons);
    resize(720, 360);
    // Must come after every control exists, since setCaptions uses them all.
    setCaptions();
}

void dlgRates::setCaptions()
{
    // Each call gives a string number, the English text and the setter that takes the result.
    applyString(1444, QStringLiteral("Change rates for this booking"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1369, QStringLiteral("&Cancel"), [this](const QString& t) { cmdCancel->setText(t); });
    applyString(1368, QStringLiteral("&OK"), [this](const QString& t) { cmdOK->setText(t); });
    applyString(1447, QStringLiteral("&Refresh Rates"), [this](const QString& t) { cmdRefresh->setText(t); });
    applyString(1448, QStringLiteral("Re-calculate all the rates"),
                [this](const QString& t) { cmdRefresh->setToolTip(t); });
    applyString(1445, QStringLiteral("Rates applied"), [this](const QString& t) { frmRatesApplied->setTitle(t); });
    applyString(1453, QStringLiteral("Rate Sheet in use:"),
                [this](const QString& t) { lblRateSheetInUse->setText(t); });
    applyString(2261, QStringLiteral("Booking Total:"), [this](const QString& t) { outBookingTotal->setText(t); });
    applyString(1446, QStringLiteral("Enter an exchange rate for this booking."),
                [this](const QString& t) { txtExchangeRate->setToolTip(t); });
    // Not looked up by number: this caption stays in English in every language.
    cmdCopyRight->setText(QStringLiteral("Copy Rates Forward"));
    // At construction the grid has 0 columns, so the Rooms header is skipped. Once viewRates has
    // set the columns, for example 2 plus 3 nights gives 5, a later language change renames column
    // 1.
    if (gdRates->columnCount() > 1) {
        applyString(1985, QStringLiteral("Rooms"), [this](const QString& t) {
            gdRates->setHorizontalHeaderItem(1, new QTableWidgetItem(t));
        });
    }
}
