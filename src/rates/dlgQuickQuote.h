#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The quick-quote window; its logic is in QuickQuote.
class dlgQuickQuote : public QDialog {
    Q_OBJECT
public:
    explicit dlgQuickQuote(QWidget* parent = nullptr);

    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class QuickQuote;

    QGroupBox* frmBookingInformation = nullptr;
    QLabel* lblArrive = nullptr;
    QDateEdit* dpFrom = nullptr;
    QLabel* lblLeaving = nullptr;
    QDateEdit* dpTo = nullptr;
    QLabel* outNights = nullptr;
    QLabel* lblNights = nullptr;
    QLabel* lblAdults = nullptr;
    QLineEdit* txtnoadults = nullptr;
    QLabel* lblChildren = nullptr;
    QLabel* lblChild1 = nullptr;
    QLineEdit* txtchild1 = nullptr;
    QLabel* lblChild2 = nullptr;
    QLineEdit* txtChild2 = nullptr;
    QLabel* lblRateSheetInUse = nullptr;
    QComboBox* cboRateSheet = nullptr;
    QPlainTextEdit* txtRates = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdExit = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
