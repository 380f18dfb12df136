#pragma once

#include <QString>

// Every file name the program gives or expects, in one place: letter case
// matters on this platform and several procedures must agree on each name.
namespace FileNames {

inline const QString configFile = QStringLiteral("qvconfig.ini");
inline const QString configSection = QStringLiteral("Param");
inline const QString defaultDatabase = QStringLiteral("QVbase.db");
inline const QString databaseExtension = QStringLiteral(".db");
inline const QString backupFolder = QStringLiteral("qvbackup");
inline const QString invoiceFolder = QStringLiteral("invoices");

// Document templates; the database number n > 0 is added before the extension.
inline const QString proformaTemplate = QStringLiteral("proforma");
inline const QString invoiceTemplate = QStringLiteral("invoice");
inline const QString creditNoteTemplate = QStringLiteral("creditnote");
inline const QString registrationTemplate = QStringLiteral("Registration");
inline const QString confirmationTemplate = QStringLiteral("Confirmation");
inline const QString workbookExtension = QStringLiteral(".xlsx");
inline const QString letterExtension = QStringLiteral(".docx");

// "proforma" + "2" + ".xlsx" for database 2; no number for database 0.
inline QString numbered(const QString& base, int dbNumber, const QString& extension)
{
    return base + (dbNumber > 0 ? QString::number(dbNumber) : QString()) + extension;
}

// The remote-support program, fetched from the service with its detached
// signature (the same name and signatureExtension) and kept in the program folder.
inline const QString remoteSupportProgram = QStringLiteral("teamviewer.exe");
inline const QString remoteSupportDownload = QStringLiteral("/download/TeamViewer.exe");
inline const QString signatureExtension = QStringLiteral(".sig");

} // namespace FileNames
