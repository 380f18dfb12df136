#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The booking search window: the search boxes, the result list and the
// buttons that open a booking or move the calendar to it.
class dlgSearch : public QDialog {
    Q_OBJECT
public:
    explicit dlgSearch(QWidget* parent = nullptr);

    void setCaptions();

signals:
    void languageChanged();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class Search;

    QGroupBox* frmSearchBookingInstructions = nullptr;
    QLabel* lblSearchBookingInstructionNarr = nullptr;
    QLabel* lblDoubleClickToViewNarr = nullptr;
    QLabel* lblFirstName = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLabel* lblSurname = nullptr;
    QLineEdit* txtSurname = nullptr;
    QLabel* lblPhoneNo = nullptr;
    QLineEdit* txtPhoneNo = nullptr;
    QLabel* lblEmail = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLabel* lblCompany = nullptr;
    QLineEdit* txtCompany = nullptr;
    QLabel* lblStatus = nullptr;
    QComboBox* cboStatus = nullptr;
    QLabel* lblGuestRef = nullptr;
    QLineEdit* txtReference = nullptr;
    QLabel* lblInvoiceNo = nullptr;
    QLineEdit* txtInvoiceNo = nullptr;
    QLabel* lblProformaNo = nullptr;
    QLineEdit* txtProformaNo = nullptr;
    QLabel* lblBBBookingID = nullptr;
    QLineEdit* txtBBBookingID = nullptr;
    QLabel* lblQVID = nullptr;
    QLineEdit* txtQVID = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdMove = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTableWidget* gdBookings = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
