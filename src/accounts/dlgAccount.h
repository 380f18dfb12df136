#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// The account editor window; its logic is in AccountForm.
class dlgAccount : public QDialog
{
    Q_OBJECT
public:
    explicit dlgAccount(QWidget* parent = nullptr);

    // Captions from the string table, each kept when its text is empty.
    void setCaptions();

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class AccountForm;

    QGroupBox* frmAccountItems = nullptr;
    QTableWidget* gdItems = nullptr;
    QGroupBox* frmTotals = nullptr;
    QLabel* lblAccommodationTotal = nullptr;
    QLabel* lblExtrasTotal = nullptr;
    QLabel* lblPaymentsTotal = nullptr;
    QLabel* lblBalance = nullptr;
    QLabel* lblAccommodation = nullptr;
    QLabel* lblExtras = nullptr;
    QLabel* lblPayments = nullptr;
    QLabel* outBalance = nullptr;
    QGroupBox* frmBillingInformation = nullptr;
    QLabel* lblInvoiceTo = nullptr;
    QLabel* outInvoiceTo = nullptr;
    QToolButton* cmdInvoiceTo = nullptr;
    QToolButton* cmdInvoiceToChange = nullptr;
    QLabel* lblProformaNo = nullptr;
    QLineEdit* txtProformaNo = nullptr;
    QPushButton* cmdProforma = nullptr;
    QToolButton* cmdProformaOpen = nullptr;
    QLabel* lblInvoiceNo = nullptr;
    QLineEdit* txtInvoiceNo = nullptr;
    QPushButton* cmdInvoice = nullptr;
    QToolButton* cmdInvoiceOpen = nullptr;
    QLabel* lblReference = nullptr;
    QLineEdit* txtReference = nullptr;
    QPushButton* cmdSaveReference = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdOpenClose = nullptr;
    QPushButton* cmdPayments = nullptr;
    QPushButton* cmdStatement = nullptr;
    QPushButton* cmdCreditCard = nullptr;
    QPushButton* cmdExit = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
