#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class AppContext;
class Database;
class dlgInvoiceView;

// The stored items of an invoice: rows of the six cells the viewer shows, and
// the total of the unrounded line amounts. A cell that could not be read is
// empty (records/ListCells); its row is among those not read in full, and the
// total is nothing when a line's amount could not be worked out so.
struct InvoiceItemsView {
    QList<QStringList> rows;  // id, date, description, qty, price, total
    QList<qsizetype> notReadInFull;
    std::optional<double> total = 0.0;
};

InvoiceItemsView invoiceItemsView(Database& db, qint32 invoiceNo);

// A quantity as the viewer shows it: one decimal, a half going to the even digit.
QString invoiceQtyText(double qty);

// The items of a stored invoice with their total, read-only.
class InvoiceView {
public:
    void initialise(AppContext& owner, qint32 invoiceNo);
};

// The credit note of a ledger row, written afresh as a workbook on the
// account of the invoice it reverses.
class CreditNoteView {
public:
    void initialise(AppContext& owner, qint32 creditNoteNo);

    // The transient account the document is made for: invoiced to the ledger
    // row's client, numbered with the credit note, keyed with the reversed
    // invoice's account. False, after a message, when the ledger row, the
    // credit note or its invoice is missing.
    static bool creditNoteAccount(Database& db, qint32 creditNoteNo, class Account& account);
};
