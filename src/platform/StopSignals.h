#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT (the desktop logging out or shutting down, a
// service manager stopping the program, the terminal it ran in going or its
// Ctrl+C) reach the event loop as stopRequested instead of ending the process
// where it stands, with its database file half closed. One lives at a time;
// while it lives, the three signals are its own.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

signals:
    void stopRequested(int signal);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};
