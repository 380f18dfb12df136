// Writes the document templates the program ships: the pro forma, invoice and
// credit-note workbooks and the registration and confirmation letters, in
// English (en/) and Spanish (es/). Run it after changing a layout and commit
// what it writes to resources/templates:
//   deskvel-templates resources/templates
#include "app/FileNames.h"
#include "app/MlStringModule.h"
#include "platform/OoxmlPackage.h"

#include <QCoreApplication>
#include <QDir>
#include <pugixml.hpp>
#include <xlsxwriter.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace
{

// Workbook strings of one language. The english and spanish values fill these fields by position,
// so they must keep this order.
struct Texts {
    const char* vatLabel;
    const char* vatIncluded;
    const char* invoiceTo;
    const char* date;
    const char* accountRef;
    const char* clientVat;
    const char* phone;
    const char* fax;
    const char* email;
    const char* description;
    const char* amount;
    const char* total;
    const char* balance;
    const char* balanceAfterCredit;
    const char* banking;
    const char* thanks;
};

const Texts english{"VAT No",
                    "VAT included:",
                    "Invoice to:",
                    "Date:",
                    "Account ref.:",
                    "Client VAT No:",
                    "Phone:",
                    "Fax:",
                    "Email:",
                    "Description",
                    "Amount",
                    "Total",
                    "Balance due",
                    "Balance after this credit",
                    "Please quote the number above with your payment.",
                    "Thank you for staying with us."};
const Texts spanish{"NIF",
                    "IVA incluido:",
                    "Facturar a:",
                    "Fecha:",
                    "Ref. de cuenta:",
                    "NIF del cliente:",
                    "Teléfono:",
                    "Fax:",
                    "Correo:",
                    "Descripción",
                    "Importe",
                    "Total",
                    "Saldo pendiente",
                    "Saldo tras este abono",
                    "Indique el número de arriba con su pago.",
                    "Gracias por alojarse con nosotros."};

// How the last row of a document reads: the template's sum of the lines
// less the payments; on a credit note, the client's ledger balance once the
// credit is entered, filled in by the program (its lines and the account's
// payments add up to nothing the client owes).
enum class LastRow { BalanceDue, BalanceAfterCredit };

// One kind of workbook: base is the file name without extension, title goes into F1 and
// numberLabel beside the document number in E6. titleName, when set, becomes a defined name over
// F1.
struct Workbook {
    QString base;
    const char* title;
    const char* numberLabel;
    LastRow lastRow = LastRow::BalanceDue;
    // The program heads the document with the title its VAT registration allows.
    const char* titleName = nullptr;
};

// Lays out one sheet with libxlsxwriter: fixed labels, blank formatted cells for the program to
// fill, two sum formulas, and defined names that tell the program where each value goes. The file
// is written when the workbook is closed. The result is false when the workbook cannot be made or
// its close reports an error. Row and column numbers in the calls count from zero, so (5, 4) is
// E6.
bool writeWorkbook(const QString& path, const Workbook& kind, const Texts& t)
{
    lxw_workbook_options options{};
    lxw_workbook* wb = workbook_new_opt(path.toUtf8().constData(), &options);
    if (!wb)
        return false;
    // A fixed creation time, so that writing the templates again changes nothing.
    lxw_doc_properties properties{};
    properties.created = 1704067200; // 2024-01-01
    workbook_set_properties(wb, &properties);
    // The defined names below refer to "Sheet1", so this name must stay as it is.
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");

    lxw_format* name = workbook_add_format(wb);
    format_set_bold(name);
    format_set_font_size(name, 16);
    lxw_format* title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 18);
    format_set_align(title, LXW_ALIGN_RIGHT);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* label = workbook_add_format(wb);
    format_set_align(label, LXW_ALIGN_RIGHT);
    format_set_font_color(label, 0x595959);
    lxw_format* value = workbook_add_format(wb);
    format_set_align(value, LXW_ALIGN_LEFT);
    lxw_format* number = workbook_add_format(wb);
    format_set_align(number, LXW_ALIGN_LEFT);
    format_set_num_format(number, "0");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_bottom(head, LXW_BORDER_THIN);
    format_set_bg_color(head, 0xE7EEF7);
    lxw_format* headMoney = workbook_add_format(wb);
    format_set_bold(headMoney);
    format_set_bottom(headMoney, LXW_BORDER_THIN);
    format_set_bg_color(headMoney, 0xE7EEF7);
    format_set_align(headMoney, LXW_ALIGN_RIGHT);
    lxw_format* totalLabel = workbook_add_format(wb);
    format_set_bold(totalLabel);
    format_set_align(totalLabel, LXW_ALIGN_RIGHT);
    lxw_format* totalMoney = workbook_add_format(wb);
    format_set_bold(totalMoney);
    format_set_num_format(totalMoney, "#,##0.00");
    format_set_top(totalMoney, LXW_BORDER_THIN);
    lxw_format* balanceMoney = workbook_add_format(wb);
    format_set_bold(balanceMoney);
    format_set_num_format(balanceMoney, "#,##0.00");
    format_set_top(balanceMoney, LXW_BORDER_THIN);
    format_set_bottom(balanceMoney, LXW_BORDER_DOUBLE);
    lxw_format* small = workbook_add_format(wb);
    format_set_font_size(small, 9);
    format_set_font_color(small, 0x595959);

    // Column A is narrow, B to E share width 15, and F carries the money format for the amount
    // lines. G is narrow, and J is hidden and holds the separate name, company and address cells.
    worksheet_set_column(ws, 0, 0, 2, nullptr);
    worksheet_set_column(ws, 1, 4, 15, nullptr);
    worksheet_set_column(ws, 5, 5, 14, money);
    worksheet_set_column(ws, 6, 6, 2, nullptr);
    lxw_row_col_options hidden{};
    hidden.hidden = LXW_TRUE;
    worksheet_set_column_opt(ws, 9, 9, 20, nullptr, &hidden);
    worksheet_set_paper(ws, 9);
    // One page wide; the 0 leaves the page count down the sheet open.
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_set_margins(ws, 0.6, 0.6, 0.6, 0.6);
    worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);

    // The letterhead is the establishment's own setup, filled in by the program.
    worksheet_write_blank(ws, 0, 1, name);
    worksheet_write_string(ws, 0, 5, kind.title, title);
    // B4 holds the VAT label, and the number goes into C4 (QVBBVatNo).
    worksheet_write_string(ws, 3, 1, t.vatLabel, nullptr);

    worksheet_write_string(ws, 5, 1, t.invoiceTo, bold);
    // The seven labels go into E6 to E12, each beside a blank value cell in column F. F6 gets the
    // plain "0" number format because it holds the document number. The loop count must match the
    // length of this array.
    const char* labels[] = {kind.numberLabel, t.date, t.accountRef, t.clientVat, t.phone, t.fax, t.email};
    for (int i = 0; i < 7; ++i) {
        worksheet_write_string(ws, static_cast<lxw_row_t>(5 + i), 4, labels[i], label);
        worksheet_write_blank(ws, static_cast<lxw_row_t>(5 + i), 5, i == 0 ? number : value);
    }
    // Row 14 is the heading of the lines. Blank head-formatted cells in C to E carry the border
    // and fill across to the Amount heading in F.
    worksheet_write_string(ws, 13, 1, t.description, head);
    for (lxw_col_t c = 2; c <= 4; ++c)
        worksheet_write_blank(ws, 13, c, head);
    worksheet_write_string(ws, 13, 5, t.amount, headMoney);

    worksheet_write_string(ws, 31, 4, t.total, totalLabel);
    // F32 adds F15 to F31, the area from QVInvLine (B16) to End (B30) in which the program writes
    // lines.
    worksheet_write_formula(ws, 31, 5, "=SUM(F15:F31)", totalMoney);
    if (kind.lastRow == LastRow::BalanceDue) {
        worksheet_write_string(ws, 34, 4, t.balance, totalLabel);
        // F35 adds the total in F32 to whatever the program writes in F33 and F34 (QVDeposit
        // points at B33).
        worksheet_write_formula(ws, 34, 5, "=SUM(F32:F34)", balanceMoney);
    } else {
        worksheet_write_string(ws, 34, 4, t.balanceAfterCredit, totalLabel);
        // On a credit note F35 stays blank and is named QVLedgerBalance, so that the program
        // writes the ledger balance there.
        worksheet_write_blank(ws, 34, 5, balanceMoney);
    }
    worksheet_write_string(ws, 35, 4, t.vatIncluded, label);
    worksheet_write_blank(ws, 35, 5, money);
    // B38 is the blank cell for the establishment's banking details (QVBBBanking). The two fixed
    // notes follow in B39 and B40.
    worksheet_write_blank(ws, 37, 1, small);
    worksheet_write_string(ws, 38, 1, t.banking, small);
    worksheet_write_string(ws, 39, 1, t.thanks, small);

    // Every name the program fills; the name, company and address cells sit
    // in a hidden column for layouts that want them one by one. A label named
    // after its value with "Label" is cleared when the value is empty.
    const std::pair<const char*, const char*> names[] = {
        {"QVInvoiceTo", "=Sheet1!$B$7"},     {"QVInvNo", "=Sheet1!$F$6"},
        {"QVDate", "=Sheet1!$F$7"},          {"QVAccRef", "=Sheet1!$F$8"},
        {"QVAccRefLabel", "=Sheet1!$E$8"},   {"QVVATNo", "=Sheet1!$F$9"},
        {"QVVATNoLabel", "=Sheet1!$E$9"},    {"QVPhone", "=Sheet1!$F$10"},
        {"QVPhoneLabel", "=Sheet1!$E$10"},   {"QVFaxNo", "=Sheet1!$F$11"},
        {"QVFaxNoLabel", "=Sheet1!$E$11"},   {"QVEmail", "=Sheet1!$F$12"},
        {"QVEmailLabel", "=Sheet1!$E$12"},   {"QVName", "=Sheet1!$J$2"},
        {"QVCompany", "=Sheet1!$J$3"},       {"QVAdd1", "=Sheet1!$J$4"},
        {"QVAdd2", "=Sheet1!$J$5"},          {"QVInvLine", "=Sheet1!$B$16"},
        {"End", "=Sheet1!$B$30"},            {"QVDeposit", "=Sheet1!$B$33"},
        {"QVBBName", "=Sheet1!$B$1"},        {"QVBBAddress", "=Sheet1!$B$2"},
        {"QVBBContact", "=Sheet1!$B$3"},     {"QVBBVatNo", "=Sheet1!$C$4"},
        {"QVBBVatNoLabel", "=Sheet1!$B$4"},  {"QVVATAmount", "=Sheet1!$F$36"},
        {"QVVATAmountLabel", "=Sheet1!$E$36"}, {"QVBBBanking", "=Sheet1!$B$38"},
    };
    // Every kind gets the same names. Only the credit note adds the ledger balance names, and only
    // a kind with titleName adds a name over the title.
    for (const auto& [n, ref] : names)
        workbook_define_name(wb, n, ref);
    if (kind.lastRow == LastRow::BalanceAfterCredit) {
        workbook_define_name(wb, "QVLedgerBalance", "=Sheet1!$F$35");
        workbook_define_name(wb, "QVLedgerBalanceLabel", "=Sheet1!$E$35");
    }
    if (kind.titleName)
        workbook_define_name(wb, kind.titleName, "=Sheet1!$F$1");
    // libxlsxwriter writes the file here, and the workbook must not be used after this call.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// --- letters -------------------------------------------------------------

