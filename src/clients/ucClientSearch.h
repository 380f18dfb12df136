#pragma once

#include "app/LanguageSubscription.h"

#include <QString>
#include <QWidget>

class Database;
class IClientSearch;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The client-search control: four boxes (first name, surname, company, key)
// and the list of matching active clients, refreshed on every keystroke. It
// reports clicks to its host and holds the chosen client in MadeBy/ShortName.
// Its hosts (the client pickers, the client history, the booking confirmation)
// reach it only through the calls below.
class ucClientSearch : public QWidget {
    Q_OBJECT
public:
    explicit ucClientSearch(QWidget* parent = nullptr);

    // Keeps both (neither owned), switches to double-click mode and empties the list.
    void initialise(Database& db, IClientSearch& host);

    // The typed texts with their first letter upper-cased.
    QString FirstName() const;
    QString Surname() const;
    QString Company() const;

    qint32 MadeBy() const { return m_madeBy; }
    const QString& ShortName() const { return m_shortName; }

    // From now on a single click chooses, and the De-select button follows the choice.
    void singleClick();
    void RefreshGrid();
    void NameFocus();
    // "C" once a company is typed, else "I".
    QString ClientType() const;
    bool hasName() const;

private:
    // Only the control itself fills and reads its boxes and list; others
    // find them by object name.
    QLabel* Label1 = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtSurname = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtCompany = nullptr;
    QLabel* lblBBClientID = nullptr;
    QLineEdit* txtbbclientid = nullptr;
    QGroupBox* frmClientGrid = nullptr;
    QTableWidget* gdClient = nullptr;
    QPushButton* cmdDeselect = nullptr;

    void searchClients();
    void setCaptions();
    void setupGrid();
    void selectionChanged();
    void deselect();
    void takeRow(int row);
    void boxChanged(QLineEdit* box);

    Database* m_db = nullptr;
    IClientSearch* m_host = nullptr;
    qint32 m_madeBy = 0;
    QString m_shortName;
    bool m_singleClick = false;
    LanguageSubscription ml_RuntimeSupport;
};
