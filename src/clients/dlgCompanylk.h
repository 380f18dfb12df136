#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The company lookup window; its logic is in CompanyLk.
class dlgCompanylk : public QDialog {
    Q_OBJECT
public:
    explicit dlgCompanylk(QWidget* parent = nullptr);

    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class CompanyLk;

    QLabel* lblCompanySearch = nullptr;
    QLineEdit* txtCompanySearch = nullptr;
    QLabel* lblClickOptionsNarr = nullptr;
    QTableWidget* gdCompany = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
