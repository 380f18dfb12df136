#pragma once

#include "app/ActivationFocus.h"
#include "app/LanguageSubscription.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

// The client editor window; its logic is in ViewClient.
class dlgClient : public QDialog {
    Q_OBJECT
public:
    explicit dlgClient(QWidget* parent = nullptr);

    // Captions in the current language. The title comes from titleText when
    // the editor gave one (it names the client), else the designed one.
    void localise();
    std::function<QString()> titleText;

    // Columns of gdExtra (counted from 0 here): key (hidden), type, value.
    static constexpr int ExtraKey = 0;
    static constexpr int ExtraType = 1;
    static constexpr int ExtraValue = 2;
    // The extra-field types in drop-down order, and a code's text.
    static QStringList extraTypeCodes();
    static QString extraTypeName(const QString& code);

signals:
    // The window has become active and its own focus is due (ActivationFocus).
    void activated();

protected:
    bool event(QEvent* e) override;

private:
    // The controller fills and reads the controls; nothing else does:
    // others find them by object name.
    friend class ViewClient;

    QGroupBox* frmClientDetails = nullptr;
    QGroupBox* frmPersonalInfo = nullptr;
    QLabel* lblClientType = nullptr;
    QComboBox* cboClientType = nullptr;
    QLabel* lblTitle = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLabel* lblFirstName = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLabel* lblSurname = nullptr;
    QLineEdit* txtSurname = nullptr;
    QLabel* lblCompany = nullptr;
    QLineEdit* txtCompany = nullptr;
    QToolButton* cmdCompanyLk = nullptr;
    QLabel* lblPhone = nullptr;
    QLineEdit* txtPhone = nullptr;
    QLabel* lblEmail = nullptr;
    QLineEdit* txtEmail = nullptr;
    QToolButton* cmdEmail = nullptr;
    QLabel* outCreated = nullptr;
    QLabel* lblDateCreated = nullptr;
    QLabel* outCreatedOn = nullptr;
    QLabel* lblCreatedOn = nullptr;

    QTabWidget* tbClient = nullptr;
    QFrame* frmVAT = nullptr;
    QLabel* lblVATNo = nullptr;
    QLineEdit* txtVATNo = nullptr;
    QLabel* lblAddress = nullptr;
    QLineEdit* txtAdd1 = nullptr;
    QLineEdit* txtAdd2 = nullptr;
    QFrame* frmExtra = nullptr;
    QTableWidget* gdExtra = nullptr;
    QPushButton* cmdFieldAdd = nullptr;
    QPushButton* cmdFieldDelete = nullptr;
    QFrame* frmAdditional = nullptr;
    QLabel* lblRateSheet = nullptr;
    QComboBox* cboRateSheet = nullptr;
    QLabel* lblNotes = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QFrame* frmAccounts = nullptr;
    QTableWidget* gdAccounts = nullptr;
    QFrame* frmClientTran = nullptr;
    QTableWidget* gdClientTran = nullptr;
    QPushButton* cmdAddClientTran = nullptr;
    QLabel* lblBalanceOnAC = nullptr;
    QLabel* lblAccountBalance = nullptr;

    QPushButton* cmdStatement = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    QWidget* buildDetails();
    void buildTabs();

    LanguageSubscription ml_RuntimeSupport;
    ActivationFocus m_activationFocus;
};
