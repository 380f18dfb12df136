#pragma once

#include <QString>

class AppContext;

// The Templates menu and the two folder entries of the File menu: the
// establishment's document templates opened for editing in the desktop's
// office program, the invoice and program folders in its file manager.

// The template folder (TemplateDir, else the program folder) and the template
// of kind: "I" invoice, "P" pro forma, "C" credit note (workbooks); for the
// letters "R" registration, anything else confirmation. The database number
// n > 0 goes before the extension.
QString templateFolder();
QString excelTemplatePath(int dbNumber, const QString& kind);
QString wordTemplatePath(int dbNumber, const QString& kind);

// Opens the template itself (not a copy), or says why it cannot.
void openExcelTemplate(AppContext& main, const QString& kind);
void openWordTemplate(AppContext& main, const QString& kind);

// InvoiceDir (InvoiceDir<n> for database n > 0); nothing happens while it is not set.
void openInvoiceFolder(AppContext& main);
void openProgramFolder();
