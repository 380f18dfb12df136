#pragma once

#include "platform/DbError.h"
#include "platform/FileWrite.h"
#include "records/ClientTran.h"

#include <QList>
#include <QString>

class Database;
class Sheet;
class client;

// What a client still owes or is owed: its unmatched ledger rows, oldest
// first, each invoice given as its item lines, in a new workbook with debit,
// credit and signed columns and their subtotals, opened on the desktop. When
// no program shows the workbook the same statement goes to the clipboard as
// tab-separated text; a workbook that cannot be written is told with its
// cause. Nothing is stored in the database.
class ClientStatement
{
public:
    ClientStatement();

    void initialise(Database& db, qint32 BBClientID);

    // The client's ledger matched again, then its unmatched rows by date and
    // key, an "INV" row replaced by its invoice's items (by item date, then key).
    static QList<ClientTran> loadTransactions(Database& db, qint32 BBClientID);
    // The clipboard form, CR LF after every line.
    static QString statementText(const client& c, const QList<ClientTran>& lines);
    // The workbook form of the lines.
    static void fillSheet(Sheet& sheet, const client& c, const QList<ClientTran>& lines);

    // The folder the workbook is written to (a "statements" folder of the
    // program folder unless changed) and the file of the last statement.
    QString folder;
    const QString& documentPath() const { return m_path; }

private:
    static void addInvoiceItems(Database& db, QList<ClientTran>& lines, QList<DbError::Place>& stored,
                                const ClientTran& invoiceRow);
    bool writeWorkbook(const client& c, const QList<ClientTran>& lines, WriteFailure& failure);
    static void statementToClipboard(const QString& text, const QString& path);

    QString m_path;
};

// The statement button of the account editor and of the client editor.
void showClientStatement(Database& db, qint32 clientID);