class Letter
{
public:
    // Builds a WordprocessingML document with pugixml. Paragraphs go into the body in the order of
    // the calls. documentXml adds the section properties each time it is called, so it belongs at
    // the end and should run once per letter.
    Letter()
    {
        // An explicit declaration node, because the save uses format_no_declaration. This way the
        // output carries standalone="yes".
        pugi::xml_node decl = m_doc.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        decl.append_attribute("standalone") = "yes";
        pugi::xml_node doc = m_doc.append_child("w:document");
        doc.append_attribute("xmlns:w") = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
        doc.append_attribute("xmlns:r") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        m_body = doc.append_child("w:body");
    }

    // A paragraph from pieces: "{Name}" is an empty bookmark, "{Name:...}" a
    // bookmark around what follows the colon (pieces again), "\t" a tab, the
    // rest text.
    void paragraph(const QString& content, bool isBold = false, int halfPoints = 0, bool tabs = false)
    {
        pugi::xml_node p = m_body.append_child("w:p");
        // A left tab stop at 2600 twentieths of a point, so that a label before "\t" and its value
        // line up from paragraph to paragraph.
        if (tabs) {
            pugi::xml_node t = p.append_child("w:pPr").append_child("w:tabs").append_child("w:tab");
            t.append_attribute("w:val") = "left";
            t.append_attribute("w:pos") = "2600";
        }
        // i runs through content. A stray "}" at the top level ends the paragraph, and anything
        // after it is left out.
        qsizetype i = 0;
        pieces(p, content, i, isBold, halfPoints);
    }

