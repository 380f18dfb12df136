#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The criteria window of the reports: a period From/To (or one date) and, for
// the calendar printout, its orientation. Its logic is in XLReport.
class dlgXLQuery : public QDialog {
    Q_OBJECT
public:
    explicit dlgXLQuery(QWidget* parent = nullptr);

    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class XLReport;

    QGroupBox* frmXL = nullptr;
    QLabel* lblSelectDatesNeededNarr = nullptr;
    QLabel* lblFrom = nullptr;
    QDateEdit* dpFrom = nullptr;
    QLabel* lblTo = nullptr;
    QDateEdit* dpTo = nullptr;
    QRadioButton* opPortrait = nullptr;
    QRadioButton* opLandscape = nullptr;
    QPushButton* cmdRun = nullptr;
    QPushButton* cmdCancel = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
