/*
 * Reads an invoice's stored items into display rows with a total and shows them in a read-only
 * modal list, and makes a credit note's document through InvoicePrint on an account put together
 * from its ledger row and the invoice it reverses. invoiceItemsView does all the reading and
 * summing; InvoiceView only lays out the rows and tells the unread ones. CreditNoteView first
 * works out the account and, when that fails, stops after a message.
 */
#include "accounts/InvoiceView.h"

#include "accounts/AccountsWindows.h"
#include "accounts/dlgInvoiceView.h"
#include "app/AppContext.h"
#include "app/UnreadRows.h"
#include "app/WidgetHelpers.h"
#include "documents/InvoicePrint.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "records/Account.h"
#include "records/ClientTran.h"
#include "records/CreditNote.h"
#include "records/Invoice.h"
#include "records/ListCells.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

QString invoiceQtyText(double qty)
{
    // Scaled through its shortest decimal form, so 1.25 is an exact tie.
    const double scaled = QString::number(qty * 10, 'g', 15).toDouble();
    const double floorPart = std::floor(scaled);
    double rounded;
    // A tie goes to the even tenth: 1.25 scales to 12.5 and shows 1.2, while 1.35 shows 1.4;
    // anything else rounds normally, so 1.26 shows 1.3.
    if (scaled - floorPart == 0.5)
        rounded = std::fmod(floorPart, 2.0) == 0 ? floorPart : floorPart + 1;
    else
        rounded = std::round(scaled);
    return QString::number(rounded / 10);
}

InvoiceItemsView invoiceItemsView(Database& db, qint32 invoiceNo)
{
    InvoiceItemsView view;
    // Items come in date order, with the item ID breaking ties, so rows with the same date keep a
    // stable order.
    for (Recordset rs = db.query(QStringLiteral("select invoiceitem.bbinvoiceitemid, invoiceitem.itemdate, "
                                                "invoiceitem.description, invoiceitem.qty, invoiceitem.price "
                                                "from invoiceitem join invoice on "
                                                "invoiceitem.bbinvoiceid = invoice.bbinvoiceid where invoice.invoiceno = ? "
                                                "order by invoiceitem.itemdate, invoiceitem.bbinvoiceitemid"),
                                 {invoiceNo});
         !rs.eof(); rs.moveNext()) {
        ListCells cells(rs);
        const std::optional<double> qty = cells.number(QStringLiteral("qty"));
        const std::optional<double> price = cells.number(QStringLiteral("price"));
        const bool priced = qty && price;
        // The line amount is not rounded; the 0 used when the line is unpriced never reaches a
        // cell or the total.
        const double line = priced ? ExactMoney::times(*qty, *price) : 0;
        // The shown price and line amount are rounded to cents, while the total adds up the
        // unrounded line amounts.
        const auto amount = [](double a) { return formatAmount(roundAmount(a)); };
        view.rows.append({QString::number(rs.getInt(QStringLiteral("bbinvoiceitemid"))),
                          cellOf(cells.day(QStringLiteral("itemdate")), listDate),
                          cells.text(QStringLiteral("description")), cellOf(qty, invoiceQtyText),
                          cellOf(price, amount), priced ? amount(line) : QString()});
        if (!cells.readInFull())
            view.notReadInFull << view.rows.size() - 1;
        // Once any line lacks a quantity or price the total is reset, and it stays empty, because
        // later lines only add to a total that is still held.
        if (!priced)
            view.total.reset();
        else if (view.total)
            view.total = ExactMoney::add(*view.total, line);
    }
    return view;
}

void InvoiceView::initialise(AppContext& owner, qint32 invoiceNo)
{
    Database& db = owner.DB();
    dlgInvoiceView window;
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::reject);
    QTableWidget* grid = window.gdInvoice;
    setupListGrid(grid,
                  {QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("QTY"),
                   QStringLiteral("Price"), QStringLiteral("Total")},
                  {0, 1200, 3000, 1000, 1000, 1000});
    UnreadRows unread;
    {
        const SuspendRedraw redraw(grid);
        const InvoiceItemsView view = invoiceItemsView(db, invoiceNo);
        for (const QStringList& row : view.rows) {
            appendListRow(grid, row,
                          {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                           Qt::AlignRight});
            // The grid row just appended has the same index as its view row, which is how
            // notReadInFull is matched to it.
            unread.note(!view.notReadInFull.contains(grid->rowCount() - 1), grid, grid->rowCount() - 1);
        }
        widenToContents(grid);
        grid->setCurrentCell(-1, -1);
        // An empty total shows an empty label.
        window.lblInvoiceTotal->setText(cellOf(view.total, [](double t) { return formatAmount(t); }));
    }
    unread.tell();
    Ui::runModal(window);
}

bool CreditNoteView::creditNoteAccount(Database& db, qint32 creditNoteNo, Account& account)
{
    ClientTran tran;
    // The ledger row is looked up by type "CRN" and the credit note number; its client becomes
    // InvoiceTo below.
    if (!tran.fetchByTranNo(db, QStringLiteral("CRN"), creditNoteNo)) {
        Ui::msgBox(QStringLiteral("Invalid Credit Note No passed to CreditNoteView - ") + QString::number(creditNoteNo),
                   MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Invalid ID"));
        return false;
    }
    // Without its own account the document would list every unallocated
    // payment of every client, so a credit note with no invoice behind it
    // (one typed into the ledger by hand) makes no document.
    CreditNote note;
    Invoice invoice;
    if (!note.fetch(db, creditNoteNo) || !invoice.fetch(db, note.InvoiceNo) || invoice.BBAccountID < 1) {
        Ui::msgBox(QStringLiteral("Error fetching details for credit note - ") + QString::number(creditNoteNo));
        return false;
    }
    // Reset so that nothing from the caller's account carries over into the transient one.
    account = Account();
    account.BBAccountID = invoice.BBAccountID;
    account.InvoiceTo = tran.BBClientID;
    account.InvoiceNo = tran.TranNo;
    return true;
}

void CreditNoteView::initialise(AppContext& owner, qint32 creditNoteNo)
{
    Account account;
    if (!creditNoteAccount(owner.DB(), creditNoteNo, account))
        return;
    InvoicePrint printer;
    printer.initialise(owner, account, QStringLiteral("C"));
    printer.makeInvoice();
}
