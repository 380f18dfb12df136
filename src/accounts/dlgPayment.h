#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One payment received; logic in PaymentForm.
class dlgPayment : public QDialog
{
    Q_OBJECT
public:
    explicit dlgPayment(QWidget* parent = nullptr);
    void setCaptions();

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class PaymentForm;

    QGroupBox* frmPaymentDetails = nullptr;
    QLabel* lblPaymentDate = nullptr;
    QDateEdit* dpPaymentDate = nullptr;
    QLabel* lblType = nullptr;
    QComboBox* cboType = nullptr;
    QLabel* lblReference = nullptr;
    QLineEdit* txtReference = nullptr;
    QLabel* lblAmount = nullptr;
    QLineEdit* txtAmount = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