    QByteArray documentXml()
    {
        pugi::xml_node sect = m_body.append_child("w:sectPr");
        pugi::xml_node size = sect.append_child("w:pgSz");
        size.append_attribute("w:w") = "11906";
        size.append_attribute("w:h") = "16838";
        pugi::xml_node margins = sect.append_child("w:pgMar");
        for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"})
            margins.append_attribute(side) = "1134";
        for (const char* other : {"w:header", "w:footer", "w:gutter"})
            margins.append_attribute(other) = "0";
        std::ostringstream out;
        // format_raw adds no indentation or line breaks, so no whitespace creeps between or into
        // the text elements.
        m_doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        return QByteArray::fromStdString(out.str());
    }

private:
    // One w:r for a stretch of plain text. The size is in half-points, so 32 gives 16-point type.
    // "A\tB" becomes a text A, a tab and a text B; "\tX" becomes a tab and a text X, because empty
    // pieces add no w:t. xml:space="preserve" keeps leading and trailing spaces such as the one in
    // "Dear ".
    void run(pugi::xml_node p, const QString& text, bool isBold, int halfPoints)
    {
        pugi::xml_node r = p.append_child("w:r");
        if (isBold || halfPoints) {
            pugi::xml_node rPr = r.append_child("w:rPr");
            if (isBold)
                rPr.append_child("w:b");
            if (halfPoints)
                rPr.append_child("w:sz").append_attribute("w:val") = halfPoints;
        }
        const QStringList pieces = text.split(QLatin1Char('\t'));
        for (qsizetype j = 0; j < pieces.size(); ++j) {
            if (j > 0)
                r.append_child("w:tab");
            if (pieces.at(j).isEmpty())
                continue;
            pugi::xml_node t = r.append_child("w:t");
            t.append_attribute("xml:space") = "preserve";
            t.text().set(pieces.at(j).toUtf8().constData());
        }
    }

