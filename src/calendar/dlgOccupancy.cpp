/*
 * Builds the occupancy calculator. A criteria box holds a multi-select room list, start and end
 * date pickers and two calculate buttons. Below it is a grid of captions beside framed read-outs
 * for beds, nights, sold and occupancy percent, with up and down arrows by the beds figure, and a
 * progress bar beside Exit at the bottom. Only layout and texts live here, and no signals are
 * connected. setCaptions replaces the English captions with the current language's, and the
 * language subscription reruns it after each language change.
 */
#include "calendar/dlgOccupancy.h"

#include "app/DatePickers.h"
#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Makes one read-out: a sunken panel with no text, its contents right-aligned and vertically
// centred, at least 80 pixels wide so the figures stack in an even column.
QLabel* figure(QWidget* parent, const char* name)
{
    auto* l = named(new QLabel(parent), name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(80);
    return l;
}

} // namespace

dlgOccupancy::dlgOccupancy(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgOccupancy"));
    setWindowTitle(QStringLiteral("Occupancy Calculator"));
    frmSelectCriteria = named(new QGroupBox(QStringLiteral("Select criteria"), this), "frmSelectCriteria");
    lstRooms = named(new QListWidget(frmSelectCriteria), "lstRooms");
    // Each click toggles one room in or out of the selection without holding Ctrl, so several
    // rooms can be chosen.
    lstRooms->setSelectionMode(QAbstractItemView::MultiSelection);
    lblStartEnd = named(new QLabel(QStringLiteral("Start/End:"), frmSelectCriteria), "lblStartEnd");
    dpStart = datePicker(frmSelectCriteria, "dpStart");
    dpEnd = datePicker(frmSelectCriteria, "dpEnd");
    cmdCalc = named(new QPushButton(QStringLiteral("Calculate by  Beds"), frmSelectCriteria), "cmdCalc");
    cmdCalc2 = named(new QPushButton(QStringLiteral("Calculate by Rooms"), frmSelectCriteria), "cmdCalc2");
    cmdExit = named(new QPushButton(QStringLiteral("&Exit"), this), "cmdExit");
    // None is auto-default and none is made default, so Enter presses none of them.
    for (QPushButton* b : {cmdCalc, cmdCalc2, cmdExit})
        b->setAutoDefault(false);

    lblUnits = named(new QLabel(QStringLiteral("Beds:"), this), "lblUnits");
    lblBeds = figure(this, "lblBeds");
    udBeds = named(new QWidget(this), "udBeds");
    udBedsUp = named(new QToolButton(udBeds), "udBedsUp");
    udBedsUp->setArrowType(Qt::UpArrow);
    udBedsDown = named(new QToolButton(udBeds), "udBedsDown");
    udBedsDown->setArrowType(Qt::DownArrow);
    // Stacked with no margin or spacing, the two 18 by 12 buttons make a block 18 wide and 24
    // high.
    for (QToolButton* b : {udBedsUp, udBedsDown})
        b->setFixedSize(18, 12);
    auto* arrows = new QVBoxLayout(udBeds);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(udBedsUp);
    arrows->addWidget(udBedsDown);
    outNights = named(new QLabel(QStringLiteral("Nights:"), this), "outNights");
    lblNights = figure(this, "lblNights");
    outsold = named(new QLabel(QStringLiteral("Sold:"), this), "outsold");
    lblSold = figure(this, "lblSold");
    lblOccupancyPct = named(new QLabel(QStringLiteral("Occ. %"), this), "lblOccupancyPct");
    lblPct = figure(this, "lblPct");
    pbOccupancy = named(new QProgressBar(this), "pbOccupancy");
    // Runs from 0 to 100 and starts empty; its own percent text is hidden.
    pbOccupancy->setRange(0, 100);
    pbOccupancy->setValue(0);
    pbOccupancy->setTextVisible(false);

    auto* dates = new QHBoxLayout;
    dates->addWidget(lblStartEnd);
    // Equal stretch gives the start and end pickers equal shares of the row beyond the caption.
    dates->addWidget(dpStart, 1);
    dates->addWidget(dpEnd, 1);
    auto* calc = new QHBoxLayout;
    calc->addWidget(cmdCalc);
    calc->addWidget(cmdCalc2);
    auto* criteria = new QVBoxLayout(frmSelectCriteria);
    // The room list takes all spare height inside the criteria box.
    criteria->addWidget(lstRooms, 1);
    criteria->addLayout(dates);
    criteria->addLayout(calc);

    auto* figures = new QGridLayout;
    figures->addWidget(lblUnits, 0, 0);
    figures->addWidget(lblBeds, 0, 1);
    figures->addWidget(udBeds, 0, 2, Qt::AlignLeft);
    figures->addWidget(outNights, 1, 0);
    figures->addWidget(lblNights, 1, 1);
    figures->addWidget(outsold, 2, 0);
    figures->addWidget(lblSold, 2, 1);
    figures->addWidget(lblOccupancyPct, 3, 0);
    figures->addWidget(lblPct, 3, 1);
    // Spare width goes to the empty column 3, so the captions, read-outs and arrows keep their
    // natural widths instead of spreading.
    figures->setColumnStretch(3, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(pbOccupancy, 1);
    bottom->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    // Only the criteria box grows with the dialog; the figures and the bottom row keep their
    // height.
    layout->addWidget(frmSelectCriteria, 1);
    layout->addLayout(figures);
    layout->addLayout(bottom);
    // Sets the opening size only; the layout still decides the minimum.
    resize(420, 460);
    setCaptions();
}

void dlgOccupancy::setCaptions()
{
    localiseDatePickers(this);
    applyString(1527, QStringLiteral("Occupancy Calculator"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1528, QStringLiteral("Select criteria"), [this](const QString& t) { frmSelectCriteria->setTitle(t); });
    applyString(1534, QStringLiteral("Start/End:"), [this](const QString& t) { lblStartEnd->setText(t); });
    applyString(1529, QStringLiteral("Calculate by  Beds"), [this](const QString& t) { cmdCalc->setText(t); });
    applyString(1530, QStringLiteral("Calculate by Rooms"), [this](const QString& t) { cmdCalc2->setText(t); });
    // Id 1330 is also the main window's Exit caption, so both buttons get the same text.
    applyString(1330, QStringLiteral("&Exit"), [this](const QString& t) { cmdExit->setText(t); });
    applyString(1535, QStringLiteral("Beds:"), [this](const QString& t) { lblUnits->setText(t); });
    applyString(2272, QStringLiteral("Nights:"), [this](const QString& t) { outNights->setText(t); });
    applyString(1532, QStringLiteral("Nights:"), [this](const QString& t) { lblNights->setText(t); });
    applyString(1531, QStringLiteral("Sold:"), [this](const QString& t) { outsold->setText(t); });
    applyString(1533, QStringLiteral("Occ. %"), [this](const QString& t) { lblOccupancyPct->setText(t); });
}
