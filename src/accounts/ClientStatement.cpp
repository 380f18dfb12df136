/*
 * Builds a client's statement as a workbook. initialise first matches the client's ledger rows and
 * reads the unmatched ones under a write lock, putting each invoice row's items in its place; then
 * it writes an .xlsx file into the statements folder and asks the shell to open it. When nothing
 * can open it, the same lines go to the clipboard as tab-separated text and the person is told the
 * file's path. The hourglass shows from the start until the file is written, and is turned off on
 * each way out, including a load that throws.
 */
#include "accounts/ClientStatement.h"

#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "documents/DocumentFiles.h"
#include "fields/ExactMoney.h"
#include "fields/RowsSum.h"
#include "fields/qvLib.h"
#include "platform/Clipboard.h"
#include "platform/Database.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/Sheet.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "platform/XlsxWriter.h"
#include "records/InvoiceItem.h"
#include "records/client.h"

#include <QDir>
#include <QFileInfo>

namespace
{

const QString crlf = QStringLiteral("\r\n");
const QString tab = QStringLiteral("\t");
// Seven columns, shared by the clipboard text's heading line and the sheet's third row; fillSheet
// reads them as columns 1 to 7.
const QStringList headings{QStringLiteral("Date"),      QStringLiteral("Type"),      QStringLiteral("Tran No."),
                           QStringLiteral("Reference"), QStringLiteral("DR Amount"), QStringLiteral("CR Amount"),
                           QStringLiteral("Total")};

// A number as text the plain way: no grouping, no fixed decimals.
QString plain(double value)
{
    return DocumentFiles::plainNumber(value);
}

} // namespace

// Statements are written into the program folder's "statements" folder.
ClientStatement::ClientStatement() : folder(ProgramFolder::file(QStringLiteral("statements"))) {}

void ClientStatement::initialise(Database& db, qint32 BBClientID)
{
    Ui::setHourglass(true);
    client c;
    c.BBClientID = BBClientID;
    c.fetch(db, BBClientID);
    QList<ClientTran> lines;
    // A failing load puts the hourglass back before its error goes on up to the caller.
    try {
        lines = loadTransactions(db, BBClientID);
    } catch (...) {
        Ui::setHourglass(false);
        throw;
    }
    // With no unmatched row there is no statement to write, only a message.
    if (lines.isEmpty()) {
        Ui::setHourglass(false);
        Ui::msgBox(QStringLiteral("No transactions to display for this client. Balance must be zero."), MsgButtons::OK,
                   MsgIcon::Information, QStringLiteral("Empty client statement"));
        return;
    }
    WriteFailure failure;
    const bool written = writeWorkbook(c, lines, failure);
    Ui::setHourglass(false);
    if (!written) {
        Ui::msgBox(writeFailureText(failure), MsgButtons::OK, MsgIcon::Critical,
                   getString(65818, QStringLiteral("Statement not saved")));
        return;
    }
    // Without a spreadsheet program to show it, the statement goes to the
    // clipboard too, and the person is told where the workbook is; the
    // hand-over may give up after this object is gone.
    const QString text = statementText(c, lines);
    // Copies of the text and path go into the callback, so it does not depend on this object.
    const QString path = m_path;
    Shell::openLocalPath(m_path, [text, path] { statementToClipboard(text, path); });
}

QList<ClientTran> ClientStatement::loadTransactions(Database& db, qint32 BBClientID)
{
    // Matching writes: under the write lock, so another PC's ledger row
    // cannot land between the matching and the rows read for the statement.
    ImmediateTransaction tx(db);
    // Matching comes first, so that only rows left unmatched are read.
    ClientTran::matchTransactions(db, BBClientID);
    QList<ClientTran> rows;
    for (Recordset rs = db.query(QStringLiteral("select * from clienttran where bbclientid = ? and not matched"
                                                " order by trandate, bbclienttranid"),
                                 {BBClientID});
         !rs.eof(); rs.moveNext()) {
        ClientTran tran;
        tran.fillFields(rs);
        rows << tran;
    }
    QList<ClientTran> lines;
    // stored runs in step with lines: stored[i] names where lines[i]'s amount is held, which the
    // summing loop below relies on.
    QList<DbError::Place> stored;  // where each line's amount is stored
    for (const ClientTran& tran : rows) {
        // An invoice row is replaced by its items; the invoice's own amount is not shown as a
        // line.
        if (tran.TranType == QLatin1String("INV")) {
            addInvoiceItems(db, lines, stored, tran);
        } else {
            lines << tran;
            stored << DbError::Place{QStringLiteral("clienttran"), QStringLiteral("Amount"),
                                     QStringLiteral("BBClientTranID"), tran.BBClientTranID};
        }
    }
    // The debit and credit sums the statement shows: where no number holds
    // one, the lines that make it are named.
    ExactMoney::StoredSum debit;
    ExactMoney::StoredSum credit;
    for (qsizetype i = 0; i < lines.size(); ++i)
        (lines[i].Amount >= 0 ? debit : credit).add(lines[i].Amount, stored[i]);
    // The values are not kept: the calls are made for their checks, inside the transaction and
    // before commit.
    debit.value();
    credit.value();
    tx.commit();
    return lines;
}