    // Reads from i up to the end or an unmatched "}", which it passes.
    void pieces(pugi::xml_node p, const QString& content, qsizetype& i, bool isBold, int halfPoints)
    {
        QString text;
        auto flush = [&] {
            if (!text.isEmpty())
                run(p, text, isBold, halfPoints);
            text.clear();
        };
        while (i < content.size()) {
            const QChar c = content.at(i++);
            if (c == QLatin1Char('}'))
                break;
            if (c != QLatin1Char('{')) {
                text += c;
                continue;
            }
            flush();
            qsizetype end = i;
            // A name ends at the first "}" or ":", so names cannot hold either character.
            while (end < content.size() && content.at(end) != QLatin1Char('}') && content.at(end) != QLatin1Char(':'))
                ++end;
            const QString name = content.mid(i, end - i);
            // Ids count up per Letter, so every bookmark in one document has its own id, and its
            // start and end share that id.
            const int id = m_nextId++;
            pugi::xml_node s = p.append_child("w:bookmarkStart");
            s.append_attribute("w:id") = id;
            s.append_attribute("w:name") = name.toUtf8().constData();
            // Steps past the "}" or ":" that ended the name.
            i = end + 1;
            if (end < content.size() && content.at(end) == QLatin1Char(':'))
                pieces(p, content, i, isBold, halfPoints);
            p.append_child("w:bookmarkEnd").append_attribute("w:id") = id;
        }
        flush();
    }

    pugi::xml_document m_doc;
    pugi::xml_node m_body;
    int m_nextId = 0;
};

