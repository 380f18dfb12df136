#pragma once

#include <QDialog>

// A window that shows work under way (a synchronisation, an upgrade). While
// busy, Escape and the close box do nothing: the work must be allowed to
// finish what it started, and the window is the person's only sign of it.
class BusyDialog : public QDialog {
    Q_OBJECT
public:
    explicit BusyDialog(QWidget* parent = nullptr) : QDialog(parent) {}

    void setBusy(bool busy) { m_busy = busy; }
    bool busy() const { return m_busy; }
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_busy = false;
};
