/*
 * Lists the active clients for the criteria picked in a modal window, either as a sheet or as
 * text. ClientReportCriteria::ask fills the window's lists and refills the value list whenever a
 * field type is chosen. When OK is pressed it turns the selections into Criteria, and run passes
 * them to xlClientReport. gather reads the matching clients in one query, then fills each row's
 * extras, rate sheet code and newest arrival from whole-table reads keyed by client id. writeSheet
 * and writeText emit the same sixteen columns in the same order, with headings from headingTexts.
 */
#include "reports/ClientReport.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/StatusLists.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Sheet.h"
#include "platform/Ui.h"
#include "reports/ReportFormat.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSheet.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"
#include "reports/dlgClientRSearch.h"

#include <QComboBox>
#include <QHash>
#include <QPushButton>

namespace ClientReport {

namespace {

// Extra-field types of the criteria list, after its empty first entry.
const char* const fieldTypeCodes[] = {"N", "O", "T", "S"};

// Builds the client query and appends its parameters to params in placeholder order: the join's
// field type and value first, then the client type. The two conditions must therefore stay in this
// textual order; Criteria{"C", "N", x} gives params (N, x, C). The id at the end of the order by
// keeps clients with identical names in a fixed order.
QString clientSql(const Criteria& c, Database::Params& params)
{
    QString sql = QStringLiteral(
        "select c.clienttype, c.bbclientid, c.company, c.title, c.firstname, c.surname, c.phoneno, c.email,"
        " c.add1, c.add2, c.vatno, c.bbratesheetid from client c");
    if (!c.fieldType.isEmpty()) {
        // One line per matching extra row, as the join gives them.
        sql += QStringLiteral(" join clientextra e on e.bbclientid = c.bbclientid"
                              " and e.fieldtype = ? and e.fieldvalue = ?");
        params << c.fieldType << c.value;
    }
    sql += QStringLiteral(" where c.active = 'Y'");
    if (!c.clientType.isEmpty()) {
        sql += QStringLiteral(" and c.clienttype = ?");
        params << c.clientType;
    }
    sql += QStringLiteral(" order by c.company, c.surname, c.firstname, c.bbclientid");
    return sql;
}

// The newest arrival of every client by each of the four ways a client is
// part of a booking: each table is read once and joined here.
QHash<qint32, QString> newestArrivals(Database& db)
{
    // Arrival dates are read by booker, by guest, by second guest where one is set, and by the
    // account's invoice-to client. A client found by several of these keeps the latest date.
    static const char* const sqls[] = {
        "select madeby, max(fromdate) from booking group by madeby",
        "select g.bbclientid, max(b.fromdate) from guest g join booking b on b.bbbookingid = g.bbbookingid"
        " group by g.bbclientid",
        "select g.bbclient2id, max(b.fromdate) from guest g join booking b on b.bbbookingid = g.bbbookingid"
        " where g.bbclient2id > 0 group by g.bbclient2id",
        "select a.invoiceto, max(b.fromdate) from booking b join account a on a.bbaccountid = b.bbaccountid"
        " group by a.invoiceto",
    };
    QHash<qint32, QString> newest;
    for (const char* sql : sqls)
        for (Recordset rs = db.query(QString::fromLatin1(sql)); !rs.eof(); rs.moveNext()) {
            const QString date = rs.value(1).toString();
            // operator[] inserts an empty string for a new client, and any non-empty date sorts
            // above it, so the first date seen is always taken; a null max reads as empty and
            // changes nothing.
            QString& known = newest[rs.value(0).toInt()];
            if (date > known)  // stored dates sort as text
                known = date;
        }
    return newest;
}

} // namespace

std::vector<Row> gather(Database& db, const Criteria& criteria)
{
    Database::Params params;
    const QString sql = clientSql(criteria, params);
    std::vector<Row> rows;
    // Each client's rate sheet id is kept by row position, because Row has no field for it; the
    // loop below pairs rows[i] with rateSheets[i].
    QList<qint32> rateSheets;
    for (Recordset rs = db.query(sql, params); !rs.eof(); rs.moveNext()) {
        Row r;
        r.clienttype = clientTypeName(rs.value(0).toString());
        r.bbclientid = rs.value(1).toInt();
        r.company = rs.value(2).toString();
        r.title = rs.value(3).toString();
        r.firstname = rs.value(4).toString();
        r.surname = rs.value(5).toString();
        r.phoneno = rs.value(6).toString();
        r.email = rs.value(7).toString();
        r.add1 = fieldText(rs.value(8));
        r.add2 = fieldText(rs.value(9));
        r.vatno = fieldText(rs.value(10));
        rateSheets << rs.value(11).toInt();
        rows.push_back(std::move(r));
    }
    // With no matching client, the three whole-table reads below would have nothing to fill.
    if (rows.empty())
        return rows;

    // The first extra of each type a client has (the lowest key).
    QHash<QPair<qint32, QChar>, QString> extras;
    // Rows come in key order and are inserted only when absent, so of two nationality extras for
    // one client, the one with the lower bbclientextraid is kept.
    for (Recordset rs = db.query(QStringLiteral("select bbclientid, upper(fieldtype), fieldvalue from clientextra"
                                                " where fieldtype in ('F', 'C', 'N') order by bbclientextraid"));
         !rs.eof(); rs.moveNext()) {
        const QString type = rs.value(1).toString();
        // An empty type gives a null QChar key, which no row ever looks up.
        const QPair<qint32, QChar> key{rs.value(0).toInt(), type.isEmpty() ? QChar() : type.at(0)};
        if (!extras.contains(key))
            extras.insert(key, fieldText(rs.value(2)));
    }
    QHash<qint32, QString> sheets;
    for (Recordset rs = db.query(QStringLiteral("select bbratesheetid, ratecode from ratesheet")); !rs.eof();
         rs.moveNext())
        sheets.insert(rs.value(0).toInt(), rs.value(1).toString());
    const QHash<qint32, QString> newest = newestArrivals(db);

    // The loop goes by index so the rate sheet id at the same position can be read.
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        r.faxno = extras.value({r.bbclientid, QLatin1Char('F')});
        r.cellno = extras.value({r.bbclientid, QLatin1Char('C')});
        r.nationality = extras.value({r.bbclientid, QLatin1Char('N')});
        const QString arrival = newest.value(r.bbclientid);
        if (!arrival.isEmpty())
            r.fromdate = ReportFormat::storedDate(arrival).date();
        // 0 reads as the default sheet. An id with no ratesheet row shows, with the default text,
        // as "Unknown (17)" for id 17.
        const qint32 sheet = rateSheets.at(static_cast<qsizetype>(i));
        if (sheet == 0)
            r.bbratesheet = QStringLiteral("Default");
        else if (auto s = sheets.constFind(sheet); s != sheets.constEnd())
            r.bbratesheet = *s;
        else
            r.bbratesheet = getString(2169, QStringLiteral("Unknown (")) + QString::number(sheet) + QLatin1Char(')');
    }
    return rows;
}

