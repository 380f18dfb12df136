#pragma once

#include <QDialog>
#include <functional>

// A window that shows work under way (a synchronisation, an upgrade). While
// busy, Escape and the close box do nothing: the work must be allowed to
// finish what it started, and the window is the person's only sign of it.
// Work that may be given up (a download waiting for the service) says how
// with setStopOnClose: while it is set, a close asked for stops that work,
// which then ends and lets the window close.
class BusyDialog : public QDialog {
    Q_OBJECT
public:
    explicit BusyDialog(QWidget* parent = nullptr) : QDialog(parent) {}

    void setBusy(bool busy) { m_busy = busy; }
    bool busy() const { return m_busy; }
    // Empty: a close while busy does nothing again.
    void setStopOnClose(std::function<void()> stop) { m_stop = std::move(stop); }
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void stopWork();

    bool m_busy = false;
    std::function<void()> m_stop;
};
