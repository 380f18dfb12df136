#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The extra editor's window; its logic is in ExtraForm. The focus of the
// quantity and price boxes is reported through the signals (the focus going
// to a box's own context menu is no leaving of it).
class dlgExtra : public QDialog {
    Q_OBJECT
public:
    explicit dlgExtra(QWidget* parent = nullptr);

    void setCaptions();

signals:
    void focusIn(QLineEdit* box, Qt::FocusReason reason);
    void focusOut(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Its controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ExtraForm;

    QGroupBox* frmEditExtra = nullptr;
    QLabel* lblDescription = nullptr;
    QComboBox* cboStock = nullptr;
    QLabel* lblDate = nullptr;
    QDateEdit* dpExtraDate = nullptr;
    QLabel* lblQuantity = nullptr;
    QLineEdit* txtQty = nullptr;
    QLabel* lblAmount = nullptr;
    QLineEdit* txtPrice = nullptr;
    QLabel* lblItemPriceHint = nullptr;
    QGroupBox* frmGuestAccount = nullptr;
    QRadioButton* opMainAccount = nullptr;
    QRadioButton* opGuestAccount = nullptr;
    QGroupBox* frmSpecialAccount = nullptr;
    QLabel* lblSpecialAccount = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
