#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The day-note editor window; its logic is in CalendarEvent.
class dlgEvent : public QDialog
{
    Q_OBJECT
public:
    explicit dlgEvent(QWidget* parent = nullptr);

    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class CalendarEvent;

    QGroupBox* frmDate = nullptr;
    QLabel* lblEvent = nullptr;
    QLineEdit* txtEvent = nullptr;
    QLabel* lblFrom = nullptr;
    QDateEdit* dpFrom = nullptr;
    QLabel* lblTo = nullptr;
    QDateEdit* dpTo = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDelete = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
