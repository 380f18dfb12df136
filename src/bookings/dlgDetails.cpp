/*
 * Builds the booking editor's window from four framed groups laid out in a grid, with two rows of
 * action buttons and a caption table that is re-applied on every language change. The window also
 * moves focus into the notes when it is activated. Each build step creates its frame's controls as
 * children of that frame, names them and places them in the frame's own layout; the constructor
 * then places the frames themselves. In these frames the out* labels, along with a few lbl* ones,
 * carry captions, while the labels made by valueLabel carry values the mouse can select.
 */
#include "bookings/dlgDetails.h"

#include "app/DatePickers.h"
#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace
{

// Value labels let the mouse select their text, so shown values such as ids can be copied.
QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = named(new QLabel(parent), name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Tool buttons for the small per-row actions, with short fixed text such as ... or @ and a
// tooltip; turning autoRaise off keeps their button frame drawn at all times, not only under the
// mouse.
QToolButton* smallButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(false);
    return b;
}

// Guest-count boxes are at most 44 pixels wide with centred text, room for a short number.
QLineEdit* countBox(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setMaximumWidth(44);
    e->setAlignment(Qt::AlignCenter);
    return e;
}

// Shared tooltip texts for the guest rows. setCaptions later replaces some of them, under ids 1398
// and 1402, but only for the buttons its table lists; the rest keep these English texts.
const QString kViewClient = QStringLiteral("View client");
const QString kChangeClient = QStringLiteral("Change or add new client");
const QString kCopyEmail = QStringLiteral("Click here to copy Email. Then, click Paste in your new email.");

} // namespace

dlgDetails::dlgDetails(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
          emit languageChanged();
      })
{
    setObjectName(QStringLiteral("dlgDetails"));
    // Each frame is built before the buttons and the grid below, because the grid places the frame
    // pointers these calls set.
    buildBookingFrame();
    buildGuestFrame();
    buildAccountFrame();
    buildNotesFrame();

    cmdChangeRooms = named(new QPushButton(this), "cmdChangeRooms");
    cmdAddRoom = named(new QPushButton(this), "cmdAddRoom");
    cmdViewRooms = named(new QPushButton(this), "cmdViewRooms");
    cmdDeleteRoom = named(new QPushButton(this), "cmdDeleteRoom");
    cmdSplit = named(new QPushButton(this), "cmdSplit");
    cmdViewRates = named(new QPushButton(this), "cmdViewRates");
    cmdSave = named(new QPushButton(this), "cmdSave");
    cmdPrint = named(new QPushButton(this), "cmdPrint");
    cmdDelete = named(new QPushButton(this), "cmdDelete");
    cmdExit = named(new QPushButton(this), "cmdExit");
    // These three take their places in the room-button row while hidden, so showing one later
    // needs no change to the layout.
    cmdViewRooms->hide();
    cmdDeleteRoom->hide();
    cmdSplit->hide();

    auto* roomButtons = new QHBoxLayout;
    for (QPushButton* b : {cmdChangeRooms, cmdAddRoom, cmdViewRooms, cmdDeleteRoom, cmdSplit})
        roomButtons->addWidget(b);
    roomButtons->addStretch();
    auto* mainButtons = new QHBoxLayout;
    for (QPushButton* b : {cmdViewRates, cmdSave, cmdPrint, cmdDelete})
        mainButtons->addWidget(b);
    mainButtons->addStretch();
    mainButtons->addWidget(cmdExit);

    auto* frames = new QGridLayout;
    // The booking frame spans rows 0 and 1 of the left column, beside the guest and account frames
    // stacked on the right. The notes span both columns beneath, and the two columns share extra
    // width evenly.
    frames->addWidget(frmBookingDetails, 0, 0, 2, 1);
    frames->addWidget(frmGuestInformation, 0, 1);
    frames->addWidget(frmAccountInformation, 1, 1);
    frames->addWidget(frmAdditionalInformation, 2, 0, 1, 2);
    frames->setColumnStretch(0, 1);
    frames->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames, 1);
    layout->addLayout(roomButtons);
    layout->addLayout(mainButtons);
    // The captions go in before sizing, so the size hint reflects the real texts.
    setCaptions();
    // The window is never smaller than 900 by 600: a hint of 1000 by 550 gives 1000 by 600.
    resize(sizeHint().expandedTo(QSize(900, 600)));
}

