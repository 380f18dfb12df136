#pragma once

#include "app/ActivationFocus.h"
#include "app/LanguageSubscription.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class ucClientSearch;

// The window shared by the client pickers and client maintenance: an
// instruction, Add New, the client-search control and Exit.
class dlgClientSearch : public QDialog {
    Q_OBJECT
public:
    explicit dlgClientSearch(QWidget* parent = nullptr);

    void setCaptions();

signals:
    // The window has become active and its own focus is due (ActivationFocus).
    void activated();

protected:
    bool event(QEvent* e) override;

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ClientSearch;
    friend class ClientDSearch;
    friend class ClientMaintenance;

    QPushButton* cmdExit = nullptr;
    QGroupBox* frmClientSearch = nullptr;
    QPushButton* cmdNew = nullptr;
    QLabel* lblInstructions = nullptr;
    ucClientSearch* ucSearch = nullptr;  // object name "ucClientSearch"

    // The picker that finds existing clients only keeps its own instruction.
    bool existingOnly = false;

    LanguageSubscription ml_RuntimeSupport;
    ActivationFocus m_activationFocus;
};