// The package's content types. They cover every part writeLetter sets: the rels by extension, the
// document and styles by override.
const char* contentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(</Types>)";
const char* packageRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";
const char* documentRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";
// The defaults every letter inherits: Arial at 20 half-points, and little space after each
// paragraph.
const char* styles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial" w:cs="Arial"/>)"
    R"(<w:sz w:val="20"/><w:szCs w:val="20"/><w:lang w:val="en-US"/></w:rPr></w:rPrDefault>)"
    R"(<w:pPrDefault><w:pPr><w:spacing w:after="20" w:line="252" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>)"
    R"(</w:styles>)";

// documentXml is called here, so each Letter should be written once. An error is reported on
// stderr with the package's own text.
bool writeLetter(const QString& path, Letter& letter)
{
    OoxmlPackage package;
    package.setPart(QStringLiteral("[Content_Types].xml"), contentTypes);
    package.setPart(QStringLiteral("_rels/.rels"), packageRels);
    package.setPart(QStringLiteral("word/document.xml"), letter.documentXml());
    package.setPart(QStringLiteral("word/_rels/document.xml.rels"), documentRels);
    package.setPart(QStringLiteral("word/styles.xml"), styles);
    if (!package.save(path)) {
        std::fprintf(stderr, "deskvel-templates: %s: %s\n", qPrintable(path), qPrintable(package.errorText()));
        return false;
    }
    return true;
}

// The shared booking bookmarks carry the names of the letter's language.
QString b(int id, const char* english)
{
    return QLatin1Char('{') + getString(id, QString::fromUtf8(english)).remove(QLatin1Char(' ')) + QLatin1Char('}');
}

// Letter strings of one language, filled by position like Texts. regards holds a "\n" that becomes
// two paragraphs, and signature holds a "\t" that uses the tab stop.
struct LetterTexts {
    const char* confirmationTitle;
    const char* registrationTitle;
    const char* dear;
    const char* thanks;
    const char* bookingNo;
    const char* onlineRef;
    const char* arrival;
    const char* departure;
    const char* nights;
    const char* rooms;
    const char* guests;
    const char* roomsAndRates;
    const char* extras;
    const char* guestNames;
    const char* references;
    const char* total;
    const char* deposit;
    const char* paid;
    const char* balance;
    const char* notes;
    const char* closing;
    const char* regards;
    const char* room;
    const char* rate;
    const char* nightly;
    const char* roomTotal;
    const char* reference;
    const char* guest;
    const char* name;
    const char* company;
    const char* address;
    const char* phone;
    const char* email;
    const char* idNo;
    const char* nationality;
    const char* bookedBy;
    const char* signature;
    const char* tel;
    const char* cell;
    const char* fax;
    const char* vat;
};

const LetterTexts englishLetter{"Booking confirmation",
                                "Guest registration",
                                "Dear ",
                                "Thank you for your booking, which we are pleased to confirm as follows.",
                                "Booking number:",
                                "  (online reference ",
                                "Arrival:",
                                "Departure:",
                                "Nights:",
                                "Rooms:",
                                "Guests:",
                                "Rooms and rates",
                                "Extras",
                                "Guests",
                                "Your references:",
                                "Total:",
                                "Deposit required:",
                                "Payments received:",
                                "Balance:",
                                "Notes:",
                                "We look forward to welcoming you.",
                                "Kind regards,\nReservations",
                                "Room:",
                                "Rate:",
                                "Nightly rate:",
                                "Room total:",
                                "Reference:",
                                "Guest",
                                "Name:",
                                "Company:",
                                "Address:",
                                "Phone:",
                                "Email:",
                                "ID / passport:",
                                "Nationality:",
                                "Booked by",
                                "Signature: ______________________\tDate: ____________",
                                "Tel ",
                                "Cell ",
                                "Fax ",
                                "VAT No "};
