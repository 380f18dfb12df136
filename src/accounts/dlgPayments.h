#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The payments of an account; logic in Payments.
class dlgPayments : public QDialog
{
    Q_OBJECT
public:
    explicit dlgPayments(QWidget* parent = nullptr);
    void setCaptions();

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class Payments;

    QGroupBox* frmPaymentsReceived = nullptr;
    QTableWidget* gdPayment = nullptr;
    QLabel* lblTotalPayments = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* cmdAddPayment = nullptr;
    QPushButton* cmdExit = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
