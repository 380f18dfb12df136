/*
 * Builds a pro forma, invoice or credit note workbook for one account from a spreadsheet template,
 * then opens the saved file. initialise must run first: it takes the title and number from the
 * type letter and settles the invoice folder. Only a folder found to exist sets m_folderOk, which
 * makeInvoice and canMake require. findTemplate then finds or copies the template, and
 * writeDocument reads the lines through AccountsDocument, fills named cells, inserts rows as the
 * lines need them and saves under the title and document number. openInvoice shows an already
 * saved file instead of rebuilding it.
 */
#include "documents/InvoicePrint.h"

#include "app/AppContext.h"
#include "app/Config.h"
#include "app/FailureText.h"
#include "app/FileNames.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/SharedLookups.h"
#include "documents/AccountsDocument.h"
#include "documents/DocumentFiles.h"
#include "fields/qvLib.h"
#include "platform/Clipboard.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"
#include "platform/XlsxTemplate.h"
#include "records/ClientTran.h"
#include "records/Invoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace
{

// Line break used inside every message text.
const QString crlf = QStringLiteral("\r\n");

// Texts of the lines carry the spreadsheet's mark for "this is text", a
// leading apostrophe; a typed cell needs no mark.
QString withoutTextMark(const QString& text)
{
    // "'Room 1" is written as "Room 1"; text without the leading apostrophe is written unchanged.
    return text.startsWith(QLatin1Char('\'')) ? text.mid(1) : text;
}

// A clear stop for a template that lacks a cell the lines need.
void missingCell(const QString& name, const QString& templatePath)
{
    // The message names the missing cell and gives the template's path on its own line.
    Ui::msgBox(getString(65320, QStringLiteral("The template has no cell named ")) + name + crlf + crlf + templatePath,
               MsgButtons::OK, MsgIcon::Critical, getString(1931, QStringLiteral("Template not found.")));
}

} // namespace

// The language member is built with a callback that passes each language id and name on to
// changeLanguage.
InvoicePrint::InvoicePrint() : m_language([](int id, const QString& name) { changeLanguage(id, name); }) {}

// m_folderOk is reset on each call, so a second call on a bad folder stops later writing. An
// unknown type returns before the folder is looked at, leaving m_folderOk false.
void InvoicePrint::initialise(AppContext& owner, const Account& account, const QString& type)
{
    m_owner = &owner;
    m_account = account;
    m_type = type;
    m_folderOk = false;
    if (type == QLatin1String("P")) {
        m_title = getString(1839, QStringLiteral("Pro forma"));
        m_number = account.proformaNo();
    } else if (type == QLatin1String("I")) {
        m_title = getString(1840, QStringLiteral("Invoice"));
        m_number = account.invoiceNo();
    } else if (type == QLatin1String("C")) {
        // A credit note shares the account's invoice number.
        m_title = QStringLiteral("Credit Note");
        m_number = account.invoiceNo();
    } else {
        Ui::msgBox(QStringLiteral("Unknown Invoice Type: ") + type, MsgButtons::OK, MsgIcon::Critical,
                   QStringLiteral("Unknown invoice type"));
        return;
    }

    // Database 0 reads the key "InvoiceDir"; database 2 reads "InvoiceDir2" and, by default, a
    // folder named with that suffix.
    const QString suffix = DocumentFiles::suffix(owner.DBNumber);
    const QString key = QStringLiteral("InvoiceDir") + suffix;
    QString folder = readConfig(key, QString());
    // With no setting, a folder under the program folder is made. It is stored in the
    // configuration only after it was made, so a failed make leaves the setting unset for the next
    // try.
    if (folder.isEmpty()) {
        folder = QDir(ProgramFolder::path()).filePath(FileNames::invoiceFolder + suffix);
        // A folder that cannot be made is told with its cause, not as a setting gone wrong.
        if (const std::optional<WriteFailure> failed = FileWrite::makeFolder(folder)) {
            m_folder = folder;
            Ui::msgBox(writeFailureText(*failed), MsgButtons::OK, MsgIcon::Critical,
                       getString(1851, QStringLiteral("Could not create ")) + m_title);
            return;
        }
        writeConfig(key, folder, IfNotStored::Tell, getString(66584, QStringLiteral("the invoice folder")));
    }
    // Holds for the configured and the default folder alike. The trailing '/' lets documentFile
    // add a file name by plain concatenation.
    if (QFileInfo(folder).isDir()) {
        m_folder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        m_folderOk = true;
        return;
    }
    m_folder = folder;
    Ui::msgBox(getString(1238, QStringLiteral("The ")) + key +
                   getString(1842, QStringLiteral(" parameter is set to a folder that does not exist.")) + crlf + crlf +
                   key + QLatin1Char('=') + folder + crlf + crlf +
                   getString(1843, QStringLiteral(
                                       "Click Quorvel Setup, then the menu option File / View Config and change ")) +
                   key + QLatin1Char('.') + crlf + getString(1844, QStringLiteral("If you're not sure call Quorvel.")),
               MsgButtons::OK, MsgIcon::Critical, getString(1845, QStringLiteral("Folder does not exist.")));
}

