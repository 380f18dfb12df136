#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The nightly-rates window of a booking: rooms by nights; its logic is in viewRates.
class dlgRates : public QDialog {
    Q_OBJECT
public:
    explicit dlgRates(QWidget* parent = nullptr);

    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class viewRates;

    QTableWidget* gdRates = nullptr;
    QGroupBox* frmRatesApplied = nullptr;
    QLabel* lblRateSheetInUse = nullptr;
    QComboBox* cboRateSheet = nullptr;
    QLabel* lblCurrency = nullptr;
    QLineEdit* txtExchangeRate = nullptr;
    QLabel* outBookingTotal = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* cmdCopyRight = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
