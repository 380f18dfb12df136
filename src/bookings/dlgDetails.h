/*
 * Declares the booking editor's window, whose controls are created and laid out by its own build
 * steps and then filled and read by its controller through friendship. The window exposes only
 * construction, caption refresh and a language signal. Every control is a private pointer that
 * stays null until the constructor's build steps set it.
 */
#pragma once

#include "app/ActivationFocus.h"
#include "app/LanguageSubscription.h"

#include <QDialog>

// Forward declarations suffice because only pointers appear here; the source file includes the
// widget headers.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The booking editor's window: one room (leg) of a booking with the
// booking-wide fields, in four frames, and the editor's buttons below.
class dlgDetails : public QDialog
{
    Q_OBJECT
public:
    explicit dlgDetails(QWidget* parent = nullptr);

    void setCaptions();

signals:
    // After the captions of a new language are in; the editor re-shows its texts.
    void languageChanged();

protected:
    // As the window becomes active (ActivationFocus) the notes take the
    // focus, cursor at the end.
    void changeEvent(QEvent* event) override;

private:
    // The editor's controller fills and reads the controls; nothing else
    // does: others find them by object name.
    friend class ViewBooking;

    // The four frames, each built by one build step and placed by the constructor's grid.
    QGroupBox* frmBookingDetails = nullptr;
    QGroupBox* frmGuestInformation = nullptr;
    QGroupBox* frmAccountInformation = nullptr;
    QGroupBox* frmAdditionalInformation = nullptr;

    // Booking frame: mostly caption and value pairs, where the out* labels and some lbl* labels
    // are captions and the labels built by valueLabel hold values.
    QLabel* outBBBookingID = nullptr;
    QLabel* lblBBBookingID = nullptr;
    QLabel* outBookingID = nullptr;
    QLabel* lblBookingID = nullptr;
    QLabel* outBookingDate = nullptr;
    QLabel* lblBookingDate = nullptr;
    QLabel* outType = nullptr;
    QLabel* lblType = nullptr;
    QLabel* outSource = nullptr;
    QLabel* lblSource = nullptr;
    QToolButton* cmdSources = nullptr;
    QLabel* lblStatus = nullptr;
    QComboBox* cboStatus = nullptr;
    QLabel* lblUntil = nullptr;
    QDateTimeEdit* dpReserved = nullptr;
    QLabel* lblArriving = nullptr;
    QDateEdit* dpFrom = nullptr;
    QLabel* lblLeaving = nullptr;
    QDateEdit* dpTo = nullptr;
    QLabel* lblNoNights = nullptr;
    QLabel* lblRoomName = nullptr;
    QLabel* lblRoom = nullptr;
    QLabel* lblSingleMulti = nullptr;
    QLabel* lblAdultNo = nullptr;
    QLineEdit* txtnoadults = nullptr;
    QLabel* lblChildren = nullptr;
    QLabel* lblChild1 = nullptr;
    QLineEdit* txtchild1 = nullptr;
    QLabel* lblChild2 = nullptr;
    QLineEdit* txtChild2 = nullptr;
    QComboBox* cboRateCode = nullptr;
    QLabel* lblChecked = nullptr;
    QCheckBox* ckCheckedIn = nullptr;
    QCheckBox* ckCheckedOut = nullptr;

    // Guest frame: made-by, guest and second-guest rows, each with view, change and email buttons,
    // with a remove button for the second guest.
    QLabel* outMadeBy = nullptr;
    QLabel* lblMadeBy = nullptr;
    QToolButton* cmdMadeBy = nullptr;
    QToolButton* cmdMadeByChange = nullptr;
    QToolButton* cmdMadeByEmail = nullptr;
    QLabel* outGuest = nullptr;
    QLabel* lblGuest = nullptr;
    QToolButton* cmdGuest1 = nullptr;
    QToolButton* cmdGuest1Change = nullptr;
    QToolButton* cmdGuest1Email = nullptr;
    QLabel* outGuest2 = nullptr;
    QLabel* lblGuest2 = nullptr;
    QToolButton* cmdGuest2 = nullptr;
    QToolButton* cmdGuest2Change = nullptr;
    QToolButton* cmdGuest2Email = nullptr;
    QToolButton* cmdGuest2del = nullptr;
    QLabel* lblReference = nullptr;
    QLineEdit* txtReference = nullptr;
    QPushButton* cmdExtra = nullptr;

    // Account frame: invoicing, totals, deposit and commission.
    QPushButton* cmdGuestAccount = nullptr;
    QLabel* lblDifferentAccount = nullptr;
    QLabel* outInvoiceTo = nullptr;
    QLabel* lblInvoiceTo = nullptr;
    QLabel* outTotal = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* outPayments = nullptr;
    QLabel* lblPayments = nullptr;
    QLabel* lblDeposit = nullptr;
    QLineEdit* txtDeposit = nullptr;
    QPushButton* cmdCalcDeposit = nullptr;
    QLabel* lblAgentComm = nullptr;
    QLineEdit* txtAgentComm = nullptr;
    QLabel* lblPct = nullptr;
    QPushButton* cmdAccount = nullptr;

    QLabel* lblBookingNotes = nullptr;
    QPlainTextEdit* txtNotes = nullptr;

    // Buttons under the frames; cmdViewRooms, cmdDeleteRoom and cmdSplit start hidden.
    QPushButton* cmdChangeRooms = nullptr;
    QPushButton* cmdAddRoom = nullptr;
    QPushButton* cmdViewRooms = nullptr;
    QPushButton* cmdDeleteRoom = nullptr;
    QPushButton* cmdSplit = nullptr;
    QPushButton* cmdViewRates = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdExit = nullptr;

    // Each runs once, in the constructor, before the frames are placed in its grid.
    void buildBookingFrame();
    void buildGuestFrame();
    void buildAccountFrame();
    void buildNotesFrame();

    // Holds the language callback; it is declared after the control pointers, so they are already
    // null when it is built.
    LanguageSubscription ml_RuntimeSupport;
    // Consulted in changeEvent on each activation change.
    ActivationFocus m_activationFocus;
};