// The first three letters of the title, then the number padded to six digits. With the default
// texts, invoice 42 becomes "Inv000042" plus the workbook extension in the folder.
QString InvoicePrint::documentFile(qint32 number) const
{
    return m_folder + m_title.left(3) + QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')) +
           FileNames::workbookExtension;
}

bool InvoicePrint::docExists()
{
    m_path = documentFile(m_number);
    // m_path is updated even when the folder is not usable; the result is then always false.
    return m_folderOk && QFileInfo::exists(m_path);
}

bool InvoicePrint::findTemplate()
{
    QString base;
    if (m_type == QLatin1String("P"))
        base = FileNames::proformaTemplate;
    else if (m_type == QLatin1String("I"))
        base = FileNames::invoiceTemplate;
    else if (m_type == QLatin1String("C"))
        base = FileNames::creditNoteTemplate;
    else {
        Ui::msgBox(QStringLiteral("Unknown template type: ") + m_type, MsgButtons::OK, MsgIcon::Critical,
                   QStringLiteral("Unknown template type"));
        return false;
    }
    // The template name carries the database suffix, as templatePath builds it.
    m_templatePath = DocumentFiles::templatePath(base, m_owner->DBNumber, FileNames::workbookExtension);
    WriteFailure notCopied;
    if (DocumentFiles::ensureTemplate(m_templatePath, base, FileNames::workbookExtension, &notCopied))
        return true;
    // ensureTemplate fills notCopied only when a copy was tried and failed, so a set path tells a
    // write failure apart from a template that is simply missing.
    if (!notCopied.path.isEmpty()) {
        Ui::msgBox(writeFailureText(notCopied), MsgButtons::OK, MsgIcon::Critical,
                   getString(1851, QStringLiteral("Could not create ")) + m_title);
        return false;
    }
    Ui::msgBox(QStringLiteral("Could not find ") + m_title + QStringLiteral(" template.") + crlf + crlf +
                   m_templatePath + crlf + crlf +
                   getString(1863, QStringLiteral("Contact Quorvel to receive an example.")),
               MsgButtons::OK, MsgIcon::Critical, getString(1861, QStringLiteral("Could not find ")) + m_templatePath);
    return false;
}

void InvoicePrint::makeInvoice()
{
    // Without a known folder there is nowhere sound to save: initialise has said why.
    if (!m_owner || !m_folderOk)
        return;
    if (findTemplate())
        writeDocument();
}

bool InvoicePrint::canMake()
{
    // Unlike makeInvoice this writes nothing. It still shows findTemplate's message when the
    // template is missing.
    return m_owner && m_folderOk && findTemplate();
}

void InvoicePrint::readLines(Account& account) const
{
    AccountsDocument doc;
    try {
        // An AccountsDocumentError is rethrown as a Refusal carrying its source and this
        // document's title; the read lines are discarded.
        doc.initialise(*m_owner, m_type, account);
    } catch (const AccountsDocumentError& e) {
        throw Refusal(e.source, m_title);
    }
}

void InvoicePrint::openInvoice()
{
    // An existing saved file is opened as it is; only a missing one is built afresh.
    if (docExists()) {
        DocumentFiles::showDocument(m_path);
        return;
    }
    makeInvoice();
}

void InvoicePrint::setNamedCell(XlsxTemplate& book, const QString& name, const QString& value)
{
    // A template without the named cell just skips the value.
    if (const auto cell = book.namedCell(name))
        book.setText(cell->row, cell->col, value);
    // A template's label for the value ("Fax:") goes with an empty value.
    if (value.isEmpty())
        if (const auto label = book.namedCell(name + QStringLiteral("Label")))
            book.clear(label->row, label->col);
}

