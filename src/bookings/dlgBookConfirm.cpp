/*
 * Builds the confirm-booking window: a client search panel above a details box, then OK and
 * Cancel. The details box holds arrival and leaving lines, a hint and a single-selection rooms
 * grid. Captions come from setCaptions, at construction and on each language change, after which
 * languageChanged is emitted. event passes window activation and deactivation to m_activationFocus
 * and emits activated when it reports them due; the event always goes on to QDialog.
 */
#include "bookings/dlgBookConfirm.h"

#include "app/MlStringModule.h"
#include "app/TypedCell.h"
#include "app/WidgetHelpers.h"
#include "clients/ucClientSearch.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

dlgBookConfirm::dlgBookConfirm(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
          emit languageChanged();
      })
{
    setObjectName(QStringLiteral("dlgBookConfirm"));
    frmSearch = named(new QGroupBox(this), "frmSearch");
    // The search panel is not given an object name here, unlike the other controls.
    ucSearch = new ucClientSearch(frmSearch);
    auto* searchLayout = new QVBoxLayout(frmSearch);
    searchLayout->addWidget(ucSearch);

    frmConfirmBookingDetails = named(new QGroupBox(this), "frmConfirmBookingDetails");
    outArriving = named(new QLabel(frmConfirmBookingDetails), "outArriving");
    lblIn = named(new QLabel(frmConfirmBookingDetails), "lblIn");
    outLeaving = named(new QLabel(frmConfirmBookingDetails), "outLeaving");
    lblOut = named(new QLabel(frmConfirmBookingDetails), "lblOut");
    lblClickToChangeNarr = named(new QLabel(frmConfirmBookingDetails), "lblClickToChangeNarr");
    lblClickToChangeNarr->setWordWrap(true);
    gdRooms = named(new QTableWidget(frmConfirmBookingDetails), "gdRooms");
    gdRooms->verticalHeader()->hide();
    // With sorting off and the headers not clickable, rows stay in the order they were filled, so
    // a row index keeps meaning the same room.
    gdRooms->setSortingEnabled(false);
    gdRooms->horizontalHeader()->setSectionsClickable(false);
    gdRooms->setSelectionMode(QAbstractItemView::SingleSelection);
    gdRooms->setMinimumHeight(120);
    // The bold font starts from lblIn's own font, so it keeps the window's family and size.
    QFont bold = lblIn->font();
    bold.setBold(true);
    lblIn->setFont(bold);
    lblOut->setFont(bold);

    auto* dates = new QGridLayout;
    dates->addWidget(outArriving, 0, 0);
    dates->addWidget(lblIn, 0, 1);
    dates->addWidget(outLeaving, 1, 0);
    dates->addWidget(lblOut, 1, 1);
    dates->setColumnStretch(2, 1);
    auto* details = new QVBoxLayout(frmConfirmBookingDetails);
    details->addLayout(dates);
    details->addWidget(lblClickToChangeNarr);
    details->addWidget(gdRooms, 1);

    cmdOK = named(new QPushButton(this), "cmdOK");
    // As the default button, OK is pressed by Enter unless a focused control takes the key itself.
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(this), "cmdCancel");
    // Cancel, and closing the window, throw a count being typed away unread.
    TypedCell::leavesTypingBehind(cmdCancel);
    TypedCell::leavesTypingBehind(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    // Stretch factors 3 and 2 give the search panel three fifths of any spare height and the
    // details two fifths.
    layout->addWidget(frmSearch, 3);
    layout->addWidget(frmConfirmBookingDetails, 2);
    layout->addLayout(buttons);
    resize(640, 640);
    setCaptions();
}

void dlgBookConfirm::setCaptions()
{
    applyString(1367, QStringLiteral("Confirm Booking"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1369, QStringLiteral("&Cancel"), [this](const QString& t) { cmdCancel->setText(t); });
    applyString(1368, QStringLiteral("&OK"), [this](const QString& t) { cmdOK->setText(t); });
    applyString(1370, QStringLiteral("Confirm Booking Details"),
                [this](const QString& t) { frmConfirmBookingDetails->setTitle(t); });
    applyString(1371,
                QStringLiteral("Click on the cells if you want to make a change to the rate or the number of "
                               "adults/children."),
                [this](const QString& t) { lblClickToChangeNarr->setText(t); });
    // Both labels of the arriving row receive the same caption, and the leaving row below does the
    // same.
    applyString(1373, QStringLiteral("Arriving:"), [this](const QString& t) {
        lblIn->setText(t);
        outArriving->setText(t);
    });
    applyString(1372, QStringLiteral("Leaving:"), [this](const QString& t) {
        lblOut->setText(t);
        outLeaving->setText(t);
    });
    applyString(1524, QStringLiteral("Client Search"), [this](const QString& t) { frmSearch->setTitle(t); });
}

bool dlgBookConfirm::event(QEvent* e)
{
    // Only activation and deactivation are passed on, and the flag says which of the two it was;
    // activated is emitted only when m_activationFocus reports it due.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate)
        && m_activationFocus.due(e->type() == QEvent::WindowActivate))
        emit activated();
    return QDialog::event(e);
}