const LetterTexts spanishLetter{"Confirmación de reserva",
                                "Registro de huéspedes",
                                "Estimado/a ",
                                "Gracias por su reserva, que nos complace confirmar en los términos siguientes.",
                                "Número de reserva:",
                                "  (referencia en línea ",
                                "Llegada:",
                                "Salida:",
                                "Noches:",
                                "Habitaciones:",
                                "Huéspedes:",
                                "Habitaciones y tarifas",
                                "Extras",
                                "Huéspedes",
                                "Sus referencias:",
                                "Total:",
                                "Depósito requerido:",
                                "Pagos recibidos:",
                                "Saldo:",
                                "Notas:",
                                "Esperamos darle la bienvenida.",
                                "Atentamente,\nReservas",
                                "Habitación:",
                                "Tarifa:",
                                "Tarifa por noche:",
                                "Total habitación:",
                                "Referencia:",
                                "Huésped",
                                "Nombre:",
                                "Empresa:",
                                "Dirección:",
                                "Teléfono:",
                                "Correo:",
                                "DNI / pasaporte:",
                                "Nacionalidad:",
                                "Reservado por",
                                "Firma: ______________________\tFecha: ____________",
                                "Tel. ",
                                "Móvil ",
                                "Fax ",
                                "NIF "};

// The texts are UTF-8, which keeps the accented Spanish letters whole.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A label with its value, left out of the letter when the value is empty:
// the bookmark "If" and the value's name wraps both.
QString labelled(const QString& label, const QString& valueMark, const QString& after = QString())
{
    const QString name = valueMark.mid(1, valueMark.size() - 2).section(QLatin1Char(':'), 0, 0);
    return QStringLiteral("{If") + name + QLatin1Char(':') + label + valueMark + after + QLatin1Char('}');
}

// The establishment's own name, address and contacts, from its setup.
void letterHead(Letter& l, const LetterTexts& t)
{
    // Placeholder texts inside the bookmarks carry the letterhead's type sizes to what replaces them.
    l.paragraph(QStringLiteral("{BBName:Name}"), true, 32);
    l.paragraph(QStringLiteral("{BBAddress:Address}"), false, 18);
    l.paragraph(QStringLiteral("{BBContact:Contact}") +
                    labelled(QStringLiteral("   ") + s(t.vat), QStringLiteral("{BBVatNo:0}")),
                false, 18);
    // An empty paragraph gives a blank line; the letters use these as spacing throughout.
    l.paragraph(QString());
}

// The confirmation letter, paragraph by paragraph. The names written literally, such as
// {BookingID}, {Rooms}, {Extras}, {GuestNames}, {References} and {Salutation}, are the same in
// both languages. The names made by b follow the letter's language.
void confirmation(Letter& l, const LetterTexts& t)
{
    letterHead(l, t);
    l.paragraph(b(1935, "Today"));
    l.paragraph(QString());
    l.paragraph(b(1937, "MadeBy"));
    l.paragraph(b(1952, "MadeByCompany"));
    l.paragraph(b(1954, "MadeByAdd1"));
    l.paragraph(b(1956, "MadeByAdd2"));
    l.paragraph(labelled(s(t.tel), b(1938, "MadeByPhone"), QStringLiteral("   ")) +
                labelled(s(t.cell), b(1943, "MadeByCell"), QStringLiteral("   ")) +
                labelled(s(t.fax), b(1942, "MadeByFax")));
    l.paragraph(labelled(s(t.email) + QLatin1Char(' '), b(1940, "MadeByEmail"), QStringLiteral("   ")) +
                labelled(s(t.vat), b(1955, "MadeByVATNo")));
    l.paragraph(QString());
    l.paragraph(s(t.dear) + QStringLiteral("{Salutation},"));
    l.paragraph(QString());
    l.paragraph(s(t.confirmationTitle), true, 28);
    l.paragraph(s(t.thanks));
    l.paragraph(QString());
    // The online reference and its closing bracket appear only when QVID has a value.
    l.paragraph(s(t.bookingNo) + QStringLiteral("\t{BookingID}") + labelled(s(t.onlineRef), b(1936, "QVID"), QStringLiteral(")")),
                false, 0, true);
    l.paragraph(s(t.arrival) + QLatin1Char('\t') + b(1689, "Arrival"), false, 0, true);
    l.paragraph(s(t.departure) + QLatin1Char('\t') + b(1690, "Leaving"), false, 0, true);
    l.paragraph(s(t.nights) + QLatin1Char('\t') + b(1957, "NoNights"), false, 0, true);
    l.paragraph(s(t.rooms) + QLatin1Char('\t') + b(1958, "NoRooms"), false, 0, true);
    l.paragraph(s(t.guests) + QLatin1Char('\t') + b(1959, "TotGuests"), false, 0, true);
    l.paragraph(QString());
    l.paragraph(s(t.roomsAndRates), true);
    l.paragraph(QStringLiteral("{Rooms}"));
    l.paragraph(QString());
    l.paragraph(s(t.extras), true);
    l.paragraph(QStringLiteral("{Extras}"));
    l.paragraph(QString());
    l.paragraph(s(t.guestNames), true);
    l.paragraph(QStringLiteral("{GuestNames}"));
    l.paragraph(labelled(s(t.references) + QLatin1Char(' '), QStringLiteral("{References}")));
    l.paragraph(QString());
    l.paragraph(s(t.total) + QLatin1Char('\t') + b(1750, "Total"), true, 0, true);
    l.paragraph(s(t.deposit) + QLatin1Char('\t') + b(1960, "Deposit"), false, 0, true);
    l.paragraph(s(t.paid) + QLatin1Char('\t') + b(1961, "TotalPayments"), false, 0, true);
    l.paragraph(s(t.balance) + QLatin1Char('\t') + b(1962, "Balance"), true, 0, true);
    l.paragraph(QString());
    l.paragraph(labelled(s(t.notes) + QLatin1Char(' '), b(1963, "Notes")));
    l.paragraph(QString());
    l.paragraph(s(t.closing));
    // Each line of the closing becomes its own paragraph.
    for (const QString& line : s(t.regards).split(QLatin1Char('\n')))
        l.paragraph(line);
}

