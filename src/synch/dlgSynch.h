#pragma once

#include "app/LanguageSubscription.h"
#include "synch/BusyDialog.h"

class HttpClient;
class QLabel;
class QPushButton;
class Synch;

// The synchronisation progress window: one button that starts the run and
// then closes the window, and a label with the run's progress. It also holds
// the transfer object the run's requests go through.
class dlgSynch : public BusyDialog {
    Q_OBJECT
public:
    explicit dlgSynch(QWidget* parent = nullptr);
    ~dlgSynch() override;

    // The run that the first press of cmdProgress starts.
    void setSynch(Synch* synch) { m_synch = synch; }
    void setCaptions();
    // True once the run has been started (the button reads "Exit").
    bool finished() const { return m_finished; }

    QPushButton* cmdProgress = nullptr;
    QLabel* lblProgress = nullptr;
    HttpClient* Inet = nullptr;

private:
    void onProgress();

    Synch* m_synch = nullptr;
    bool m_finished = false;
    LanguageSubscription ml_RuntimeSupport;
};