void dlgDetails::buildBookingFrame()
{
    frmBookingDetails = named(new QGroupBox(this), "frmBookingDetails");
    QWidget* f = frmBookingDetails;
    outBBBookingID = named(new QLabel(f), "outBBBookingID");
    lblBBBookingID = valueLabel(f, "lblBBBookingID");
    outBookingID = named(new QLabel(f), "outBookingID");
    lblBookingID = valueLabel(f, "lblBookingID");
    outBookingDate = named(new QLabel(f), "outBookingDate");
    lblBookingDate = valueLabel(f, "lblBookingDate");
    outType = named(new QLabel(f), "outType");
    lblType = valueLabel(f, "lblType");
    outSource = named(new QLabel(f), "outSource");
    lblSource = valueLabel(f, "lblSource");
    cmdSources = smallButton(f, "cmdSources", QStringLiteral("..."), QStringLiteral("Search for source"));
    lblStatus = named(new QLabel(f), "lblStatus");
    cboStatus = named(new QComboBox(f), "cboStatus");
    lblUntil = named(new QLabel(f), "lblUntil");
    dpReserved = named(new QDateTimeEdit(f), "dpReserved");
    dpReserved->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    // It holds a wall-clock reading as stored, so every time of every day can be shown.
    dpReserved->setTimeSpec(Qt::UTC);
    dpReserved->setCalendarPopup(true);
    lblArriving = named(new QLabel(f), "lblArriving");
    dpFrom = named(new QDateEdit(f), "dpFrom");
    dpFrom->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dpFrom->setCalendarPopup(true);
    lblLeaving = named(new QLabel(f), "lblLeaving");
    dpTo = named(new QDateEdit(f), "dpTo");
    dpTo->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dpTo->setCalendarPopup(true);
    lblNoNights = valueLabel(f, "lblNoNights");
    lblRoomName = named(new QLabel(f), "lblRoomName");
    lblRoom = valueLabel(f, "lblRoom");
    lblSingleMulti = valueLabel(f, "lblSingleMulti");
    lblAdultNo = named(new QLabel(f), "lblAdultNo");
    txtnoadults = countBox(f, "txtnoadults");
    limitTyping(txtnoadults, 2);
    lblChildren = named(new QLabel(f), "lblChildren");
    txtchild1 = countBox(f, "txtchild1");
    lblChild1 = named(new QLabel(f), "lblChild1");
    txtChild2 = countBox(f, "txtChild2");
    lblChild2 = named(new QLabel(f), "lblChild2");
    cboRateCode = named(new QComboBox(f), "cboRateCode");
    // The combo box sizes to 24 characters rather than to its longest rate name, so long names do
    // not widen the frame.
    cboRateCode->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboRateCode->setMinimumContentsLength(24);
    lblChecked = named(new QLabel(f), "lblChecked");
    ckCheckedIn = named(new QCheckBox(f), "ckCheckedIn");
    ckCheckedOut = named(new QCheckBox(f), "ckCheckedOut");

    auto* g = new QGridLayout(f);
    int r = 0;
    // Places a caption in column 0 and its value in column 1 of the current row, then moves to the
    // next row. An extra widget shares the value's cell, with the value taking the spare width.
    auto pair = [&](QLabel* caption, QWidget* value, QWidget* extra = nullptr) {
        g->addWidget(caption, r, 0);
        if (extra) {
            auto* h = new QHBoxLayout;
            h->addWidget(value, 1);
            h->addWidget(extra);
            g->addLayout(h, r, 1);
        } else {
            g->addWidget(value, r, 1);
        }
        ++r;
    };
    // The rows run 0 to 8 for these pairs, 9 for the night count, 10 and 11 for the room and its
    // single/multi note, 12 for adults, 13 for children, 14 for the rate code and 15 for the
    // checked state.
    pair(outBBBookingID, lblBBBookingID);
    pair(outBookingID, lblBookingID);
    pair(outBookingDate, lblBookingDate);
    pair(outType, lblType);
    pair(outSource, lblSource, cmdSources);
    pair(lblStatus, cboStatus);
    pair(lblUntil, dpReserved);
    pair(lblArriving, dpFrom);
    pair(lblLeaving, dpTo);
    // The night count and the single/multi note sit in column 1 under their neighbours' values,
    // with no caption.
    g->addWidget(lblNoNights, r++, 1);
    pair(lblRoomName, lblRoom);
    g->addWidget(lblSingleMulti, r++, 1);
    pair(lblAdultNo, txtnoadults);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(txtchild1);
        h->addWidget(lblChild1);
        h->addSpacing(12);
        h->addWidget(txtChild2);
        h->addWidget(lblChild2);
        h->addStretch();
        g->addWidget(lblChildren, r, 0);
        g->addLayout(h, r++, 1);
    }
    g->addWidget(cboRateCode, r++, 0, 1, 2);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(ckCheckedIn);
        h->addWidget(ckCheckedOut);
        h->addStretch();
        g->addWidget(lblChecked, r, 0);
        g->addLayout(h, r++, 1);
    }
    // The empty row after the last one takes any extra height, keeping the rows packed at the top.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
}