// The registration letter: its room and guest names, such as {RoomName} and {GuestName}, are
// fixed, and its booking names come from b as in the confirmation.
void registration(Letter& l, const LetterTexts& t)
{
    letterHead(l, t);
    l.paragraph(s(t.registrationTitle), true, 28);
    l.paragraph(s(t.bookingNo) + QStringLiteral("\t{BookingID}") +
                    labelled(s(t.onlineRef), b(1936, "QVID"), QStringLiteral(")")) + QStringLiteral("   ") +
                    b(1935, "Today"),
                false, 0, true);
    l.paragraph(QString());
    l.paragraph(s(t.room) + QStringLiteral("\t{RoomName}"), true, 0, true);
    l.paragraph(s(t.rate) + QStringLiteral("\t{RateCode}"), false, 0, true);
    l.paragraph(s(t.nightly) + QStringLiteral("\t{RoomRate}"), false, 0, true);
    l.paragraph(s(t.roomTotal) + QStringLiteral("\t{RoomTotal}"), false, 0, true);
    l.paragraph(s(t.arrival) + QLatin1Char('\t') + b(1689, "Arrival"), false, 0, true);
    l.paragraph(s(t.departure) + QLatin1Char('\t') + b(1690, "Leaving"), false, 0, true);
    l.paragraph(s(t.nights) + QLatin1Char('\t') + b(1957, "NoNights"), false, 0, true);
    l.paragraph(s(t.guests) + QStringLiteral("\t{NoGuests}"), false, 0, true);
    l.paragraph(s(t.reference) + QStringLiteral("\t{Reference}"), false, 0, true);
    l.paragraph(QString());
    l.paragraph(s(t.guest), true);
    l.paragraph(s(t.name) + QStringLiteral("\t{GuestName}"), false, 0, true);
    l.paragraph(s(t.company) + QStringLiteral("\t{GuestCompany}"), false, 0, true);
    l.paragraph(s(t.address) + QStringLiteral("\t{GuestAdd1}"), false, 0, true);
    l.paragraph(QStringLiteral("\t{GuestAdd2}"), false, 0, true);
    // An empty label makes the If bookmark wrap only the phone value and the spaces after it, so a
    // missing phone leaves no gap before Cell.
    l.paragraph(s(t.phone) + QStringLiteral("\t") + labelled(QString(), QStringLiteral("{GuestPhone}"), QStringLiteral("   ")) +
                    labelled(s(t.cell), QStringLiteral("{GuestCell}"), QStringLiteral("   ")) +
                    labelled(s(t.fax), QStringLiteral("{GuestFax}")),
                false, 0, true);
    l.paragraph(s(t.email) + QStringLiteral("\t{GuestEmail}"), false, 0, true);
    l.paragraph(s(t.idNo) + QStringLiteral("\t{GuestID}"), false, 0, true);
    l.paragraph(s(t.nationality) + QStringLiteral("\t{Nationality}"), false, 0, true);
    l.paragraph(QString());
    l.paragraph(s(t.bookedBy), true);
    l.paragraph(b(1937, "MadeBy") + labelled(QStringLiteral(", ") + s(t.tel), b(1938, "MadeByPhone")) +
                labelled(QStringLiteral(", "), b(1940, "MadeByEmail")));
    l.paragraph(s(t.rooms) + QLatin1Char(' ') + b(1958, "NoRooms") + QStringLiteral("   ") + s(t.guests) +
                QLatin1Char(' ') + b(1959, "TotGuests"));
    l.paragraph(QString());
    l.paragraph(s(t.total) + QLatin1Char('\t') + b(1750, "Total"), true, 0, true);
    l.paragraph(s(t.deposit) + QLatin1Char('\t') + b(1960, "Deposit"), false, 0, true);
    l.paragraph(s(t.paid) + QLatin1Char('\t') + b(1961, "TotalPayments"), false, 0, true);
    l.paragraph(s(t.balance) + QLatin1Char('\t') + b(1962, "Balance"), true, 0, true);
    l.paragraph(labelled(s(t.notes) + QLatin1Char(' '), b(1963, "Notes")));
    l.paragraph(QString());
    l.paragraph(QString());
    l.paragraph(s(t.signature), false, 0, true);
}