namespace {

// The sixteen headings follow the order of the row fields both writers emit, so a column added
// here must be added to both. sheet decides which headings go through getString: VAT No and Rate
// Sheet only for the sheet, Client ID only for the text.
QStringList headingTexts(bool sheet)
{
    return {getString(1796, QStringLiteral("Type")),
            getString(2156, QStringLiteral("Company")),
            getString(2170, QStringLiteral("Title")),
            getString(2176, QStringLiteral("First Name")),
            getString(1797, QStringLiteral("Surname")),
            getString(2123, QStringLiteral("Phone No")),
            getString(2171, QStringLiteral("Email")),
            getString(2177, QStringLiteral("Add1")),
            getString(2172, QStringLiteral("Add2")),
            getString(2124, QStringLiteral("Fax No")),
            getString(2125, QStringLiteral("Cell No")),
            sheet ? getString(2173, QStringLiteral("VAT No")) : QStringLiteral("VAT No"),
            getString(2174, QStringLiteral("Last Booking")),
            sheet ? getString(2175, QStringLiteral("Rate Sheet")) : QStringLiteral("Rate Sheet"),
            sheet ? QStringLiteral("Client ID") : getString(2178, QStringLiteral("Client ID")),
            getString(1982, QStringLiteral("Nationality"))};
}

} // namespace

void writeSheet(Sheet& sheet, const std::vector<Row>& rows)
{
    using namespace ReportSheet;
    title(sheet, getString(1347, QStringLiteral("Client Report")));
    // Column 1 keeps width 10, because autoFit below starts at column 2.
    sheet.setColumnWidth(1, 10);
    headings(sheet, headingTexts(true));
    qint32 row = firstDataRow;
    for (const Row& r : rows) {
        const QString texts[] = {r.clienttype, r.company, r.title,  r.firstname, r.surname, r.phoneno,
                                 r.email,      r.add1,    r.add2,   r.faxno,     r.cellno,  r.vatno};
        for (int c = 0; c < 12; ++c)
            sheet.setText(row, c + 1, texts[c]);  // text cells: a phone number keeps its leading zero
        // A client with no arrival leaves column 13 blank instead of getting a null date.
        if (r.fromdate.isValid())
            sheet.setDate(row, 13, r.fromdate);
        sheet.setText(row, 14, r.bbratesheet);
        sheet.setNumber(row, 15, r.bbclientid);
        sheet.setText(row, 16, r.nationality);
        ++row;
    }
    sheet.autoFit(2, 16);
    setPageSetup(sheet);
    sheet.select(firstDataRow, 1);
}