void InvoicePrint::writeLetterhead(XlsxTemplate& book)
{
    const DocumentFiles::Letterhead head = DocumentFiles::letterhead(m_owner->getBBSetup());
    setNamedCell(book, QStringLiteral("QVBBName"), head.name);
    setNamedCell(book, QStringLiteral("QVBBAddress"), head.address);
    setNamedCell(book, QStringLiteral("QVBBContact"), head.contact);
    setNamedCell(book, QStringLiteral("QVBBVatNo"), head.vatNo);
    // Only an establishment registered for VAT issues tax invoices.
    if (m_type == QLatin1String("I"))
        setNamedCell(book, QStringLiteral("QVInvoiceTitle"),
                     head.vatNo.isEmpty() ? getString(65703, QStringLiteral("INVOICE"))
                                          : getString(65702, QStringLiteral("TAX INVOICE")));
    setNamedCell(book, QStringLiteral("QVBBBanking"), head.banking);
    // The VAT an invoice was stored with; other documents and an establishment
    // not registered for VAT show none.
    std::optional<double> vat;
    Invoice stored;
    // The VAT comes from the stored invoice record numbered m_number, and only when the owner is
    // set up for VAT. Otherwise the VAT cell is blanked, together with its label.
    if (m_type == QLatin1String("I") && m_owner->isVat() && stored.fetch(m_owner->DB(), m_number))
        vat = stored.VAT;
    if (const auto cell = book.namedCell(QStringLiteral("QVVATAmount"))) {
        if (vat)
            book.setNumber(cell->row, cell->col, *vat);
        else
            setNamedCell(book, QStringLiteral("QVVATAmount"), QString());
    }
}

void InvoicePrint::writeBalanceAfterCredit(XlsxTemplate& book, qint32 creditNoteNo)
{
    const auto cell = book.namedCell(QStringLiteral("QVLedgerBalance"));
    if (!cell)
        return;
    ClientTran credit;
    // The ledger balance is taken through the credit note's "CRN" transaction. When that
    // transaction cannot be found, the cell and its label are blanked.
    if (credit.fetchByTranNo(m_owner->DB(), QStringLiteral("CRN"), creditNoteNo))
        book.setNumber(cell->row, cell->col, credit.balanceThrough(m_owner->DB()));
    else
        setNamedCell(book, QStringLiteral("QVLedgerBalance"), QString());
}

qint16 InvoicePrint::findLastLineRow(const XlsxTemplate& book)
{
    const auto cell = book.namedCell(QStringLiteral("End"));
    // The row of the cell named "End" bounds the lines area; a template without it is treated as
    // ending at row 30.
    return cell ? static_cast<qint16>(cell->row) : qint16(30);
}

