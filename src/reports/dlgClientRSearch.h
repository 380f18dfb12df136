#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The criteria window of the client report: a client type and, optionally,
// one extra field with a value. Its logic is in the client report.
class dlgClientRSearch : public QDialog {
    Q_OBJECT
public:
    explicit dlgClientRSearch(QWidget* parent = nullptr);

    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ClientReportCriteria;

    QGroupBox* frmReportSearchCriteria = nullptr;
    QLabel* lblReportSearchCriteriaNarr = nullptr;
    QLabel* lblClientType = nullptr;
    QComboBox* cboClientType = nullptr;
    QLabel* lblSearchExtraNarr = nullptr;
    QLabel* lblFieldType = nullptr;
    QComboBox* cboFieldType = nullptr;
    QLabel* lblValue = nullptr;
    QComboBox* cboValue = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
