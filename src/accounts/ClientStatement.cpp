#include "accounts/ClientStatement.h"

#include "app/AuditNotes.h"
#include "app/MlStringModule.h"
#include "documents/DocumentFiles.h"
#include "fields/qvLib.h"
#include "platform/Clipboard.h"
#include "platform/Database.h"
#include "platform/NewWorkbook.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"
#include "records/InvoiceItem.h"
#include "records/client.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace
{

const QString crlf = QStringLiteral("\r\n");
const QString tab = QStringLiteral("\t");
const QStringList headings{QStringLiteral("Date"),      QStringLiteral("Type"),      QStringLiteral("Tran No."),
                           QStringLiteral("Reference"), QStringLiteral("DR Amount"), QStringLiteral("CR Amount"),
                           QStringLiteral("Total")};
const QString moneyFormat = QStringLiteral("_ * #,##0.00_ ;_ * -#,##0.00_ ");

// A number as text the plain way: no grouping, no fixed decimals.
QString plain(double value)
{
    return DocumentFiles::plainNumber(value);
}

// Roughly what a money cell shows, for the width of its column.
int moneyWidth(double value)
{
    return static_cast<int>(QLocale::c().toString(std::abs(value), 'f', 2).size()) + 4;
}

} // namespace

ClientStatement::ClientStatement() : folder(ProgramFolder::file(QStringLiteral("statements"))) {}

void ClientStatement::initialise(Database& db, qint32 BBClientID)
{
    Ui::setHourglass(true);
    client c;
    c.BBClientID = BBClientID;
    c.fetch(db, BBClientID);
    QList<ClientTran> lines;
    try {
        lines = loadTransactions(db, BBClientID);
    } catch (...) {
        Ui::setHourglass(false);
        throw;
    }
    if (lines.isEmpty()) {
        Ui::setHourglass(false);
        Ui::msgBox(QStringLiteral("No transactions to display for this client. Balance must be zero."), MsgButtons::OK,
                   MsgIcon::Information, QStringLiteral("Empty client statement"));
        return;
    }
    const bool written = writeWorkbook(c, lines);
    Ui::setHourglass(false);
    if (written)
        DocumentFiles::showDocument(m_path);
    else
        statementToClipboard(c, lines);
}

QList<ClientTran> ClientStatement::loadTransactions(Database& db, qint32 BBClientID)
{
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
    for (const ClientTran& tran : rows) {
        if (tran.TranType == QLatin1String("INV"))
            addInvoiceItems(db, lines, tran);
        else
            lines << tran;
    }
    return lines;
}

void ClientStatement::addInvoiceItems(Database& db, QList<ClientTran>& lines, const ClientTran& invoiceRow)
{
    for (Recordset rs = db.query(QStringLiteral("select invoiceitem.* from invoice, invoiceitem"
                                                " where invoice.bbinvoiceid = invoiceitem.bbinvoiceid"
                                                " and invoice.invoiceno = ? order by itemdate, bbinvoiceitemid"),
                                 {invoiceRow.TranNo});
         !rs.eof(); rs.moveNext()) {
        InvoiceItem item;
        item.fillFields(rs);
        ClientTran line;
        line.BBClientID = invoiceRow.BBClientID;
        line.TranType = invoiceRow.TranType;
        line.TranNo = invoiceRow.TranNo;
        line.TranDate = item.ItemDate;
        line.Reference = item.Description;
        line.Amount = item.Qty * item.Price;
        lines << line;
    }
}

QString ClientStatement::statementText(const client& c, const QList<ClientTran>& lines)
{
    QString text = QStringLiteral("Statement for: ") + c.FullName() + QStringLiteral(" (") +
                   QString::number(c.BBClientID) + QStringLiteral(")") + crlf + crlf;
    text += headings.join(tab) + crlf;
    double debit = 0;
    double credit = 0;
    double total = 0;
    for (const ClientTran& line : lines) {
        const double a = line.Amount;
        text += AuditNotes::dateText(line.TranDate.date()) + tab + line.TranType + tab + QString::number(line.TranNo) +
                tab + line.Reference + tab + (a >= 0 ? plain(a) : QString()) + tab + (a < 0 ? plain(-a) : QString()) +
                tab + plain(a) + crlf;
        if (a >= 0)
            debit += a;
        else
            credit += -a;
        total += a;
    }
    text += crlf + tab + tab + tab + tab + plain(debit) + tab + plain(credit) + tab + plain(total) + crlf;
    return trimBlanks(text);
}