void InvoicePrint::writeDocument()
{
    AccountsDocument doc;
    try {
        doc.initialise(*m_owner, m_type, m_account);
    } catch (const AccountsDocumentError& e) {
        Ui::msgBox(e.source, MsgButtons::OK, MsgIcon::Critical, m_title);
        return;
    }
    // An account with neither accommodation nor extras lines produces no file and no message.
    if (doc.getAccommodation().isEmpty() && doc.getExtras().isEmpty())
        return;

    // The file name uses the number AccountsDocument reports, not the m_number chosen in
    // initialise.
    const QString file = documentFile(doc.getDocumentNo());
    m_path = file;
    const QString cannotCreate = getString(1851, QStringLiteral("Could not create "));
    // The earlier file stays until the new one is whole (it is saved over it), unless it is open.
    if (QFileInfo::exists(file) && DocumentFiles::isOpenElsewhere(file)) {
        Ui::msgBox(cannotCreate + file + QLatin1Char('.') + crlf + crlf +
                       getString(1852, QStringLiteral("You may have the file open already.")),
                   MsgButtons::OK, MsgIcon::Critical, cannotCreate + m_title);
        return;
    }

    // The hourglass is turned off again before each message and before saving.
    Ui::setHourglass(true);
    XlsxTemplate book;
    if (!book.open(m_templatePath)) {
        Ui::setHourglass(false);
        Ui::msgBox(cannotCreate + file + QLatin1Char('.') + crlf + crlf +
                       templateFailureText(m_templatePath, TemplateKind::Workbook, book.linkRefused(), book.readDenied(),
                                           book.errorText()),
                   MsgButtons::OK, MsgIcon::Critical, cannotCreate + m_title);
        return;
    }
    const auto invLine = book.namedCell(QStringLiteral("QVInvLine"));
    const auto deposit = book.namedCell(QStringLiteral("QVDeposit"));
    if (!invLine || !deposit) {
        Ui::setHourglass(false);
        // Names whichever of the two anchors is missing, checking QVInvLine first.
        missingCell(invLine ? QStringLiteral("QVDeposit") : QStringLiteral("QVInvLine"), m_templatePath);
        return;
    }

    // Address block.
    const client& c = doc.getClient();
    // An empty title leaves " Ann", which the trim turns into "Ann"; adding the surname then gives
    // "Ann Lee".
    QString name = trimLeadingBlanks(trimBlanks(c.Title) + QLatin1Char(' ') + trimBlanks(c.FirstName));
    name = trimLeadingBlanks(name + QLatin1Char(' ') + trimBlanks(c.Surname));
    QStringList address;
    // A company with no personal name gives the company, a name with no company gives the name,
    // and both give the company above the name. With neither, the block starts at Add1.
    if (name.isEmpty() && !c.Company.isEmpty())
        address << c.Company;
    else if (!name.isEmpty() && c.Company.isEmpty())
        address << name;
    else if (!name.isEmpty())
        address << c.Company << name;
    if (!c.Add1.isEmpty())
        address << c.Add1;
    if (!c.Add2.isEmpty())
        address << c.Add2;
    address << c.PhoneNo; // written as text, so a leading zero stays
    if (const auto top = book.namedCell(QStringLiteral("QVInvoiceTo"))) {
        // At most five rows are written downward from QVInvoiceTo, so with company, name, both
        // address lines and phone nothing is cut.
        for (qsizetype i = 0; i < address.size() && i < 5; ++i)
            book.setText(top->row + static_cast<int>(i), top->col, address.at(i));
    }

    setNamedCell(book, QStringLiteral("QVName"), name.isEmpty() ? c.Company : name);
    setNamedCell(book, QStringLiteral("QVCompany"), c.Company);
    setNamedCell(book, QStringLiteral("QVVATNo"), c.VatNo);
    setNamedCell(book, QStringLiteral("QVAdd1"), c.Add1);
    setNamedCell(book, QStringLiteral("QVAdd2"), c.Add2);
    setNamedCell(book, QStringLiteral("QVDate"),
                 DocumentFiles::formatDate(doc.getDocumentDate(), QStringLiteral("dd MMM yy")));
    setNamedCell(book, QStringLiteral("QVPhone"), c.PhoneNo);
    if (const auto cell = book.namedCell(QStringLiteral("QVInvNo")))
        book.setNumber(cell->row, cell->col, doc.getDocumentNo());
    // The fax number is the client's extra value of kind "F".
    setNamedCell(book, QStringLiteral("QVFaxNo"), getClientExtra(m_owner->DB(), c.BBClientID, QStringLiteral("F")));
    setNamedCell(book, QStringLiteral("QVAccRef"), doc.getAccountReference());
    if (!c.Email.isEmpty()) {
        setNamedCell(book, QStringLiteral("QVEmail"), c.Email);
        // The e-mail address is also put on the clipboard. Without one, only the e-mail label is
        // cleared.
        Clipboard::setText(c.Email);
    } else if (const auto label = book.namedCell(QStringLiteral("QVEmailLabel"))) {
        book.clear(label->row, label->col);
    }
    writeLetterhead(book);

    // Lines area: accommodation, then extras, inserting rows as they need them.
    int endRow = findLastLineRow(book);
    int r = invLine->row;
    const int col = invLine->col;
    // Amounts go four columns to the right of the line text.
    const int amountCol = col + 4;
    int firstAmountRow = 0;
    const QList<AccountLineItem>& accommodation = doc.getAccommodation();
    for (qsizetype i = 0; i < accommodation.size(); ++i) {
        const AccountLineItem& item = accommodation.at(i);
        if (i == 0) {
            book.setBold(r, col, true);
            book.setText(r, col, getString(1853, QStringLiteral("Accommodation")));
            ++r;
            // The heading takes the first row. Each item's amount sits on its second row, so the
            // first amount is one row below the first item: with QVInvLine at row 12, the heading
            // is on 12, the item starts on 13 and the amount is on 14.
            firstAmountRow = r + 1;
        }
        // Rows are inserted five at a time before an item would reach the end row, and endRow
        // moves with them so later checks stay right.
        if (r + 4 >= endRow) {
            book.insertRows(r, 5);
            endRow += 5;
        }
        book.setText(r, col, withoutTextMark(item.Line1));
        book.setText(r + 1, col, withoutTextMark(item.Line2));
        book.setNumber(r + 1, amountCol, item.Amount);
        book.setText(r + 2, col, withoutTextMark(item.Line3));
        if (!item.Line4.isEmpty()) {
            book.setText(r + 3, col, withoutTextMark(item.Line4));
            // Each item takes its three lines plus a blank row, or four lines plus a blank row
            // when Line4 has text.
            r += 5;
        } else {
            r += 4;
        }
    }
    if (firstAmountRow > 0)
        book.defineSheetName(QStringLiteral("AccomTotal"), firstAmountRow, amountCol, r - 3, amountCol);

    QString group;
    for (const AccountLineItem& item : doc.getExtras()) {
        // The Extras heading is written while no group has been seen, growing the area by three
        // rows when it is near the end.
        if (group.isEmpty()) {
            if (r + 2 >= endRow) {
                book.insertRows(r, 3);
                endRow += 3;
            }
            book.setBold(r, col, true);
            book.setText(r, col, getString(1384, QStringLiteral("Extras")));
            ++r;
        }
        // A new group heading comes each time Line1 changes; items sharing a Line1 are listed
        // under one heading, each as Line2 with its amount on a single row.
        if (item.Line1 != group) {
            group = item.Line1;
            if (r >= endRow) {
                book.insertRows(r, 1);
                ++endRow;
                book.setBold(r, col, false);
            }
            book.setText(r, col, withoutTextMark(item.Line1));
            ++r;
        }
        if (r >= endRow) {
            book.insertRows(r, 1);
            ++endRow;
        }
        book.setText(r, col, withoutTextMark(item.Line2));
        book.setNumber(r, amountCol, item.Amount);
        ++r;
    }

    // Payments below the deposit anchor (which has moved with any inserted rows).
    const auto anchor = book.namedCell(QStringLiteral("QVDeposit"));
    // QVDeposit is looked up again because the inserted rows have moved it.
    r = anchor->row;
    const int payCol = anchor->col;
    // The payments total starts from the row just above the deposit anchor.
    const int top = r - 1;
    const QList<AccountLineItem>& payments = doc.getPayments();
    for (qsizetype i = 0; i < payments.size(); ++i) {
        if (i == 0)
            book.setText(r, payCol, getString(1860, QStringLiteral("Payments Made:")));
        ++r;
        // A row is inserted under the heading for each payment, pushing the rows below, and the
        // total formula with them, downward.
        book.insertRows(r, 1);
        book.setText(r, payCol + 1, withoutTextMark(payments.at(i).Line1));
        book.setNumber(r, payCol + 4, payments.at(i).Amount);
    }
    const QString letter = excelColumnName(static_cast<qint16>(payCol + 4));
    for (int x = r + 1; x <= r + 4; ++x) {
        // The first formula beginning "=sum" in any letter case, within four rows below the last
        // payment, is rewritten to cover top through the row above it. With the anchor at row 40,
        // two payments and column F, a formula found on row 43 becomes "=SUM(F39:F42)".
        if (book.formula(x, payCol + 4).left(4).toLower() == QLatin1String("=sum")) {
            book.setFormula(x, payCol + 4,
                            QStringLiteral("=SUM(") + letter + QString::number(top) + QLatin1Char(':') + letter +
                                QString::number(x - 1) + QLatin1Char(')'));
            break;
        }
    }

    if (m_type == QLatin1String("C"))
        writeBalanceAfterCredit(book, doc.getDocumentNo());

    // Puts the active cell at the address block, so the workbook opens there.
    if (const auto to = book.namedCell(QStringLiteral("QVInvoiceTo")))
        book.setActiveCell(to->row, to->col);
    Ui::setHourglass(false);
    // A failed save is told with its cause and the file is not opened.
    if (!book.save(file)) {
        Ui::msgBox(writeFailureText(book.writeFailure()), MsgButtons::OK, MsgIcon::Critical, cannotCreate + m_title);
        return;
    }
    DocumentFiles::showDocument(file);
}
