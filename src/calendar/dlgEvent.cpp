/*
 * Builds the event editor: a titled box holding a one-line description and From and To date
 * pickers, with Delete Event on the left and OK and Cancel on the right below it. The constructor
 * creates the controls in English and lays them out; setCaptions then puts in the current
 * language's texts, and the language subscription reruns it after changeLanguage on each language
 * change. No signals are connected here.
 */
#include "calendar/dlgEvent.h"

#include "app/DatePickers.h"
#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgEvent::dlgEvent(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgEvent"));
    setWindowTitle(QStringLiteral("Event"));
    frmDate = named(new QGroupBox(QStringLiteral("Event details"), this), "frmDate");
    lblEvent = named(new QLabel(QStringLiteral("Event:"), frmDate), "lblEvent");
    txtEvent = named(new QLineEdit(frmDate), "txtEvent");
    txtEvent->setMinimumWidth(320);
    lblFrom = named(new QLabel(QStringLiteral("From Date:"), frmDate), "lblFrom");
    dpFrom = datePicker(frmDate, "dpFrom");
    // These two tips stay in English in every language.
    dpFrom->setToolTip(QStringLiteral("From when does this event start?"));
    lblTo = named(new QLabel(QStringLiteral("To Date:"), frmDate), "lblTo");
    dpTo = datePicker(frmDate, "dpTo");
    dpTo->setToolTip(QStringLiteral("When does this event end?"));
    cmdOK = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    cmdDelete = named(new QPushButton(QStringLiteral("&Delete Event"), this), "cmdDelete");
    // With no button auto-default and none made default, Enter in the description field presses
    // none of the three.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdDelete->setAutoDefault(false);

    // Row 0: the description spans columns 1 to 3. Row 1: the From label and picker sit in columns
    // 0 and 1, and the To label sits right-aligned in column 2 against its picker in column 3.
    auto* grid = new QGridLayout(frmDate);
    grid->addWidget(lblEvent, 0, 0);
    grid->addWidget(txtEvent, 0, 1, 1, 3);
    grid->addWidget(lblFrom, 1, 0);
    grid->addWidget(dpFrom, 1, 1);
    grid->addWidget(lblTo, 1, 2, Qt::AlignRight);
    grid->addWidget(dpTo, 1, 3);
    // Equal stretch on the two picker columns splits spare width between them, while the label
    // columns keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDelete);
    // Pushes Delete Event to the left edge, apart from OK and Cancel.
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmDate);
    layout->addLayout(buttons);
    // Called last, because every lambda in setCaptions dereferences a control, so all of them must
    // exist first.
    setCaptions();
}

void dlgEvent::setCaptions()
{
    localiseDatePickers(this);
    applyString(1624, QStringLiteral("Event"), [this](const QString& t) { setWindowTitle(t); });
    applyString(2273, QStringLiteral("Event details"), [this](const QString& t) { frmDate->setTitle(t); });
    applyString(1630, QStringLiteral("Event:"), [this](const QString& t) { lblEvent->setText(t); });
    applyString(1627, QStringLiteral("Enter a description of this event"),
                [this](const QString& t) { txtEvent->setToolTip(t); });
    applyString(1629, QStringLiteral("From Date:"), [this](const QString& t) { lblFrom->setText(t); });
    applyString(1628, QStringLiteral("To Date:"), [this](const QString& t) { lblTo->setText(t); });
    applyString(1368, QStringLiteral("&OK"), [this](const QString& t) { cmdOK->setText(t); });
    applyString(1369, QStringLiteral("&Cancel"), [this](const QString& t) { cmdCancel->setText(t); });
    applyString(1625, QStringLiteral("&Delete Event"), [this](const QString& t) { cmdDelete->setText(t); });
}
