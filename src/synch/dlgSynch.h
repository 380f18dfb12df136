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

    // The progress line; show also paints it at once, as the run keeps the
    // event loop waiting between its steps.
    void setProgress(const QString& text);
    void showProgress(const QString& text);
    // The transfer object of the run's requests, kept for the window's life.
    HttpClient& transfer() const { return *Inet; }

private:
    QPushButton* cmdProgress = nullptr;
    QLabel* lblProgress = nullptr;
    HttpClient* Inet = nullptr;

    void onProgress();

    Synch* m_synch = nullptr;
    bool m_finished = false;
    LanguageSubscription ml_RuntimeSupport;
};