void writeText(ReportText& text, const std::vector<Row>& rows)
{
    QString line = getString(1347, QStringLiteral("Client Report"));
    text.appendReportLine(line);
    text.appendFields(headingTexts(false));
    // Each line carries the same sixteen fields as the sheet, with the arrival as a short date or
    // empty.
    for (const Row& r : rows)
        text.appendFields({r.clienttype, r.company, r.title, r.firstname, r.surname, r.phoneno, r.email, r.add1,
                           r.add2, r.faxno, r.cellno, r.vatno,
                           r.fromdate.isValid() ? ReportFormat::shortDate(r.fromdate) : QString(), r.bbratesheet,
                           QString::number(r.bbclientid), r.nationality});
}

void xlClientReport(XLReport& report, const Criteria& criteria)
{
    Ui::setHourglass(true);
    const auto rows = gather(report.owner().DB(), criteria);
    ReportOutput::deliver(
        QStringLiteral("Client Report"), [&](Sheet& sheet) { writeSheet(sheet, rows); },
        [&](ReportText& text) { writeText(text, rows); });
}

void run(XLReport& report)
{
    // A cancelled window gives no criteria and no report.
    if (const std::optional<Criteria> criteria = ClientReportCriteria::ask(report.owner().DB()))
        xlClientReport(report, *criteria);
}

} // namespace ClientReport

std::optional<ClientReport::Criteria> ClientReportCriteria::ask(Database& db)
{
    // The lambdas below capture form and criteria by reference; both live until the modal run
    // returns.
    dlgClientRSearch form;
    fillLists(form);
    // Choosing a field type reloads the value list for that type.
    connectGuarded(form.cboFieldType, &QComboBox::activated, &form, [&] { fillValues(db, form); });
    ClientReport::Criteria criteria;
    // criteria is set only when OK is pressed, just before the window is accepted, so an accepted
    // result always carries them.
    connectGuarded(form.cmdOK, &QPushButton::clicked, &form, [&] {
        criteria = criteriaOf(form);
        form.accept();
    });
    connectGuarded(form.cmdCancel, &QPushButton::clicked, &form, [&] { form.reject(); });
    if (Ui::runModal(form) != QDialog::Accepted)
        return std::nullopt;
    return criteria;
}

void ClientReportCriteria::fillLists(dlgClientRSearch& form)
{
    // The client types come first, then All is appended last and selected; criteriaOf reads the
    // last index as no client type condition.
    fillClientTypeList(form.cboClientType, QString());
    form.cboClientType->addItem(getString(2298, QStringLiteral("All")));
    form.cboClientType->setCurrentIndex(form.cboClientType->count() - 1);
    form.cboFieldType->clear();
    // An empty entry sits at index 0, followed by the four field types in the order of
    // fieldTypeCodes, so index at maps to fieldTypeCodes[at - 1]. Index -1 selects nothing, so
    // there is no extra-field condition until one is picked.
    form.cboFieldType->addItem(QString());
    form.cboFieldType->addItem(getString(1982, QStringLiteral("Nationality")));
    form.cboFieldType->addItem(getString(2127, QStringLiteral("Other")));
    form.cboFieldType->addItem(getString(1796, QStringLiteral("Type")));
    form.cboFieldType->addItem(getString(2128, QStringLiteral("Segment")));
    form.cboFieldType->setCurrentIndex(-1);
}

void ClientReportCriteria::fillValues(Database& db, dlgClientRSearch& form)
{
    // The list is cleared first so values of the previous type never remain; index 0 or -1 leaves
    // it empty.
    form.cboValue->clear();
    const int at = form.cboFieldType->currentIndex();
    if (at < 1 || at > 4)
        return;
    // The group by lists each stored value once, in sorted order.
    for (Recordset rs = db.query(QStringLiteral("select fieldvalue from clientextra where fieldtype = ?"
                                                " group by fieldvalue order by fieldvalue"),
                                 {QString::fromLatin1(ClientReport::fieldTypeCodes[at - 1])});
         !rs.eof(); rs.moveNext())
        form.cboValue->addItem(rs.value(0).toString());
    if (form.cboValue->count() > 0)
        form.cboValue->setCurrentIndex(0);
}

ClientReport::Criteria ClientReportCriteria::criteriaOf(const dlgClientRSearch& form)
{
    ClientReport::Criteria c;
    // Any entry but the last one (All) sets a client type.
    if (form.cboClientType->currentIndex() != form.cboClientType->count() - 1)
        c.clientType = clientTypeCodeAt(form.cboClientType);
    const int at = form.cboFieldType->currentIndex();
    if (at >= 1 && at <= 4) {
        c.fieldType = QString::fromLatin1(ClientReport::fieldTypeCodes[at - 1]);
        // With no value selected the value is empty, but fieldType is still set, so clientSql
        // joins on an empty field value.
        c.value = form.cboValue->currentIndex() >= 0 ? form.cboValue->currentText() : QString();
    }
    return c;
}

void showClientReport(AppContext& main)
{
    runReportFromMenu(main, XLReport::ClientReport);
}