void ClientStatement::addInvoiceItems(Database& db, QList<ClientTran>& lines, QList<DbError::Place>& stored,
                                      const ClientTran& invoiceRow)
{
    // The invoice is found by its number, the row's TranNo, and its items are taken by item date
    // and then key.
    for (Recordset rs = db.query(QStringLiteral("select invoiceitem.* from invoice, invoiceitem"
                                                " where invoice.bbinvoiceid = invoiceitem.bbinvoiceid"
                                                " and invoice.invoiceno = ? order by itemdate, bbinvoiceitemid"),
                                 {invoiceRow.TranNo});
         !rs.eof(); rs.moveNext()) {
        InvoiceItem item;
        item.fillFields(rs);
        ClientTran line;
        // Each item line takes the invoice's client, type and number, and the item's own date and
        // description.
        line.BBClientID = invoiceRow.BBClientID;
        line.TranType = invoiceRow.TranType;
        line.TranNo = invoiceRow.TranNo;
        line.TranDate = item.ItemDate;
        line.Reference = item.Description;
        // The larger of the quantity and the price names an amount no number holds.
        const auto place = [&](int factor) {
            return DbError::Place{QStringLiteral("invoiceitem"),
                                  factor == 0 ? QStringLiteral("Qty") : QStringLiteral("Price"),
                                  QStringLiteral("BBInvoiceItemID"), item.BBInvoiceItemID};
        };
        // Qty times Price gives the amount, such as 2 x 3.50 = 7.00; when ExactMoney cannot form
        // it, the callback makes an unreadable-value error naming the failing column.
        line.Amount = ExactMoney::timesStored(item.Qty, item.Price, [&](int factor, const QString& detail) {
            return DbError::unreadable(detail, place(factor));
        });
        lines << line;
        // The line's place names the larger of its two factors, as picked by largerFactor.
        stored << place(ExactMoney::largerFactor(item.Qty, item.Price));
    }
}

QString ClientStatement::statementText(const client& c, const QList<ClientTran>& lines)
{
    // The text starts with the client's name and key and a blank line, then the headings joined by
    // tabs.
    QString text = QStringLiteral("Statement for: ") + c.FullName() + QStringLiteral(" (") +
                   QString::number(c.BBClientID) + QStringLiteral(")") + crlf + crlf;
    text += headings.join(tab) + crlf;
    ExactMoney::Sum debit;
    ExactMoney::Sum credit;
    ExactMoney::Sum total;
    for (const ClientTran& line : lines) {
        const double a = line.Amount;
        // A debit fills the DR column, a credit fills CR as a positive figure, and Total holds the
        // line's own signed amount, not a running balance.
        text += shortDateText(line.TranDate.date()) + tab + line.TranType + tab + QString::number(line.TranNo) +
                tab + line.Reference + tab + (a >= 0 ? plain(a) : QString()) + tab + (a < 0 ? plain(-a) : QString()) +
                tab + plain(a) + crlf;
        if (a >= 0)
            debit += a;
        else
            credit -= a;
        total += a;
    }
    // Four tabs skip Date to Reference, so the sums sit under DR, CR and Total; with 100 and -40
    // the sums read 100, 40 and 60.
    text += crlf + tab + tab + tab + tab + plain(debit.value()) + tab + plain(credit.value()) + tab +
            plain(total.value()) + crlf;
    return trimBlanks(text);
}