void ClientStatement::fillWorkbook(NewWorkbook& book, const client& c, const QList<ClientTran>& lines)
{
    using F = CellFormat;
    using A = CellAlign;
    auto aligned = [](A align) {
        F f;
        f.align = align;
        return f;
    };
    F money;
    money.numFormat = moneyFormat;
    F title;
    title.bold = true;
    title.fontSize = 12;
    book.setText(1, 1,
                 QStringLiteral("Statement for: ") + formatClientName(c.Title, c.FirstName, c.Surname, c.Company) +
                     QStringLiteral(" (") + QString::number(c.BBClientID) + QStringLiteral(")"),
                 title);
    // Widths of B to G fitted to what they hold.
    std::vector<int> widths(8, 0);
    auto fit = [&widths](int col, int chars) { widths[col] = std::max(widths[col], chars); };
    for (int col = 1; col <= 7; ++col) {
        F heading = aligned(A::Center);
        heading.bold = true;
        if (col >= 5)
            heading.numFormat = moneyFormat;
        book.setText(3, col, headings.at(col - 1), heading);
        fit(col, static_cast<int>(headings.at(col - 1).size()));
    }
    int row = 3;
    double debit = 0;
    double credit = 0;
    double total = 0;
    for (const ClientTran& line : lines) {
        ++row;
        const double a = line.Amount;
        book.setDate(row, 1, line.TranDate.date(), aligned(A::Center));
        book.setText(row, 2, line.TranType, aligned(A::Center));
        book.setNumber(row, 3, line.TranNo, aligned(A::Center));
        book.setText(row, 4, line.Reference, aligned(A::Left));
        fit(2, static_cast<int>(line.TranType.size()));
        fit(3, static_cast<int>(QString::number(line.TranNo).size()));
        fit(4, static_cast<int>(line.Reference.size()));
        if (a >= 0) {
            book.setNumber(row, 5, a, money);
            fit(5, moneyWidth(a));
            debit += a;
        } else {
            book.setNumber(row, 6, -a, money);
            fit(6, moneyWidth(a));
            credit += -a;
        }
        book.setNumber(row, 7, a, money);
        fit(7, moneyWidth(a) + 1);
        total += a;
    }
    const int last = row;
    row += 2;
    F sums = money;
    sums.bold = true;
    sums.topThin = true;
    sums.bottomDouble = true;
    book.setFormula(row, 5, QStringLiteral("=subtotal(9,e3:e%1)").arg(last), debit, sums);
    book.setFormula(row, 6, QStringLiteral("=subtotal(9,f3:f%1)").arg(last), credit, sums);
    book.setFormula(row, 7, QStringLiteral("=subtotal(9,g3:g%1)").arg(last), total, sums);
    fit(5, moneyWidth(debit));
    fit(6, moneyWidth(credit));
    fit(7, moneyWidth(total) + 1);

    book.setColumns(1, 1, 10);
    for (int col = 2; col <= 7; ++col)
        book.setColumns(col, col, widths[col] + 2, col >= 5 ? money : F{});
    book.setLandscape(true);
    book.fitToPages(1, 999);
    book.select(4, 1);
}

bool ClientStatement::writeWorkbook(const client& c, const QList<ClientTran>& lines)
{
    if (!QDir().mkpath(folder))
        return false;
    // A statement still open from before keeps its file; this one takes the next name.
    const QString base = QStringLiteral("Statement %1").arg(c.BBClientID);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral(" (%1)").arg(n);
        m_path = QDir(folder).filePath(name + QStringLiteral(".xlsx"));
        if (!QFileInfo::exists(m_path) || !DocumentFiles::isOpenElsewhere(m_path))
            break;
    }
    NewWorkbook book;
    fillWorkbook(book, c, lines);
    return book.save(m_path);
}

void ClientStatement::statementToClipboard(const client& c, const QList<ClientTran>& lines)
{
    Clipboard::setText(statementText(c, lines));
    Ui::msgBox(getString(2149, QStringLiteral("No Excel was found, so this report was copied to the clipboard.")) +
                   crlf + getString(2150, QStringLiteral("Open a Windows application and click Paste.")),
               MsgButtons::OK, MsgIcon::Information,
               getString(2151, QStringLiteral("Report now on Windows clipboard")));
}

void showClientStatement(Database& db, qint32 clientID)
{
    ClientStatement statement;
    statement.initialise(db, clientID);
}