// Writes one language's three workbooks and two letters into dir. changeLanguage comes first
// because every b call reads the strings of the current language.
bool writeLanguage(const QString& dir, int languageId, const Texts& t, const LetterTexts& lt, bool spanishTitles)
{
    changeLanguage(languageId, QString());
    if (!QDir().mkpath(dir))
        return false;
    // Only the invoice names its title cell (QVInvoiceTitle). The credit note is the only kind
    // whose last row is the ledger balance after the credit.
    const Workbook kinds[] = {
        {FileNames::proformaTemplate, spanishTitles ? "FACTURA PROFORMA" : "PRO FORMA INVOICE",
         spanishTitles ? "N.º proforma:" : "Pro forma No:", LastRow::BalanceDue, nullptr},
        {FileNames::invoiceTemplate, spanishTitles ? "FACTURA" : "INVOICE",
         spanishTitles ? "N.º factura:" : "Invoice No:", LastRow::BalanceDue, "QVInvoiceTitle"},
        {FileNames::creditNoteTemplate, spanishTitles ? "NOTA DE CRÉDITO" : "CREDIT NOTE",
         spanishTitles ? "N.º nota de crédito:" : "Credit note No:", LastRow::BalanceAfterCredit, nullptr},
    };
    bool ok = true;
    for (const Workbook& k : kinds)
        ok = writeWorkbook(QDir(dir).filePath(k.base + FileNames::workbookExtension), k, t) && ok;
    Letter conf;
    confirmation(conf, lt);
    ok = writeLetter(QDir(dir).filePath(FileNames::confirmationTemplate + FileNames::letterExtension), conf) && ok;
    Letter reg;
    registration(reg, lt);
    ok = writeLetter(QDir(dir).filePath(FileNames::registrationTemplate + FileNames::letterExtension), reg) && ok;
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: deskvel-templates DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The strings must be loaded before writeLanguage switches between them.
    loadLanguages();
    // English goes into en/ and Spanish into es/. A failure in the English set skips the Spanish
    // one, and either failure gives exit code 1.
    const bool ok = writeLanguage(QDir(out).filePath(QStringLiteral("en")), 1033, english, englishLetter, false) &&
                    writeLanguage(QDir(out).filePath(QStringLiteral("es")), 3082, spanish, spanishLetter, true);
    return ok ? 0 : 1;
}