void ClientStatement::fillSheet(Sheet& sheet, const client& c, const QList<ClientTran>& lines)
{
    CellStyle title;
    title.bold = true;
    title.fontSize = 12;
    sheet.setText(1, 1,
                  QStringLiteral("Statement for: ") + formatClientName(c.Title, c.FirstName, c.Surname, c.Company) +
                      QStringLiteral(" (") + QString::number(c.BBClientID) + QStringLiteral(")"));
    sheet.applyStyle(1, 1, title);
    sheet.setColumnWidth(1, 10);
    for (int col = 1; col <= 7; ++col)
        sheet.setText(3, col, headings.at(col - 1));
    CellStyle heading;
    heading.bold = true;
    heading.align = HAlign::Center;
    sheet.applyStyle({3, 1, 3, 7}, heading);

    // Starting at 3 puts the first line on row 4, just under the headings.
    qint32 row = 3;
    ExactMoney::Sum debit;
    ExactMoney::Sum credit;
    ExactMoney::Sum total;
    for (const ClientTran& line : lines) {
        ++row;
        const double a = line.Amount;
        sheet.setDate(row, 1, line.TranDate.date());
        sheet.setText(row, 2, line.TranType);
        sheet.setNumber(row, 3, line.TranNo);
        sheet.setText(row, 4, line.Reference);
        if (a >= 0) {
            sheet.setNumber(row, 5, a);
            debit += a;
        } else {
            sheet.setNumber(row, 6, -a);
            credit -= a;
        }
        sheet.setNumber(row, 7, a);
        total += a;
    }
    const qint32 last = row;
    // The sums go one blank row below the last line: with lines on rows 4 to 6 they land on row 8
    // as =subtotal(9,e3:e6), whose range also takes in the heading row, and the computed sums go
    // in with each formula.
    row += 2;
    sheet.setFormula(row, 5, QStringLiteral("=subtotal(9,e3:e%1)").arg(last), debit.value());
    sheet.setFormula(row, 6, QStringLiteral("=subtotal(9,f3:f%1)").arg(last), credit.value());
    sheet.setFormula(row, 7, QStringLiteral("=subtotal(9,g3:g%1)").arg(last), total.value());
    CellStyle sums;
    sums.bold = true;
    sheet.applyStyle({row, 5, row, 7}, sums);
    sheet.setTotalRule({row, 5, row, 7});

    // The lines are aligned only when there is at least one line row.
    if (last >= 4) {
        CellStyle centred;
        centred.align = HAlign::Center;
        sheet.applyStyle({4, 1, last, 3}, centred);
        CellStyle left;
        left.align = HAlign::Left;
        sheet.applyStyle({4, 4, last, 4}, left);
    }
    CellStyle money;
    money.numFormat = NumFormat::money;
    // Columns 5 to 7 are styled as money down the whole column, sums included.
    sheet.applyColumnStyle(5, 7, money);
    sheet.autoFit(2, 7);
    sheet.setLandscape(true);
    // The sheet prints on one page wide and up to 999 pages tall.
    sheet.setFitToPages(1, 999);
    // The selection starts on the first line's cell.
    sheet.select(4, 1);
}

bool ClientStatement::writeWorkbook(const client& c, const QList<ClientTran>& lines, WriteFailure& failure)
{
    // The folder is made first; when that fails, its failure is given back and no file is written.
    if (const std::optional<WriteFailure> failed = FileWrite::makeFolder(folder)) {
        failure = *failed;
        return false;
    }
    // A statement still open from before keeps its file; this one takes the next name.
    const QString base = QStringLiteral("Statement %1").arg(c.BBClientID);
    // Tries "Statement 42.xlsx", then "Statement 42 (2).xlsx" and on; the first name that is free,
    // or whose file is not open elsewhere and so is written over, is kept in m_path.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral(" (%1)").arg(n);
        m_path = QDir(folder).filePath(name + QStringLiteral(".xlsx"));
        if (!QFileInfo::exists(m_path) || !DocumentFiles::isOpenElsewhere(m_path))
            break;
    }
    Sheet sheet;
    fillSheet(sheet, c, lines);
    // XlsxWriter's answer is the result, and on failure it fills failure.
    return XlsxWriter::write(sheet, m_path, &failure);
}

void ClientStatement::statementToClipboard(const QString& text, const QString& path)
{
    Clipboard::setText(text);
    // The texts come from getString by their numbers, with these English texts as defaults.
    Ui::msgBox(getString(66300, QStringLiteral("No program could show the statement. It is saved as ")) + path + crlf
                   + getString(66301, QStringLiteral("The statement was also copied to the clipboard.")) + crlf
                   + getString(2150, QStringLiteral("Open a Windows application and click Paste.")),
               MsgButtons::OK, MsgIcon::Information,
               getString(2151, QStringLiteral("Report now on Windows clipboard")));
}

void showClientStatement(Database& db, qint32 clientID)
{
    // The object lives only for this call, which is enough since the shell callback holds copies
    // of what it needs.
    ClientStatement statement;
    statement.initialise(db, clientID);
}