void dlgDetails::buildGuestFrame()
{
    frmGuestInformation = named(new QGroupBox(this), "frmGuestInformation");
    QWidget* f = frmGuestInformation;
    outMadeBy = named(new QLabel(f), "outMadeBy");
    lblMadeBy = valueLabel(f, "lblMadeBy");
    cmdMadeBy = smallButton(f, "cmdMadeBy", QStringLiteral("..."), kViewClient);
    cmdMadeByChange = smallButton(f, "cmdMadeByChange", QStringLiteral("+"), kChangeClient);
    cmdMadeByEmail = smallButton(f, "cmdMadeByEmail", QStringLiteral("@"), kCopyEmail);
    outGuest = named(new QLabel(f), "outGuest");
    lblGuest = valueLabel(f, "lblGuest");
    cmdGuest1 = smallButton(f, "cmdGuest1", QStringLiteral("..."), kViewClient);
    cmdGuest1Change = smallButton(f, "cmdGuest1Change", QStringLiteral("+"), kChangeClient);
    cmdGuest1Email = smallButton(f, "cmdGuest1Email", QStringLiteral("@"), kCopyEmail);
    outGuest2 = named(new QLabel(f), "outGuest2");
    lblGuest2 = valueLabel(f, "lblGuest2");
    cmdGuest2 = smallButton(f, "cmdGuest2", QStringLiteral("..."), kChangeClient);
    cmdGuest2Change = smallButton(f, "cmdGuest2Change", QStringLiteral("+"), kChangeClient);
    cmdGuest2Email = smallButton(f, "cmdGuest2Email", QStringLiteral("@"), kCopyEmail);
    cmdGuest2del = smallButton(f, "cmdGuest2del", QStringLiteral("x"),
                               QStringLiteral("Remove the 2nd Guest name from this booking"));
    lblReference = named(new QLabel(f), "lblReference");
    txtReference = named(new QLineEdit(f), "txtReference");
    cmdExtra = named(new QPushButton(QStringLiteral("+ Extras"), f), "cmdExtra");
    cmdExtra->setToolTip(QStringLiteral("Add extra"));

    auto* g = new QGridLayout(f);
    // Row r gets its caption, its value, then buttons from column 2 rightwards; the second guest's
    // four buttons make row 2 the only one that reaches column 5.
    auto row = [&](int r, QLabel* caption, QLabel* value, std::initializer_list<QToolButton*> buttons) {
        g->addWidget(caption, r, 0);
        g->addWidget(value, r, 1);
        int c = 2;
        for (QToolButton* b : buttons)
            g->addWidget(b, r, c++);
    };
    row(0, outMadeBy, lblMadeBy, {cmdMadeBy, cmdMadeByChange, cmdMadeByEmail});
    row(1, outGuest, lblGuest, {cmdGuest1, cmdGuest1Change, cmdGuest1Email});
    row(2, outGuest2, lblGuest2, {cmdGuest2, cmdGuest2Change, cmdGuest2Email, cmdGuest2del});
    g->addWidget(lblReference, 3, 0);
    g->addWidget(txtReference, 3, 1);
    // Left alignment keeps the Extras button at its own width instead of filling the value column.
    g->addWidget(cmdExtra, 4, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    // Row 5 is empty and absorbs extra height.
    g->setRowStretch(5, 1);
}

void dlgDetails::buildAccountFrame()
{
    frmAccountInformation = named(new QGroupBox(this), "frmAccountInformation");
    QWidget* f = frmAccountInformation;
    // Texts given here in this frame keep their English wording through language changes; the
    // caption table covers only outTotal, outPayments, lblAgentComm and cmdAccount's tooltip.
    cmdGuestAccount = named(new QPushButton(QStringLiteral("Room account"), f), "cmdGuestAccount");
    cmdGuestAccount->setToolTip(QStringLiteral("View invoice account"));
    lblDifferentAccount = named(new QLabel(QStringLiteral("This account is different from the booking account."), f),
                                "lblDifferentAccount");
    lblDifferentAccount->setWordWrap(true);
    // Dark red text sets the different-account notice apart from the values.
    lblDifferentAccount->setStyleSheet(QStringLiteral("color: rgb(140, 0, 0);"));
    outInvoiceTo = named(new QLabel(QStringLiteral("Invoice To:"), f), "outInvoiceTo");
    lblInvoiceTo = valueLabel(f, "lblInvoiceTo");
    outTotal = named(new QLabel(f), "outTotal");
    lblTotal = valueLabel(f, "lblTotal");
    outPayments = named(new QLabel(f), "outPayments");
    lblPayments = valueLabel(f, "lblPayments");
    lblDeposit = named(new QLabel(QStringLiteral("Deposit:"), f), "lblDeposit");
    txtDeposit = named(new QLineEdit(f), "txtDeposit");
    txtDeposit->setMaximumWidth(90);
    cmdCalcDeposit = named(new QPushButton(QStringLiteral("Calc Deposit"), f), "cmdCalcDeposit");
    cmdCalcDeposit->setToolTip(QStringLiteral("Recalculate the deposit amount."));
    lblAgentComm = named(new QLabel(f), "lblAgentComm");
    txtAgentComm = named(new QLineEdit(f), "txtAgentComm");
    txtAgentComm->setMaximumWidth(90);
    lblPct = named(new QLabel(QStringLiteral("%"), f), "lblPct");
    cmdAccount = named(new QPushButton(QStringLiteral("Account"), f), "cmdAccount");

    auto* g = new QGridLayout(f);
    g->addWidget(outInvoiceTo, 0, 0);
    // The invoice-to value spans columns 1 and 2, since no button shares its row.
    g->addWidget(lblInvoiceTo, 0, 1, 1, 2);
    g->addWidget(outTotal, 1, 0);
    g->addWidget(lblTotal, 1, 1);
    g->addWidget(outPayments, 2, 0);
    g->addWidget(lblPayments, 2, 1);
    // The Account button spans rows 1 and 2 of column 2, aligned to the top, beside the total and
    // the payments.
    g->addWidget(cmdAccount, 1, 2, 2, 1, Qt::AlignTop);
    g->addWidget(lblDeposit, 3, 0);
    g->addWidget(txtDeposit, 3, 1);
    g->addWidget(cmdCalcDeposit, 3, 2);
    g->addWidget(lblAgentComm, 4, 0);
    g->addWidget(txtAgentComm, 4, 1);
    g->addWidget(lblPct, 4, 2, Qt::AlignLeft);
    g->addWidget(cmdGuestAccount, 5, 0);
    g->addWidget(lblDifferentAccount, 5, 1, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(6, 1);
}

void dlgDetails::buildNotesFrame()
{
    frmAdditionalInformation = named(new QGroupBox(this), "frmAdditionalInformation");
    QWidget* f = frmAdditionalInformation;
    lblBookingNotes = named(new QLabel(f), "lblBookingNotes");
    txtNotes = named(new QPlainTextEdit(f), "txtNotes");
    // The notes box is capped at 80 pixels high, so it never grows past that with the window.
    txtNotes->setMaximumHeight(80);
    auto* g = new QVBoxLayout(f);
    g->addWidget(lblBookingNotes);
    g->addWidget(txtNotes);
}

void dlgDetails::setCaptions()
{
    // The date pickers are handed to localiseDatePickers before the captions, both at build time
    // and after each language change.
    localiseDatePickers(this);
    struct Caption {
        int id;
        const char* english;
        std::function<void(const QString&)> apply;
    };
    // These are setter factories: text fits any widget with setText (labels, buttons, check
    // boxes), title fits group boxes, and tip sets tooltips.
    auto text = [](auto* w) { return [w](const QString& t) { w->setText(t); }; };
    auto title = [](QGroupBox* w) { return [w](const QString& t) { w->setTitle(t); }; };
    auto tip = [](QWidget* w) { return [w](const QString& t) { w->setToolTip(t); }; };
    // Each entry gives an id, its English default and the setter that receives the text. An id may
    // repeat when two widgets share a text, as 1398 does for both email buttons' tooltips.
    const Caption captions[] = {
        {1374, "Booking Details", [this](const QString& t) { setWindowTitle(t); }},
        {1407, "Booking Information", title(frmBookingDetails)},
        {1397, "Guest Information", title(frmGuestInformation)},
        {1377, "Account Information", title(frmAccountInformation)},
        {1427, "Additional Information", title(frmAdditionalInformation)},
        {2259, "Booking ID:", text(outBBBookingID)},
        {1434, "QVID:", text(outBookingID)},
        {2260, "Entered:", text(outBookingDate)},
        {1435, "Entry Type:", text(outType)},
        {1432, "Source", text(outSource)},
        {1420, "Status:", text(lblStatus)},
        {1421, "Until:", text(lblUntil)},
        {1373, "Arriving:", text(lblArriving)},
        {1372, "Leaving:", text(lblLeaving)},
        {1414, "Room:", text(lblRoomName)},
        {1419, "Adults:", text(lblAdultNo)},
        {1422, "Children:", text(lblChildren)},
        {1423, "0-11", text(lblChild1)},
        {1424, "12-17", text(lblChild2)},
        {1403, "Checked", text(lblChecked)},
        {1401, "In ", text(ckCheckedIn)},
        {1400, "Out", text(ckCheckedOut)},
        {1415, "Made by:", text(outMadeBy)},
        {1398, "Click here to copy Email. Then, click Paste in your new email.", tip(cmdMadeByEmail)},
        {2266, "Guest:", text(outGuest)},
        {1404, "2nd Guest:", text(outGuest2)},
        {1402, "Change or add new client", tip(cmdGuest2)},
        {1398, "Click here to copy Email. Then, click Paste in your new email.", tip(cmdGuest2Email)},
        {1399, "Remove the 2nd Guest name from this booking", tip(cmdGuest2del)},
        {1429, "Ref:", text(lblReference)},
        {1428, "Enter your reference or voucher number", tip(txtReference)},
        {1393, "Accom Total:", text(outTotal)},
        {1300, "Payments: ", text(outPayments)},
        {1431, "Commission:", text(lblAgentComm)},
        {1383, "View Invoice/Payment details for this booking.", tip(cmdAccount)},
        {1412, "Booking Notes:", text(lblBookingNotes)},
        {1410, "Change &Room", text(cmdChangeRooms)},
        {1411, "Change the rooms for this booking.", tip(cmdChangeRooms)},
        {1408, "Add Room", text(cmdAddRoom)},
        {1409, "View all rooms", text(cmdViewRooms)},
        {1376, "Cancel &Room", text(cmdDeleteRoom)},
        {1375, "Split &Booking", text(cmdSplit)},
        {1386, "&View Rates", text(cmdViewRates)},
        {1387, "View the rates quoted for this booking.", tip(cmdViewRates)},
        {1438, "&Save Changes", text(cmdSave)},
        {1439, "Save changes", tip(cmdSave)},
        {1395, "&Print", text(cmdPrint)},
        {1396, "Copy booking data to WordPad", tip(cmdPrint)},
        {1425, "&Cancel Booking", text(cmdDelete)},
        {1426, "Delete this booking entirely", tip(cmdDelete)},
        {1330, "&Exit", text(cmdExit)},
        {1440, "Exit and return to main screen.", tip(cmdExit)},
    };
    for (const Caption& c : captions)
        applyString(c.id, QLatin1String(c.english), c.apply);
}

void dlgDetails::changeEvent(QEvent* event)
{
    // The base handler runs first for every change event.
    QDialog::changeEvent(event);
    // due is asked on every activation change, before the null check, with whether the window is
    // now active; only a true answer from it, with the notes box present, moves the focus.
    if (event->type() == QEvent::ActivationChange && m_activationFocus.due(isActiveWindow()) && txtNotes) {
        txtNotes->setFocus();
        // The cursor goes to the end, so typing adds to the existing notes.
        txtNotes->moveCursor(QTextCursor::End);
    }
}
