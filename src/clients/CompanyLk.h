#pragma once

#include <QString>
#include <optional>

class Database;
class ViewClient;
class dlgCompanylk;

// The company lookup of the client editor: lists the companies on file (as
// company, phone and first address line of client rows) and hands the one
// picked to the editor. Writes nothing.
class CompanyLk {
public:
    void initialise(Database& db, ViewClient& receiver);

    const QString& Company() const { return m_company; }
    const QString& PhoneNo() const { return m_phoneNo; }
    const QString& Add1() const { return m_add1; }
    const QString& Add2() const { return m_add2; }
    const QString& VatNo() const { return m_vatNo; }
    // Nothing when the company's stored rate sheet cannot be read.
    std::optional<qint32> BBRateSheetID() const { return m_rateSheetID; }

private:
    // Lists the companies starting with the text; the full list for "".
    void searchCompanies(const QString& prefix);
    // Takes the first client row of the company, phone and address of a list
    // row; false (results unchanged) when no row has them.
    bool fetchCompany(int row);
    void ok();
    void setupGrid();

    Database* m_db = nullptr;
    ViewClient* m_receiver = nullptr;
    dlgCompanylk* m_window = nullptr;
    QString m_company;
    QString m_phoneNo;
    QString m_add1;
    QString m_add2;
    QString m_vatNo;
    std::optional<qint32> m_rateSheetID;
};
