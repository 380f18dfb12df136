#pragma once

#include "app/LanguageSubscription.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

// The language dialog: asks for the language at the first start and from the
// main window's menu, and switches silently to the configured one otherwise.
class frmLanguageSelect : public QDialog
{
    Q_OBJECT
public:
    explicit frmLanguageSelect(QWidget* parent = nullptr);

    // Shows the dialog modally, then stores the current language in the
    // configuration whether or not OK was pressed. Both callers pass true;
    // the flag changes nothing.
    void ShowDialog(bool startUp);
    // Switches to the language id in text without showing anything or
    // writing the configuration; an id that is not offered gives English.
    void LanguageINI(const QString& languageId);

private:
    void ml_RuntimeSupport_LanguageChanged(int languageId, const QString& language);
    void setCaptions();
    void fillLanguageList();
    void OkButton_Click();

    QListWidget* LanguageList = nullptr;
    QCheckBox* chkShowOnStartup = nullptr;
    QPushButton* OkButton = nullptr;

    // The check box as last confirmed with OK; nothing reads it yet.
    bool m_showOnStartup = false;
    LanguageSubscription ml_RuntimeSupport;
};
