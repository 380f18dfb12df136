#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTableWidget;
class ucClientSearch;

// The client history window; its logic is in ClientHistory.
class dlgClientHistory : public QDialog {
    Q_OBJECT
public:
    explicit dlgClientHistory(QWidget* parent = nullptr);

    void setCaptions();

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ClientHistory;

    ucClientSearch* ucSearch = nullptr;  // object name "ucClientSearch"
    QGroupBox* frmSeePreviousBooking = nullptr;
    QTableWidget* gdBookings = nullptr;
    QPushButton* cmdClipboard = nullptr;
    QPushButton* cmdExit = nullptr;

    LanguageSubscription ml_RuntimeSupport;
};
